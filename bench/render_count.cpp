// Renders the scene a given number of times, for counting instructions under callgrind, on the
// path QUORLE_RENDER_PATH names; fails (status 2) when that path cannot run here, as under
// valgrind, whose virtual CPU has no AVX-512.
#include "core/render.h"
#include "core/render_path.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    const int renders = argc > 1 ? std::atoi(argv[1]) : 1;
    if (const char* refused = RefusedRenderPathRequest())
    {
        std::fprintf(stderr, "render_count: no %s path here (%s)\n", refused,
                     RenderPathNames(RunnableRenderPaths()).c_str());
        return 2;
    }
    InitRender();
    for (int k = 0; k < renders; ++k)
        Render();
    return GetFrameBuffer()[0] == 0 ? 1 : 0; // keeps the renders from being optimised away
}
