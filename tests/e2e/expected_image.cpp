// The start-up and rendered frame buffers, scaled as the dialog scales them.
#include "expected_image.h"

#include "core/render.h"

#include <algorithm>
#include <vector>

namespace
{
using FRAME = std::vector<unsigned char>;

// Both frames at once: the core holds one buffer, and the gradient exists only until Render.
const FRAME& Frame(FRAME_CONTENT content)
{
    static const std::pair<FRAME, FRAME> frames = []
    {
        const std::size_t size = RENDER_WIDTH * RENDER_HEIGHT * 4;
        InitRender();
        FRAME gradient(GetFrameBuffer(), GetFrameBuffer() + size);
        Render();
        FRAME sphere(GetFrameBuffer(), GetFrameBuffer() + size);
        return std::pair{gradient, sphere};
    }();
    return content == FRAME_GRADIENT ? frames.first : frames.second;
}
} // namespace

const char* Describe(FRAME_CONTENT content)
{
    return content == FRAME_GRADIENT ? "the start-up gradient" : "the rendered sphere";
}

int ImageSide(int client_width, int client_height)
{
    const int h = std::max(client_height - IMAGE_TOP - IMAGE_MARGIN, 0);
    const int w = std::max(client_width - IMAGE_LEFT - IMAGE_MARGIN, 0);
    return std::min(h, w);
}

CRgbImage ExpectedImage(FRAME_CONTENT content, int side)
{
    // A wait checks the same picture every millisecond or so: the last one is kept.
    thread_local FRAME_CONTENT last_content = FRAME_GRADIENT;
    thread_local CRgbImage last;
    if (last.Width() == side && last_content == content)
        return last;
    const FRAME& frame = Frame(content);
    CRgbImage image(side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
        {
            const std::size_t s =
                static_cast<std::size_t>(y * RENDER_HEIGHT / side) * RENDER_WIDTH +
                x * RENDER_WIDTH / side;
            image.Set(x, y, {frame[4 * s], frame[4 * s + 1], frame[4 * s + 2]});
        }
    last_content = content;
    last = image;
    return image;
}
