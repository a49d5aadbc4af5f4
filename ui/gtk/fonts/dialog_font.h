// The dialog font through fontconfig: our aliases for the templates' face, and what it resolves to.
#pragma once

#include <string>

struct DIALOG_FONT_CHOICE
{
    std::string family;  // the installed family fontconfig chose
    bool covers = false; // whether it has a glyph for every character of the sample
};

// Loads quorle-fonts.conf (next to the executable, else in ../share/quorle) into the
// current fontconfig configuration, once; false when neither file could be loaded.
bool LoadFontAliases();

// Whether fontconfig knows any font at all: without one no text can be drawn.
bool AnyFontInstalled();

// The family fontconfig matches for `face`, after the aliases.
DIALOG_FONT_CHOICE ChooseFontFamily(const std::string& face, const std::string& sample);
