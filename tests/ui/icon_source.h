// The tests' own reading of an icon's text source, independent of the icon tool.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct ICON_SOURCE_IMAGE
{
    int width = 0;
    int height = 0;
    std::vector<int> indices; // palette indices, -1 where transparent; rows top to bottom
};

struct ICON_SOURCE
{
    std::array<std::uint32_t, 16> palette{}; // 0xRRGGBB
    std::vector<ICON_SOURCE_IMAGE> images;

    // The pixel as 0xAABBGGRR: opaque in its palette colour, or 0 where transparent.
    std::uint32_t Pixel(const ICON_SOURCE_IMAGE& image, int x, int y) const;
};

// Throws std::runtime_error on a malformed source.
ICON_SOURCE ReadIconSource(const std::string& path);
