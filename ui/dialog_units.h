// Dialog units to pixels, as the Windows dialog manager converts them.
#pragma once

#include "ui/port/geometry.h"

// number × numerator / denominator with the product in 64 bits, rounded half away from
// zero; −1 when the denominator is 0: Windows' MulDiv, under a name of its own so that
// it never binds to kernel32's where the Windows headers are included too.
int MulDivRound(int number, int numerator, int denominator);

struct DIALOG_BASE_UNITS
{
    int x = 0; // the average character width; a horizontal dialog unit is a quarter of it
    int y = 0; // the font's height; a vertical dialog unit is an eighth of it
};

// From the dialog font's metrics: x from the width of "A…Za…z", y from its height.
DIALOG_BASE_UNITS BaseUnitsFromFont(int alphabet_extent, int height);

// Position and size are mapped independently, so the right edge is
// MulDivRound(x) + MulDivRound(cx), not MulDivRound(x + cx).
RECTANGLE DialogUnitsToPixels(const DIALOG_BASE_UNITS& units, int x, int y, int cx, int cy);
