// Render on each path against the same per-pixel algorithm written on GLM, built two ways,
// single-threaded, in one run.
#include "bench/glm_render.h"
#include "core/render.h"
#include "core/render_path.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

constexpr int PIXELS = RENDER_WIDTH * RENDER_HEIGHT;

// The fastest repetition: other load on the machine only ever slows a run down.
double Fastest(const std::vector<double>& times)
{
    return *std::min_element(times.begin(), times.end());
}

void BM_Render(benchmark::State& state, RENDER_PATH path)
{
    InitRender();
    SetRenderPath(path);
    for (auto _ : state)
    {
        Render();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * PIXELS);
}

void BM_RenderGlm(benchmark::State& state, void (*render_glm)(unsigned char*))
{
    std::vector<unsigned char> frame(PIXELS * 4);
    for (auto _ : state)
    {
        render_glm(frame.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * PIXELS);

    // Both should show the same picture: count the pixels where they disagree (the rim's
    // rounding may move a few).
    InitRender();
    Render();
    int differing = 0;
    for (int k = 0; k < PIXELS; ++k)
        for (int byte = 0; byte < 3; ++byte)
            if (frame[k * 4 + byte] != GetFrameBuffer()[k * 4 + byte])
            {
                ++differing;
                break;
            }
    state.counters["differing_pixels"] = differing;
}

} // namespace

// Benchmarks named Render/<path> for every path this CPU runs, RenderGlm/O3 and RenderGlm/tuned.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    const auto fastest = [](benchmark::internal::Benchmark* b)
    { b->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest); };
    for (int p = 0; p < RENDER_PATH_COUNT; ++p)
    {
        const RENDER_PATH path = static_cast<RENDER_PATH>(p);
        if (!(RunnableRenderPaths() >> p & 1u))
            continue;
        fastest(benchmark::RegisterBenchmark(
            (std::string("Render/") + RenderPathName(path)).c_str(), BM_Render, path));
    }
    fastest(benchmark::RegisterBenchmark("RenderGlm/O3", BM_RenderGlm, RenderGlm));
    fastest(benchmark::RegisterBenchmark("RenderGlm/tuned", BM_RenderGlm, RenderGlmTuned));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
