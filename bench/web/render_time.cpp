// Times the core's Render alone in the browser's WebAssembly engine, for scripts/bench-web to
// set beside the native benchmark: prints the median and the fastest of a given number of runs.
// A run is RENDERS_A_RUN renders, as the browser's clock steps by a tenth of a millisecond,
// near a fast path's whole time.
#include "core/render.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

constexpr int RENDERS_A_RUN = 10;

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 31;
    InitRender();
    Render(); // the first call also grows the module's memory and warms the engine's tiers
    std::vector<double> ms;
    for (int k = 0; k < runs; ++k)
    {
        const auto start = std::chrono::steady_clock::now();
        for (int r = 0; r < RENDERS_A_RUN; ++r)
            Render();
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        ms.push_back(took.count() / RENDERS_A_RUN);
    }
    std::sort(ms.begin(), ms.end());
    const double median = runs % 2 ? ms[runs / 2] : (ms[runs / 2 - 1] + ms[runs / 2]) / 2;
    // Reading the frame keeps the renders from being optimised away.
    std::printf("render_time: median %.3f ms fastest %.3f ms runs %d pixel %u\n", median, ms[0],
                runs, static_cast<unsigned>(GetFrameBuffer()[0]));
    return 0;
}
