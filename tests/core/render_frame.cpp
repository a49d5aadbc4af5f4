// Writes the image after InitRender and Render on one path to standard output (or to the file
// named after the path), so that scripts/test-cross and the web build's tests can compare every
// architecture's and every path's bytes; with no path named, lists the paths this CPU runs,
// one a line.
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
        std::FILE* out = argc > 2 ? std::fopen(argv[2], "wb") : stdout;
        if (out == nullptr)
        {
            std::fprintf(stderr, "render_frame: cannot write %s\n", argv[2]);
            return 1;
        }
        const bool written = std::fwrite(GetFrameBuffer(), 1, size, out) == size;
        return (out == stdout ? std::fflush(out) : std::fclose(out)) == 0 && written ? 0 : 1;
    }
    std::fprintf(stderr, "render_frame: this CPU runs no path %s\n", argv[1]);
    return 2;
}
