// The display resolution a port may lay out at: sane values kept, the rest named and replaced.
#include "ui/port/display_dpi.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// One row of the text table: the resource's text, the DPI it must yield, and the ending its
// warning must carry.
struct DPI_TEXT_CASE
{
    const char* text;
    double expected;
    const char* reason; // nullptr: used as it is, with no warning
};

// Both reasons go into the expected message verbatim, brackets included, so a change of wording in
// SaneDisplayDpi has to be made here too.
const char OUT_OF_RANGE[] = "(not within 48 to 480 DPI)";
const char NOT_A_NUMBER[] = "(not a number)";

TEST(DisplayDpiTest, TextWithinTheRangeIsUsedAndAnythingElseGives96)
{
    // A rejected "96dpi" yields the same 96 as an accepted "96", so only the warning tells the two
    // apart. "inf" counts as a number out of range, "nan" as no number.
    const DPI_TEXT_CASE cases[] = {
        {"96", 96, nullptr},
        {"144", 144, nullptr},
        {"120.5", 120.5, nullptr},
        {"48", 48, nullptr}, // both ends belong to the range
        {"480", 480, nullptr},
        {" 192\t ", 192, nullptr}, // blanks around a resource's value
        {"47.9", 96, OUT_OF_RANGE},
        {"480.1", 96, OUT_OF_RANGE},
        // What desktops and users have been seen to leave in Xft.dpi.
        {"2147483647", 96, OUT_OF_RANGE},
        {"1", 96, OUT_OF_RANGE},
        {"0.0001", 96, OUT_OF_RANGE},
        {"inf", 96, OUT_OF_RANGE},
        {"1e30", 96, OUT_OF_RANGE},
        {"100000", 96, OUT_OF_RANGE},
        {"0", 96, OUT_OF_RANGE},
        {"-96", 96, OUT_OF_RANGE},
        {"", 96, NOT_A_NUMBER},
        {"abc", 96, NOT_A_NUMBER},
        {"96dpi", 96, NOT_A_NUMBER},
        {"nan", 96, NOT_A_NUMBER},
    };
    for (const DPI_TEXT_CASE& c : cases)
    {
        // Fresh for each row, so a warning from the row before cannot satisfy or spoil this one.
        std::string warning;
        EXPECT_EQ(SaneDisplayDpi("Xft.dpi", c.text, &warning), c.expected) << c.text;
        if (c.reason == nullptr)
        {
            EXPECT_EQ(warning, "") << c.text;
            continue;
        }
        // For "47.9" this builds: ignoring the display resolution Xft.dpi "47.9" (not within 48 to
        // 480 DPI); using 96 DPI.
        EXPECT_EQ(warning, std::string("ignoring the display resolution Xft.dpi \"") + c.text +
                               "\" " + c.reason + "; using 96 DPI");
    }
}

// Here the value is passed as a double, and the warning shows it without quotes, 1e30 as 1e+30.
TEST(DisplayDpiTest, NumbersOutsideTheRangeAreNamedAsTheyAre)
{
    struct NUMBER_CASE
    {
        double value;
        double expected;
        // Empty when no warning is due; never null, since the check below reads its first
        // character.
        const char* warning;
    };
    const NUMBER_CASE cases[] = {
        {96, 96, ""},
        {480, 480, ""},
        {1e30, 96, "ignoring the display resolution LOGPIXELSY 1e+30 (not within 48 to 480 DPI)"},
        {std::numeric_limits<double>::infinity(), 96,
         "ignoring the display resolution LOGPIXELSY inf (not within 48 to 480 DPI)"},
        {-1, 96, "ignoring the display resolution LOGPIXELSY -1 (not within 48 to 480 DPI)"},
        {std::nan(""), 96, "ignoring the display resolution LOGPIXELSY nan (not a number)"},
    };
    for (const NUMBER_CASE& c : cases)
    {
        std::string warning;
        EXPECT_EQ(SaneDisplayDpi("LOGPIXELSY", c.value, &warning), c.expected) << c.value;
        // The shared ending is added only to rows that expect a warning; 96 and 480 must leave the
        // string empty.
        EXPECT_EQ(warning, *c.warning ? std::string(c.warning) + "; using 96 DPI" : "") << c.value;
    }
}
} // namespace
