// The icon theme's images, made from the scalable master: every size there, and the master
// looking like the resource icon it was drawn after.
#include "icon_source.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{

struct RGBA_IMAGE
{
    int side = 0;
    std::vector<std::uint8_t> rgba;

    const std::uint8_t* At(int x, int y) const
    {
        return &rgba[(static_cast<std::size_t>(y) * side + x) * 4];
    }
};

// The theme's image of the given side, as the build made it; fails the test if unreadable.
void ReadThemeIcon(int side, RGBA_IMAGE* out)
{
    const std::string path =
        std::string(QUORLE_ICON_DIR) + "/quorle-" + std::to_string(side) + ".png";
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()))
        << path << ": " << image.message;
    ASSERT_EQ(image.width, static_cast<png_uint_32>(side)) << path;
    ASSERT_EQ(image.height, static_cast<png_uint_32>(side)) << path;
    image.format = PNG_FORMAT_RGBA;
    out->side = side;
    out->rgba.resize(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, out->rgba.data(), 0, nullptr))
        << path << ": " << image.message;
}

std::vector<int> ThemeSizes()
{
    std::istringstream words(QUORLE_ICON_SIZES);
    std::vector<int> sizes;
    for (int side; words >> side;)
        sizes.push_back(side);
    return sizes;
}

TEST(DesktopIcon, EverySizeIsASquareTileWithRoundedCorners)
{
    const std::vector<int> sizes = ThemeSizes();
    ASSERT_FALSE(sizes.empty());
    for (int side : sizes)
    {
        SCOPED_TRACE(std::to_string(side) + " x " + std::to_string(side));
        RGBA_IMAGE icon;
        ReadThemeIcon(side, &icon);
        if (HasFatalFailure())
            return;
        // The tile fills the square but for its rounded corners, which leave part of each
        // corner pixel uncovered even at 16 x 16.
        for (const auto& [x, y] :
             {std::pair{0, 0}, {side - 1, 0}, {0, side - 1}, {side - 1, side - 1}})
            EXPECT_LT(icon.At(x, y)[3], 255) << "corner (" << x << ", " << y << ")";
        for (const auto& [x, y] : {std::pair{side / 2, 0}, {0, side / 2}, {side / 2, side / 2}})
            EXPECT_EQ(icon.At(x, y)[3], 255) << "(" << x << ", " << y << ")";
    }
}

// The master is drawn after the resource icon's 32 x 32 image, with gradients and smooth
// edges where the image has 16 flat colours, so the two cannot agree pixel for pixel.
// Measured: 8 edge pixels on the other side of half cover, a mean difference of 5 levels, at
// most 16 for one palette colour (the sphere's lit rim, blended with the tile). A lost part
// (highlight, shadow, rim) or a changed colour moves one palette colour's mean by 25 or more.
TEST(DesktopIcon, LooksLikeTheResourceIconAt32)
{
    const ICON_SOURCE source = ReadIconSource(QUORLE_ICON_SOURCE);
    const auto found = std::find_if(source.images.begin(), source.images.end(),
                                    [](const ICON_SOURCE_IMAGE& image)
                                    { return image.width == 32 && image.height == 32; });
    ASSERT_NE(found, source.images.end());
    const ICON_SOURCE_IMAGE& drawn = *found;
    RGBA_IMAGE icon;
    ReadThemeIcon(32, &icon);
    if (HasFatalFailure())
        return;

    int cover_differs = 0;
    double total = 0;
    int counted = 0;
    std::map<int, std::pair<double, int>> by_colour; // palette index: sum, count
    for (int y = 0; y < drawn.height; ++y)
    {
        for (int x = 0; x < drawn.width; ++x)
        {
            const std::uint32_t want = source.Pixel(drawn, x, y); // 0xAABBGGRR
            const std::uint8_t* got = icon.At(x, y);
            if ((want >> 24 != 0) != (got[3] >= 128))
                ++cover_differs;
            if (want >> 24 == 0 || got[3] != 255)
                continue;
            const double difference = (std::abs(got[0] - static_cast<int>(want & 0xFF)) +
                                       std::abs(got[1] - static_cast<int>(want >> 8 & 0xFF)) +
                                       std::abs(got[2] - static_cast<int>(want >> 16 & 0xFF))) /
                                      3.0;
            total += difference;
            ++counted;
            auto& colour = by_colour[drawn.indices[static_cast<std::size_t>(y * drawn.width + x)]];
            colour.first += difference;
            ++colour.second;
        }
    }
    EXPECT_LE(cover_differs, 16);
    ASSERT_GT(counted, 32 * 32 / 2);
    EXPECT_LE(total / counted, 10.0);
    for (const auto& [index, colour] : by_colour)
        EXPECT_LE(colour.first / colour.second, 20.0) << "palette colour " << index;
}

} // namespace
