// Render against the same per-pixel algorithm written on GLM, single-threaded, in one run.
#include "bench/glm_render.h"
#include "core/render.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace
{

constexpr int PIXELS = RENDER_WIDTH * RENDER_HEIGHT;

// The fastest repetition: other load on the machine only ever slows a run down.
double Fastest(const std::vector<double>& times)
{
    return *std::min_element(times.begin(), times.end());
}

void BM_Render(benchmark::State& state)
{
    InitRender();
    for (auto _ : state)
    {
        Render();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * PIXELS);
}
BENCHMARK(BM_Render)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

void BM_RenderGlm(benchmark::State& state)
{
    std::vector<unsigned char> frame(PIXELS * 4);
    for (auto _ : state)
    {
        RenderGlm(frame.data());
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
BENCHMARK(BM_RenderGlm)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

} // namespace

BENCHMARK_MAIN();
