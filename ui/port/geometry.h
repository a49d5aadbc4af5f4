// Pixel rectangles and screen colours shared by the framework and its ports.
#pragma once

#include <cstdint>

// A screen colour 0x00BBGGRR, red in the lowest byte: how the framework and its windows name
// a colour. A surface holds it in the display's own order (see SURFACE_PIXEL).
using SCREEN_COLOR = std::uint32_t;

constexpr SCREEN_COLOR MakeScreenColor(int red, int green, int blue)
{
    return static_cast<SCREEN_COLOR>(red) | static_cast<SCREEN_COLOR>(green) << 8 |
           static_cast<SCREEN_COLOR>(blue) << 16;
}

// Right and bottom are exclusive: a rectangle covers left <= x < right, top <= y < bottom.
struct RECTANGLE
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool operator==(const RECTANGLE&) const = default;
};

inline RECTANGLE Intersect(const RECTANGLE& a, const RECTANGLE& b)
{
    RECTANGLE r{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
                a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
    return r.IsEmpty() ? RECTANGLE{} : r;
}

inline RECTANGLE Union(const RECTANGLE& a, const RECTANGLE& b)
{
    if (a.IsEmpty())
        return b;
    if (b.IsEmpty())
        return a;
    return {a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top,
            a.right > b.right ? a.right : b.right, a.bottom > b.bottom ? a.bottom : b.bottom};
}
