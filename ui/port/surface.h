// A window's client pixels, kept in memory and presented to the screen by the port.
#pragma once

#include "ui/port/geometry.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// A surface pixel as displays take it: one 32-bit word 0x00RRGGBB in the machine's own byte
// order, which is cairo's RGB24 and a 32-bit DIB's pixel, so a port shows a surface by
// copying its rows.
using SURFACE_PIXEL = std::uint32_t;

constexpr SURFACE_PIXEL ToSurfacePixel(SCREEN_COLOR color)
{
    return (color & 0xFFu) << 16 | (color & 0xFF00u) | (color >> 16 & 0xFFu);
}

constexpr SCREEN_COLOR FromSurfacePixel(SURFACE_PIXEL pixel)
{
    return ToSurfacePixel(pixel & 0x00FFFFFFu);
}

class CSurface
{
public:
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    RECTANGLE Bounds() const { return {0, 0, m_width, m_height}; }

    // Rows top to bottom, Width() pixels a row, no padding.
    SURFACE_PIXEL* Pixels() { return m_pixels.data(); }
    const SURFACE_PIXEL* Pixels() const { return m_pixels.data(); }
    const SURFACE_PIXEL* Row(int y) const
    {
        return m_pixels.data() + static_cast<std::size_t>(y) * m_width;
    }
    SCREEN_COLOR At(int x, int y) const { return FromSurfacePixel(Row(y)[x]); }
    void Set(int x, int y, SCREEN_COLOR color)
    {
        m_pixels[static_cast<std::size_t>(y) * m_width + x] = ToSurfacePixel(color);
    }

    // Discards the old contents: after a resize the whole client area is repainted. One
    // spare pixel follows the last, for drawing that falls outside to land on unseen.
    void Resize(int width, int height, SCREEN_COLOR fill)
    {
        m_width = width > 0 ? width : 0;
        m_height = height > 0 ? height : 0;
        // A fresh buffer rather than assign(): the old one's capacity, as large as the
        // largest size the window ever had, would stay with the process.
        m_pixels = std::vector<SURFACE_PIXEL>(static_cast<std::size_t>(m_width) * m_height + 1,
                                              ToSurfacePixel(fill));
    }

    void Fill(const RECTANGLE& area, SCREEN_COLOR color)
    {
        const RECTANGLE r = Intersect(area, Bounds());
        for (int y = r.top; y < r.bottom; ++y)
            std::fill_n(m_pixels.begin() + static_cast<std::ptrdiff_t>(y) * m_width + r.left,
                        r.Width(), ToSurfacePixel(color));
    }

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<SURFACE_PIXEL> m_pixels = std::vector<SURFACE_PIXEL>(1);
};
