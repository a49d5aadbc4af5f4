// The container of a window's client area: controls at fixed positions, drawn on the
// top-level window's own GDK window, and no minimum size of its own.
#pragma once

#include <gtk/gtk.h>

// A GtkFixed that asks for no size: the window shrinks to a pixel whatever its controls'
// extents, and, having no GDK window, it clips no control's input window to an allocation
// that GTK has yet to bring up to date after the window was resized.
GtkWidget* NewClientArea();
