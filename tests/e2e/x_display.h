// The test's X connection: finds, reads and drives windows as a user and a window manager would.
#pragma once

#include "rgb_image.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

// Xlib's own header stays out of here: its macros (None, Status, Bool) break GoogleTest.
struct _XDisplay;
using WINDOW_ID = unsigned long; // an X window's XID

enum MOUSE_BUTTON
{
    BUTTON_LEFT = 1,
    BUTTON_MIDDLE = 2,
    BUTTON_RIGHT = 3,
};

// A window property as the server holds it.
struct X_PROPERTY
{
    std::string type;                 // the type atom's name ("UTF8_STRING"); empty when unset
    int format = 0;                   // 8, 16 or 32
    std::string bytes;                // format 8
    std::vector<unsigned long> items; // format 32 (atoms, windows, cardinals)
};

class CXDisplay
{
public:
    // Throws std::runtime_error when the display cannot be opened or lacks XTEST.
    explicit CXDisplay(const std::string& name);
    CXDisplay(const CXDisplay&) = delete;
    CXDisplay& operator=(const CXDisplay&) = delete;
    ~CXDisplay();

    // Viewable windows whose _NET_WM_NAME (or else WM_NAME) is `title`, anywhere below the root.
    std::vector<WINDOW_ID> FindByTitle(const std::string& title);
    // Waits for one such window, or until `give_up` says it will not come; throws, naming
    // the titles it saw, when there is none or more than one.
    WINDOW_ID WaitForTitle(const std::string& title, std::chrono::milliseconds timeout,
                           const std::function<bool()>& give_up = {});
    // Whether `window` still exists and is viewable.
    bool IsShown(WINDOW_ID window);
    // Viewable override-redirect children of the root that show something: popup menus.
    std::vector<WINDOW_ID> Popups();
    // Whether another client holds the keyboard: an open popup menu grabs it, and lets go
    // only once its loop has ended, after the menu has gone from the screen.
    bool KeyboardGrabbed();
    std::string Title(WINDOW_ID window);
    X_PROPERTY Property(WINDOW_ID window, const std::string& name);
    // A text property decoded by its type (UTF8_STRING, STRING as Latin-1, COMPOUND_TEXT)
    // into UTF-8.
    std::string Text(const X_PROPERTY& property);
    std::string AtomName(unsigned long atom);
    std::vector<std::string> AllTitles();

    void Size(WINDOW_ID window, int* width, int* height);
    // Throws if the window cannot be read (not viewable, or partly off the screen).
    CRgbImage Capture(WINDOW_ID window);

    void Focus(WINDOW_ID window);
    // Pointer to client (x, y) of `window`, then, once the point shows `window` (or one of
    // its children), press and release `button`. Throws if another window stays over it.
    void Click(WINDOW_ID window, int x, int y, MOUSE_BUTTON button = BUTTON_LEFT);
    // Presses the modifiers in order, taps `key`, releases the modifiers in reverse. Keys
    // are named by their keysym names: "Escape", "F10", "Shift_L", "a".
    void Key(const char* key, const std::vector<const char*>& modifiers = {});
    // Resizes and waits until the server reports the new size.
    void Resize(WINDOW_ID window, int width, int height, std::chrono::milliseconds timeout);
    // WM_DELETE_WINDOW, as a window manager sends it for the close box.
    void SendCloseBox(WINDOW_ID window);
    // The server's X resources (the root window's RESOURCE_MANAGER), as xrdb sets them:
    // "Xft.dpi:\t144\n". Programs read them as they connect.
    void SetResources(const std::string& resources);

private:
    void CollectTitled(WINDOW_ID parent, const std::string& title, std::vector<WINDOW_ID>* found,
                       std::vector<std::string>* all);
    void Sync(const char* what);
    // Whether the pointer is over `window` or a window inside it; `deepest` is the window
    // the pointer is in.
    bool PointerOver(WINDOW_ID window, WINDOW_ID* deepest);
    unsigned Code(const char* key);

    _XDisplay* m_display = nullptr;
};
