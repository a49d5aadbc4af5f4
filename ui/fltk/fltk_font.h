// The dialog font on X: a template's face resolved through fontconfig and registered with FLTK.
#pragma once

#include <FL/Enumerations.H>

#include <string>

struct DIALOG_FONT_CHOICE
{
    std::string family;  // the installed family fontconfig chose
    bool covers = false; // whether it has a glyph for every character of the sample
};

// Loads quorle-fonts.conf (next to the executable, else in ../share/quorle) into the
// current fontconfig configuration, once; false when neither file could be loaded.
bool LoadFontAliases();

// Whether fontconfig knows any font at all: without one Xft cannot draw a letter.
bool AnyFontInstalled();

// The family fontconfig matches for `face`, after the aliases.
DIALOG_FONT_CHOICE ChooseFontFamily(const std::string& face, const std::string& sample);

// The display's resolution: the Xft.dpi resource when it is set and sane, else 96 DPI;
// `warning` names a value that was ignored.
double DisplayDpi(std::string* warning);

// Pixels for a point size at `dpi`, rounded to the nearest.
int PixelSizeForPoints(int points, double dpi);

// FLTK's font number for a family (its bold variant is the next number). Registered on
// first use; the names FLTK keeps a pointer to stay alive with the program.
Fl_Font FltkFontForFamily(const std::string& family);
