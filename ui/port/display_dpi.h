// The display resolution the dialogs are laid out at: the platform's, within a sane range.
#pragma once

#include <string>

// The templates' dialog units are drawn for 96 DPI. Half of that gives the 9-point dialog
// font 6 pixels, about the least a letter can be drawn in; five times it (the 500 % scale
// of the densest desktop settings) keeps the largest dialog a few thousand pixels wide,
// far inside the 32767 pixels a window's side may have on X or on Windows.
inline constexpr double DEFAULT_DPI = 96.0;
inline constexpr double MIN_DPI = 48.0;
inline constexpr double MAX_DPI = 480.0;

// The resolution to lay out at, from what the platform reports: `text` as written (X's
// Xft.dpi resource is text), or `value`. A number within MIN_DPI to MAX_DPI is used as it
// is; anything else gives DEFAULT_DPI and sets `warning` to one line that names `source`
// and the value ignored.
double SaneDisplayDpi(const std::string& source, const std::string& text, std::string* warning);
double SaneDisplayDpi(const std::string& source, double value, std::string* warning);

// A measure of `pixels` at `from_dpi` as many pixels at `to_dpi`, rounded to the nearest:
// taken from the same measure each time, a round trip through other resolutions ends where
// it began.
int ScaleToDpi(int pixels, int from_dpi, int to_dpi);

// A font's `points` as pixels at `dpi`, rounded to the nearest: the dialog font's pixel size,
// which the web font's figures must meet as GTK measures it.
int PointsToPixels(int points, int dpi);
