// What the running X window manager offers (EWMH), and the requests sent to it.
#pragma once

#include <X11/Xlib.h>

// Whether an EWMH window manager runs.
bool WindowManagerRunning();

// Whether an EWMH window manager runs and lists `atom_name` in _NET_SUPPORTED.
bool WindowManagerSupports(const char* atom_name);

// Adds or removes both maximised states of a mapped top-level window.
void RequestMaximised(Window window, bool maximised);
// Whether the window manager shows the window maximised both ways (_NET_WM_STATE).
bool ShownMaximised(Window window);

// Starts a keyboard-driven move or size of the window by the window manager.
void RequestKeyboardMove(Window window);
void RequestKeyboardSize(Window window);
