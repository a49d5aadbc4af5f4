// A font's design units as whole pixels, rounded as Windows rounds the ascent and descent of its
// text metrics: the dialog font's height, which the GTK and web ports must both measure alike.
#pragma once

#include <cstdint>

// `units` (not negative) of a font with `units_per_em` to the em, at `pixels` to the em,
// rounded to the nearest pixel, halves up.
inline std::int64_t FontUnitsToPixels(std::int64_t units, std::int64_t pixels,
                                      std::int64_t units_per_em)
{
    return (2 * units * pixels + units_per_em) / (2 * units_per_em);
}
