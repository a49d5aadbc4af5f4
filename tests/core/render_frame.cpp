// Writes the image after InitRender and Render on one path to standard output, so that
// scripts/test-cross can compare every architecture's and every path's bytes; with no path
// named, lists the paths this CPU runs, one a line.
#include "core/render.h"
#include "core/render_path.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        for (int p = 0; p < RENDER_PATH_COUNT; ++p)
            if (RunnableRenderPaths() >> p & 1u)
                std::printf("%s\n", RenderPathName(static_cast<RENDER_PATH>(p)));
        return 0;
    }
    for (int p = 0; p < RENDER_PATH_COUNT; ++p)
    {
        const RENDER_PATH path = static_cast<RENDER_PATH>(p);
        if (std::strcmp(argv[1], RenderPathName(path)) != 0)
            continue;
        if (!SetRenderPath(path))
            break;
        InitRender();
        Render();
        const std::size_t size = RENDER_WIDTH * RENDER_HEIGHT * 4;
        return std::fwrite(GetFrameBuffer(), 1, size, stdout) == size ? 0 : 1;
    }
    std::fprintf(stderr, "render_frame: this CPU runs no path %s\n", argv[1]);
    return 2;
}
