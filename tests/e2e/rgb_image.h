// An RGB picture read from the screen or computed as expected, with region comparisons.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct RGB_PIXEL
{
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    bool operator==(const RGB_PIXEL&) const = default;
};

std::string Describe(RGB_PIXEL pixel); // "(255, 0, 0)"

// A rectangle in pixels: x, y of the top-left corner, then width and height.
struct PIXEL_RECT
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool Contains(int px, int py) const
    {
        return px >= x && px < x + width && py >= y && py < y + height;
    }
};

class CRgbImage
{
public:
    CRgbImage() = default;
    CRgbImage(int width, int height) : m_width(width), m_height(height), m_pixels(Index(0, height))
    {
    }

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    RGB_PIXEL At(int x, int y) const { return m_pixels[Index(x, y)]; }
    void Set(int x, int y, RGB_PIXEL pixel) { m_pixels[Index(x, y)] = pixel; }

private:
    std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y) * m_width + x; }

    int m_width = 0;
    int m_height = 0;
    std::vector<RGB_PIXEL> m_pixels;
};

// How a part of a picture differs from what was expected; empty() when it does not.
struct IMAGE_DIFF
{
    long mismatches = 0;
    std::string first; // the first differing pixel, for the failure message

    bool empty() const { return mismatches == 0; }
};

// Compares `expected` with the part of `actual` whose top-left corner is at (x, y).
IMAGE_DIFF CompareAt(const CRgbImage& actual, int x, int y, const CRgbImage& expected);

// Checks that every pixel of `actual` outside `excluded` is `color`.
IMAGE_DIFF CompareOutside(const CRgbImage& actual, const std::vector<PIXEL_RECT>& excluded,
                          RGB_PIXEL color);
