// Comparing the visible part of a client area, pixel by pixel, with what it should show.
#include "visible_part.h"

#include <algorithm>
#include <string>

// Compares a client area with its expected picture using only the pixels a screen capture holds,
// in screen coordinates turned back into client ones. Inside the image square the expected image
// decides, elsewhere the caller's face colour, where the overload without that parameter uses
// FACE_COLOR.
IMAGE_DIFF CheckVisiblePart(const CRgbImage& screen, int x0, int y0, int width, int height,
                            FRAME_CONTENT content, RGB_PIXEL face)
{
    const int side = ImageSide(width, height);
    const CRgbImage image = ExpectedImage(content, side);
    const PIXEL_RECT image_rect{IMAGE_LEFT, IMAGE_TOP, side, side};
    IMAGE_DIFF diff;
    // Starting at 0 skips rows above the screen: with y0 = -10 the first row compared is client
    // row 10.
    for (int sy = std::max(y0, 0); sy < std::min(y0 + height, screen.Height()); ++sy)
        for (int sx = std::max(x0 + IMAGE_LEFT, 0); sx < std::min(x0 + width, screen.Width()); ++sx)
        {
            const int cx = sx - x0, cy = sy - y0;
            const RGB_PIXEL expected =
                image_rect.Contains(cx, cy) ? image.At(cx - IMAGE_LEFT, cy - IMAGE_TOP) : face;
            // Counting inside the condition makes only the first mismatch write its text.
            if (screen.At(sx, sy) != expected && diff.mismatches++ == 0)
                diff.first = "client (" + std::to_string(cx) + ", " + std::to_string(cy) + ") is " +
                             Describe(screen.At(sx, sy)) + ", expected " + Describe(expected);
        }
    if (!diff.empty())
        diff.first = "the visible part of the " + std::to_string(width) + " x " +
                     std::to_string(height) + " client does not show " + Describe(content) +
                     " at N = " + std::to_string(side) + ": " + std::to_string(diff.mismatches) +
                     " pixels differ, first " + diff.first;
    return diff;
}
