// Until the page ships its own dialog font: the metrics of the one installed on the machine,
// measured by the browser. The shipped font's module replaces this file.
#pragma once

// Ascent and descent, in whole pixels, of the dialog font at `pixel_size` pixels.
int WebFontHeight(int pixel_size);
// The width of "A…Za…z" at `pixel_size` pixels, each letter's advance in whole pixels.
int WebFontAlphabetExtent(int pixel_size);
// The font's CSS family.
extern const char WEB_DIALOG_FONT_FAMILY[];
