// The display's resolution, and the chosen family handed to FLTK.
#include "ui/fltk/fltk_font.h"

#include "ui/display_dpi.h"

#include <FL/Fl.H>
#include <FL/x.H>

#include <cmath>
#include <deque>
#include <map>

double DisplayDpi(std::string* warning)
{
    // Xft's own resource: desktops set it to scale text, and Xft renders at it.
    const char* value = fl_display != nullptr ? XGetDefault(fl_display, "Xft", "dpi") : nullptr;
    return value != nullptr ? SaneDisplayDpi("Xft.dpi", value, warning) : DEFAULT_DPI;
}

int PixelSizeForPoints(int points, double dpi)
{
    return static_cast<int>(std::lround(points * dpi / 72.0));
}

Fl_Font FltkFontForFamily(const std::string& family)
{
    static std::map<std::string, Fl_Font> fonts;
    // FLTK stores the name pointers; a deque never moves its elements.
    static std::deque<std::string> names;
    auto it = fonts.find(family);
    if (it != fonts.end())
        return it->second;
    const Fl_Font number = static_cast<Fl_Font>(FL_FREE_FONT + 2 * fonts.size());
    // The first character of an Xft name is its style: ' ' plain, 'B' bold.
    names.push_back(" " + family);
    Fl::set_font(number, names.back().c_str());
    names.push_back("B" + family);
    Fl::set_font(number + 1, names.back().c_str());
    fonts.emplace(family, number);
    return number;
}
