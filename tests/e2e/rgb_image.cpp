// Pixel-exact comparisons of screen pictures, reporting the first difference.
#include "rgb_image.h"

namespace
{
// Counts every differing pixel but describes just the first, in row order from the top. Both
// comparisons fill a fresh IMAGE_DIFF through this helper, with positions given in the actual
// picture, not the expected one.
void Note(IMAGE_DIFF* diff, int x, int y, RGB_PIXEL got, RGB_PIXEL wanted)
{
    if (diff->mismatches++ == 0)
        diff->first = "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
                      Describe(got) + ", expected " + Describe(wanted);
}
} // namespace

std::string Describe(RGB_PIXEL pixel)
{
    return std::string("(") + std::to_string(pixel.red) + ", " + std::to_string(pixel.green) +
           ", " + std::to_string(pixel.blue) + ")";
}

IMAGE_DIFF CompareAt(const CRgbImage& actual, int x, int y, const CRgbImage& expected)
{
    IMAGE_DIFF diff;
    // At checks no bounds, so the region must fit first: 32 pixels wide at x = 19 needs a picture
    // at least 51 wide.
    if (x < 0 || y < 0 || x + expected.Width() > actual.Width() ||
        y + expected.Height() > actual.Height())
    {
        // A misfit counts the whole region as wrong, 1024 for 32 x 32.
        diff.mismatches = static_cast<long>(expected.Width()) * expected.Height();
        diff.first = "a " + std::to_string(expected.Width()) + " x " +
                     std::to_string(expected.Height()) + " region at (" + std::to_string(x) + ", " +
                     std::to_string(y) + ") does not fit a " + std::to_string(actual.Width()) +
                     " x " + std::to_string(actual.Height()) + " picture";
        return diff;
    }
    for (int j = 0; j < expected.Height(); ++j)
        for (int i = 0; i < expected.Width(); ++i)
            if (!(actual.At(x + i, y + j) == expected.At(i, j)))
                Note(&diff, x + i, y + j, actual.At(x + i, y + j), expected.At(i, j));
    return diff;
}

IMAGE_DIFF CompareOutside(const CRgbImage& actual, const std::vector<PIXEL_RECT>& excluded,
                          RGB_PIXEL color)
{
    IMAGE_DIFF diff;
    for (int y = 0; y < actual.Height(); ++y)
        for (int x = 0; x < actual.Width(); ++x)
        {
            bool skip = false;
            // Rectangles may overlap or reach past the picture, as each is just asked whether it
            // holds the pixel; an empty list checks the whole picture.
            for (const PIXEL_RECT& r : excluded)
                skip = skip || r.Contains(x, y);
            if (!skip && !(actual.At(x, y) == color))
                Note(&diff, x, y, actual.At(x, y), color);
        }
    return diff;
}
