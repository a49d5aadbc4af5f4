// Dialog-unit arithmetic.
#include "ui/dialog_units.h"

#include <cstdint>

// Converts dialog units to pixels in integers; the base units taken from the font are the factors
// that DialogUnitsToPixels passes to MulDivRound.
int MulDivRound(int number, int numerator, int denominator)
{
    if (denominator == 0)
        return -1;
    const std::int64_t product = static_cast<std::int64_t>(number) * numerator;
    const std::int64_t half =
        (denominator < 0 ? -static_cast<std::int64_t>(denominator) : denominator) / 2;
    const bool negative = (product < 0) != (denominator < 0);
    // Half the divisor is added to the magnitude and the sign put back last: -7 × 6 / 4 gives (42
    // + 2) / 4 = 11, so -11 for -10.5.
    const std::int64_t magnitude = (product < 0 ? -product : product) + half;
    const std::int64_t quotient =
        magnitude / (denominator < 0 ? -static_cast<std::int64_t>(denominator) : denominator);
    return static_cast<int>(negative ? -quotient : quotient);
}

DIALOG_BASE_UNITS BaseUnitsFromFont(int alphabet_extent, int height)
{
    // The average of 52 letters, rounded: (extent / 26 + 1) / 2.
    return {(alphabet_extent / 26 + 1) / 2, height};
}

RECTANGLE DialogUnitsToPixels(const DIALOG_BASE_UNITS& units, int x, int y, int cx, int cy)
{
    const int left = MulDivRound(x, units.x, 4);
    const int top = MulDivRound(y, units.y, 8);
    // With units.x = 6, x = 1 and cx = 1 each round from 1.5 to 2, so right is 4, where mapping 2
    // at once would give 3.
    return {left, top, left + MulDivRound(cx, units.x, 4), top + MulDivRound(cy, units.y, 8)};
}
