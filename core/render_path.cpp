// The choice of Render's loop from the CPU's paths and QUORLE_RENDER_PATH.
#include "core/render_path.h"

#include <cstdlib>
#include <cstring>

namespace
{

const char* const NAMES[RENDER_PATH_COUNT] = {"scalar", "sse2", "avx2",
                                              "avx512", "neon", "simd128"};

bool Has(RENDER_PATHS paths, int path)
{
    return (paths >> path & 1u) != 0;
}

struct START_CHOICE
{
    RENDER_PATH path;
    const char* refused; // the request, when it could not be honoured
};

START_CHOICE& StartChoice()
{
    // Made on first use, not by a static initialiser: nothing runs before main.
    static START_CHOICE choice = []
    {
        const char* requested = std::getenv("QUORLE_RENDER_PATH");
        bool refused = false;
        const RENDER_PATH path = ChooseRenderPath(requested, RunnableRenderPaths(), &refused);
        return START_CHOICE{path, refused ? requested : nullptr};
    }();
    return choice;
}

} // namespace

const char* RenderPathName(RENDER_PATH path)
{
    return NAMES[path];
}

RENDER_PATH BestRenderPath(RENDER_PATHS paths)
{
    // Paths of one architecture, each faster than those before it: the last present is best.
    RENDER_PATH best = RENDER_PATH_SCALAR;
    for (int p = 0; p < RENDER_PATH_COUNT; ++p)
        if (Has(paths, p))
            best = static_cast<RENDER_PATH>(p);
    return best;
}

RENDER_PATH BestRenderPath()
{
    return BestRenderPath(RunnableRenderPaths());
}

std::string RenderPathNames(RENDER_PATHS paths)
{
    std::string names;
    for (int p = 0; p < RENDER_PATH_COUNT; ++p)
        if (Has(paths, p))
            names += (names.empty() ? "" : ", ") + std::string(NAMES[p]);
    return names;
}

RENDER_PATH ChooseRenderPath(const char* requested, RENDER_PATHS runnable, bool* refused)
{
    *refused = false;
    if (requested == nullptr || *requested == '\0')
        return BestRenderPath(runnable);
    for (int p = 0; p < RENDER_PATH_COUNT; ++p)
        if (Has(runnable, p) && std::strcmp(requested, NAMES[p]) == 0)
            return static_cast<RENDER_PATH>(p);
    *refused = true;
    return BestRenderPath(runnable);
}

RENDER_PATH GetRenderPath()
{
    return StartChoice().path;
}

const char* RefusedRenderPathRequest()
{
    return StartChoice().refused;
}

bool SetRenderPath(RENDER_PATH path)
{
    if (!Has(RunnableRenderPaths(), path))
        return false;
    StartChoice().path = path;
    return true;
}
