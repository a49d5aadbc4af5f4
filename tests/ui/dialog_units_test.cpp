// Dialog units to pixels: rounding, base units and the rectangles of the program's dialogs.
#include "ui/dialog_units.h"

#include <gtest/gtest.h>

namespace
{
struct MULDIV_CASE
{
    int number, numerator, denominator, expected;
};

TEST(MulDivRoundTest, RoundsHalfAwayFromZero)
{
    const MULDIV_CASE cases[] = {
        {7, 7, 4, 12},    // 12.25
        {50, 7, 4, 88},   // 87.5 rounds up
        {51, 7, 4, 89},   // 89.25
        {-50, 7, 4, -88}, // -87.5 rounds away from zero
        {50, -7, 4, -88}, // the sign may come from either factor
        {50, 7, -4, -88},
        {-50, -7, -4, -88},
        {273, 13, 8, 444}, // 443.625
        {3, 1, 2, 2},      // 1.5
        {1, 1, 3, 0},      // 0.33
        {0, 13, 8, 0},
        // The product does not fit in 32 bits.
        {2000000000, 3, 4, 1500000000},
    };
    for (const MULDIV_CASE& c : cases)
        EXPECT_EQ(MulDivRound(c.number, c.numerator, c.denominator), c.expected)
            << c.number << " * " << c.numerator << " / " << c.denominator;
}

TEST(MulDivRoundTest, ZeroDenominatorGivesMinusOne)
{
    EXPECT_EQ(MulDivRound(5, 7, 0), -1);
}

TEST(DialogUnitsTest, BaseUnitsFromFontMetrics)
{
    // IPA P Gothic at 12 px: "A…Za…z" is 368 px wide, the font 13 px high.
    const DIALOG_BASE_UNITS units = BaseUnitsFromFont(368, 13);
    EXPECT_EQ(units.x, 7);
    EXPECT_EQ(units.y, 13);
    // (extent / 26 + 1) / 2 truncates twice: x is 7 for every extent from 338 to 389.
    EXPECT_EQ(BaseUnitsFromFont(337, 13).x, 6);
    EXPECT_EQ(BaseUnitsFromFont(338, 13).x, 7);
    EXPECT_EQ(BaseUnitsFromFont(389, 13).x, 7);
    EXPECT_EQ(BaseUnitsFromFont(390, 13).x, 8);
}

struct RECT_CASE
{
    const char* what;
    int x, y, cx, cy;
    RECTANGLE expected;
};

TEST(DialogUnitsTest, TemplateRectanglesWithBaseUnits7By13)
{
    const DIALOG_BASE_UNITS units{7, 13};
    const RECT_CASE cases[] = {
        {"render dialog client", 0, 0, 326, 273, {0, 0, 571, 444}},
        {"OK", 7, 7, 50, 14, {12, 11, 100, 34}},
        {"Cancel", 7, 28, 50, 14, {12, 46, 100, 69}},
        // Mapped as one rectangle the right edge would be MulDivRound(58) = 102.
        {"Render", 7, 49, 51, 28, {12, 80, 101, 126}},
        {"About box client", 0, 0, 235, 55, {0, 0, 411, 89}},
        {"About icon", 11, 17, 20, 20, {19, 28, 54, 61}},
        {"About OK", 178, 7, 50, 14, {312, 11, 400, 34}},
    };
    for (const RECT_CASE& c : cases)
        EXPECT_EQ(DialogUnitsToPixels(units, c.x, c.y, c.cx, c.cy), c.expected) << c.what;
}
} // namespace
