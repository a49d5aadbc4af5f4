// The dialog font of the web port: the family its page loads, and the font's figures at a pixel
// size.
#pragma once

// The family name fonts.css gives the web font (ui/web/fonts): a subset of IPA P Gothic
// under a name of its own.
extern const char WEB_DIALOG_FONT_FAMILY[];

// The figures the dialog layout rests on, at `pixel_size` device pixels, exactly as the GTK
// port measures IPA P Gothic on Linux, so that a dialog has the same rectangles in a browser.
// The height is Windows' (the OS/2 table's Windows ascent and descent, each rounded); the
// extent is the width of "A…Za…z", each letter's advance rounded to a whole pixel as Pango
// rounds it. 0 for a pixel size below 1.
int WebFontHeight(int pixel_size);
int WebFontAlphabetExtent(int pixel_size);
