// A window's client pixels, kept in memory and presented to the screen by the port.
#pragma once

#include "ui/port/geometry.h"

#include <algorithm>
#include <cstddef>
#include <vector>

class CSurface
{
public:
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    RECTANGLE Bounds() const { return {0, 0, m_width, m_height}; }

    // Rows top to bottom, Width() pixels a row, no padding.
    SCREEN_COLOR* Pixels() { return m_pixels.data(); }
    const SCREEN_COLOR* Pixels() const { return m_pixels.data(); }
    SCREEN_COLOR At(int x, int y) const
    {
        return m_pixels[static_cast<std::size_t>(y) * m_width + x];
    }

    // Discards the old contents: after a resize the whole client area is repainted. One
    // spare pixel follows the last, for drawing that falls outside to land on unseen.
    void Resize(int width, int height, SCREEN_COLOR fill)
    {
        m_width = width > 0 ? width : 0;
        m_height = height > 0 ? height : 0;
        // A fresh buffer rather than assign(): the old one's capacity, as large as the
        // largest size the window ever had, would stay with the process.
        m_pixels =
            std::vector<SCREEN_COLOR>(static_cast<std::size_t>(m_width) * m_height + 1, fill);
    }

    void Fill(const RECTANGLE& area, SCREEN_COLOR color)
    {
        const RECTANGLE r = Intersect(area, Bounds());
        for (int y = r.top; y < r.bottom; ++y)
            std::fill_n(m_pixels.begin() + static_cast<std::ptrdiff_t>(y) * m_width + r.left,
                        r.Width(), color);
    }

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<SCREEN_COLOR> m_pixels = std::vector<SCREEN_COLOR>(1);
};
