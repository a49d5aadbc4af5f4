// A full repaint of the render dialog through the client surface, against one memcpy of its pixels.
#include "quorle.h"
#include "resource.h"

#include "program_resources.h"
#include "ui/application.h"
#include "ui/headless/headless_port.h"
#include "ui/window.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{
CHeadlessPort g_port;

// The set-pixel loop into the surface and the present, as a paint message runs them.
void BM_Repaint(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    CHeadlessWindow* window = g_port.FindWindow("quorle");
    window->UserResize(n + 130, n + 20);
    CWindow* dialog = GetApp()->m_pMainWindow;
    for (auto _ : state)
    {
        dialog->SendMessage(WM_PAINT);
        benchmark::DoNotOptimize(window->Screen().Pixels());
    }
    state.SetItemsProcessed(state.iterations() * n * n);
}

// What no framework can beat: the same number of pixels copied in one go.
void BM_Memcpy(benchmark::State& state)
{
    const std::size_t count = static_cast<std::size_t>(state.range(0)) * state.range(0);
    std::vector<SCREEN_COLOR> from(count, 0x123456), to(count);
    for (auto _ : state)
    {
        std::memcpy(to.data(), from.data(), count * sizeof(SCREEN_COLOR));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(0));
}

BENCHMARK(BM_Repaint)->Arg(512)->Arg(2048)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Memcpy)->Arg(512)->Arg(2048)->Unit(benchmark::kMicrosecond);
} // namespace

// The benchmarks run inside the program's own dialog, on the headless port.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    g_port.Post([] { benchmark::RunSpecifiedBenchmarks(); });
    g_port.Post([] { g_port.FindWindow("quorle")->UserKey(KEY_ESCAPE); });
    char name[] = "quorle";
    char* args[] = {name, nullptr};
    return RunApplication(theApp, g_port, ProgramResourceImage(), 1, args);
}
