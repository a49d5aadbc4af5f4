// Opening the X display within a time limit, and telling whether it is still there.
#pragma once

#include <X11/Xlib.h>

#include <chrono>

// XOpenDisplay(nullptr), given up after `limit`: a server that accepts the connection and
// never answers would hold it for ever. Null when it failed or took longer (`timed_out`).
Display* OpenDisplayWithin(std::chrono::seconds limit, bool* timed_out);

// Whether the server is still at the other end: false once it has closed the connection,
// where any request would end the process through Xlib's I/O error handler.
bool DisplayConnected(Display* display);
