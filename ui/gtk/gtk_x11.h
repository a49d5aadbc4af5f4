// What the GTK port asks of X11 beyond GDK: window-manager support, UTF-8 window names and
// the X resources.
#pragma once

#include <gdk/gdk.h>

#include <string>

bool IsX11(GdkDisplay* display);

// Whether an EWMH window manager runs on `screen` and lists `hint` in _NET_SUPPORTED;
// false on any other display than X11.
bool X11WindowManagerSupports(GdkScreen* screen, const char* hint);

// Writes `name` as UTF-8 into WM_NAME, which GDK writes as COMPOUND_TEXT under a UTF-8
// locale and not at all under others; _NET_WM_NAME is GDK's.
void X11SetUtf8Name(GdkWindow* window, const std::string& name);

// The X resource `name`.`item` (RESOURCE_MANAGER, as xrdb sets it), or null; null on any
// other display than X11.
const char* X11Resource(GdkDisplay* display, const char* name, const char* item);

// Ends the process with one line when the X connection is lost, instead of GDK's message.
void X11EndOnLostConnection();

// Checks every event before GDK reads it. Any client may send any event to any window
// (XSendEvent): only those the ICCCM and EWMH have window managers and selection owners
// send are taken, and nothing a sender wrote reaches GDK as a window's size. A window
// another client destroys ends the process with one line; one another client makes larger
// than its limit (X11LimitSize) is made that size again.
void X11GuardEvents();

// The largest size, in GDK's pixels, other clients may give `window`; without one, the
// screen's. No-op on any other display than X11.
void X11LimitSize(GdkWindow* window, int width, int height);
