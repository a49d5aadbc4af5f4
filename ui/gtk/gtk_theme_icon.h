// The icon theme's copy of a named icon at a device size, as GTK draws a dialog's icon.
#pragma once

#include <gtk/gtk.h>

#include <string>

// The theme's image of icon `name` for `screen`, `side` × `side` device pixels (the theme's
// size nearest to it, scaled by GTK where none is that size); null when the theme has no such
// icon, so the caller draws its own image.
GdkPixbuf* ThemeIcon(GdkScreen* screen, const std::string& name, int side);
