// Another program on quorle's display, doing what any client may: sending events no
// keyboard made, and painting over other clients' windows.
#pragma once

#include "x_display.h"

#include <chrono>
#include <string>

// Events a window manager or the server makes, which any client may send as well.
enum SENT_KIND
{
    SENT_ENTER,
    SENT_LEAVE,
    SENT_DESTROY,
    SENT_UNMAP,
    SENT_CONFIGURE,
};

struct SENT_EVENT
{
    SENT_KIND kind;
    int detail = 0; // of a crossing
    int mode = 0;   // of a crossing
    int width = 0;  // of a ConfigureNotify
    int height = 0;
};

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
    // `event` sent to `window` for those that select its kind (XSendEvent).
    void Send(WINDOW_ID window, const SENT_EVENT& event);
    // _NET_WM_PING, as a window manager sends it (EWMH); true once the window's answer has
    // reached the root window within `timeout`.
    bool Ping(WINDOW_ID window, std::chrono::milliseconds timeout);
    // XDestroyWindow, as xdotool windowclose does.
    void Destroy(WINDOW_ID window);
    // XResizeWindow, as xdotool windowsize does: without a window manager the server
    // resizes at once.
    void Resize(WINDOW_ID window, int width, int height);
    // Paints a marker over `window`'s top-left corner and tells the window it was exposed
    // there; false when the window has gone.
    bool SpoilCorner(WINDOW_ID window);
    // Whether the corner shows none of the marker: its owner has painted it again.
    bool CornerRepainted(WINDOW_ID window);

private:
    _XDisplay* m_display = nullptr;
    unsigned long m_marker = 0;
};
