// Another program on quorle's display, doing what any client may: sending events no
// keyboard made, and painting over other clients' windows.
#pragma once

#include "x_display.h"

#include <string>

class CHostileClient
{
public:
    explicit CHostileClient(const std::string& display_name);
    CHostileClient(const CHostileClient&) = delete;
    CHostileClient& operator=(const CHostileClient&) = delete;
    ~CHostileClient();

    // A KeyPress or KeyRelease sent to `window` (XSendEvent), with any keycode and state.
    void SendKey(WINDOW_ID window, bool press, unsigned keycode, unsigned state,
                 unsigned long time);
    // Paints a marker over `window`'s top-left corner and tells the window it was exposed
    // there; false when the window has gone.
    bool SpoilCorner(WINDOW_ID window);
    // Whether the corner shows none of the marker: its owner has painted it again.
    bool CornerRepainted(WINDOW_ID window);

private:
    _XDisplay* m_display = nullptr;
    unsigned long m_marker = 0;
};
