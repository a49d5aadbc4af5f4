// The dialog font on X: the family fontconfig chose, registered with FLTK at Xft's resolution.
#pragma once

#include "ui/fonts/dialog_font.h"

#include <FL/Enumerations.H>

#include <string>

// The display's resolution: the Xft.dpi resource when it is set and sane, else 96 DPI;
// `warning` names a value that was ignored.
double DisplayDpi(std::string* warning);

// Pixels for a point size at `dpi`, rounded to the nearest.
int PixelSizeForPoints(int points, double dpi);

// FLTK's font number for a family (its bold variant is the next number). Registered on
// first use; the names FLTK keeps a pointer to stay alive with the program.
Fl_Font FltkFontForFamily(const std::string& family);
