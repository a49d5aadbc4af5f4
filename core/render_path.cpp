// The choice of Render's loop from the CPU's features and QUORLE_RENDER_PATH.
#include "core/render_path.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

const char* const NAMES[RENDER_PATH_COUNT] = {"scalar", "sse2", "avx2"};

RENDER_PATH StartUpRenderPath()
{
    const char* requested = std::getenv("QUORLE_RENDER_PATH");
    const RENDER_PATH best = BestRenderPath();
    bool refused = false;
    const RENDER_PATH path = ChooseRenderPath(requested, best, &refused);
    if (refused)
    {
        std::fprintf(stderr, "quorle: QUORLE_RENDER_PATH=%s names no render path this CPU runs (",
                     requested);
        for (int p = 0; p <= best; ++p)
            std::fprintf(stderr, p == 0 ? "%s" : ", %s", NAMES[p]);
        std::fprintf(stderr, "); rendering with %s\n", NAMES[path]);
    }
    return path;
}

// Static initialisation, so that the choice is made, and reported, before anything renders.
RENDER_PATH g_path = StartUpRenderPath();

} // namespace

const char* RenderPathName(RENDER_PATH path)
{
    return NAMES[path];
}

RENDER_PATH BestRenderPath()
{
    // Needed when called from a static initialiser, as it is. The AVX2 test includes the
    // operating system's support for the wide registers (XGETBV).
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? RENDER_PATH_AVX2 : RENDER_PATH_SSE2;
}

RENDER_PATH ChooseRenderPath(const char* requested, RENDER_PATH best, bool* refused)
{
    *refused = false;
    if (requested == nullptr || *requested == '\0')
        return best;
    for (int p = 0; p <= best; ++p)
        if (std::strcmp(requested, NAMES[p]) == 0)
            return static_cast<RENDER_PATH>(p);
    *refused = true;
    return best;
}

RENDER_PATH GetRenderPath()
{
    return g_path;
}

bool SetRenderPath(RENDER_PATH path)
{
    if (path > BestRenderPath())
        return false;
    g_path = path;
    return true;
}
