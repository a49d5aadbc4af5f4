// The web font's figures, from the font's own tables as the build distilled them.
#include "ui/web/web_font.h"

#include "ui/port/font_units.h"

#include <algorithm>
#include <climits>
#include <cstdint>

// WEB_DIALOG_FONT_FAMILY, and UNITS_PER_EM, WIN_ASCENT, WIN_DESCENT and ALPHABET_ADVANCES
// in an unnamed namespace.
#include "web_font_metrics.inc"

namespace
{
// An advance as Pango gives it with hinted metrics: HarfBuzz scales font units to Pango's
// 1/1024 pixel in 16.16 fixed point (the scale truncated, the product rounded), and Pango
// rounds that to a whole pixel, halves up. Rounding the exact width instead would differ
// where a width lies just below a half pixel (E at 21 pixels: 12.4995, which HarfBuzz makes
// 12.5 and Pango 13).
std::int64_t PangoAdvance(std::int64_t units, int pixels)
{
    constexpr std::int64_t PANGO_SCALE = 1024;
    const std::int64_t multiplier = (pixels * PANGO_SCALE << 16) / UNITS_PER_EM;
    const std::int64_t pango_units = (units * multiplier + (1 << 15)) >> 16;
    return (pango_units + PANGO_SCALE / 2) / PANGO_SCALE;
}

// Sizes far past any display's come out as large as an int holds.
int Clamped(std::int64_t pixels)
{
    return static_cast<int>(std::min<std::int64_t>(pixels, INT_MAX));
}
} // namespace

int WebFontHeight(int pixel_size)
{
    // The GTK port falls back to the typographic height for a font whose Windows ascent and
    // descent reach a quarter past it, which the build refuses as the web font.
    if (pixel_size < 1)
        return 0;
    return Clamped(FontUnitsToPixels(WIN_ASCENT, pixel_size, UNITS_PER_EM) +
                   FontUnitsToPixels(WIN_DESCENT, pixel_size, UNITS_PER_EM));
}

int WebFontAlphabetExtent(int pixel_size)
{
    if (pixel_size < 1)
        return 0;
    std::int64_t extent = 0;
    for (const int advance : ALPHABET_ADVANCES)
        extent += PangoAdvance(advance, pixel_size);
    return Clamped(extent);
}
