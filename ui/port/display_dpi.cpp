// Checking a display resolution against the range the dialogs are laid out for.
#include "ui/port/display_dpi.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
std::string Number(double value)
{
    char text[32];
    // %g drops trailing zeros, so 96.0 reads "96" in the message, and its six significant digits
    // fit the buffer even for the largest double.
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// NaN fails both comparisons.
bool InRange(double dpi)
{
    return dpi >= MIN_DPI && dpi <= MAX_DPI;
}

std::string Ignored(const std::string& source, const std::string& shown, bool is_number)
{
    const std::string reason =
        is_number ? "not within " + Number(MIN_DPI) + " to " + Number(MAX_DPI) + " DPI"
                  : std::string("not a number");
    return "ignoring the display resolution " + source + " " + shown + " (" + reason + "); using " +
           Number(DEFAULT_DPI) + " DPI";
}
} // namespace

double SaneDisplayDpi(const std::string& source, const std::string& text, std::string* warning)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    const double dpi = std::strtod(begin, &end);
    // A resource's value may end in blanks; anything else after the number makes it none.
    while (end != begin && std::isspace(static_cast<unsigned char>(*end)))
        ++end;
    // Empty or blank text leaves `end` at `begin`. "nan" parses but is reported as not a number,
    // while "inf" counts as a number and fails the range instead.
    const bool is_number = end != begin && *end == '\0' && !std::isnan(dpi);
    if (is_number && InRange(dpi))
        return dpi;
    *warning = Ignored(source, "\"" + text + "\"", is_number);
    return DEFAULT_DPI;
}

// `warning` is written only when the value is refused, so a caller can tell the fallback from a
// real 96.
double SaneDisplayDpi(const std::string& source, double value, std::string* warning)
{
    if (InRange(value))
        return value;
    *warning = Ignored(source, Number(value), !std::isnan(value));
    return DEFAULT_DPI;
}

int ScaleToDpi(int pixels, int from_dpi, int to_dpi)
{
    if (from_dpi <= 0)
        return pixels;
    // Widened before multiplying, since the product can exceed an int.
    const long long scaled = static_cast<long long>(pixels) * to_dpi;
    // Adding half the divisor rounds halves up for non-negative measures: 13 pixels from 96 to 144
    // DPI is 19.5, computed as 3840 / 192 = 20.
    return static_cast<int>((2 * scaled + from_dpi) / (2LL * from_dpi));
}

int PointsToPixels(int points, int dpi)
{
    // A point is 1/72 inch: 9 points at 96 DPI give 12 pixels.
    return static_cast<int>(std::lround(points * dpi / 72.0));
}
