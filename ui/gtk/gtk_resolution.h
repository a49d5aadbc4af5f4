// The resolution GTK draws a window at: its text resolution, kept within the range the dialogs
// are laid out for, times GDK's integer scale.
#pragma once

#include <gdk/gdk.h>

// Checks the text resolution GTK took at start (Xft.dpi or the desktop's setting), and every
// one it takes while running: anything outside the range is reported in one line and
// replaced by 96.
void CheckResolution(GdkScreen* screen);

// Device pixels per inch on `screen` at GDK's `scale`.
int DeviceDpi(GdkScreen* screen, int scale);
