// What the port contract's cases need of a port's display: a test-side driver that makes the
// port, acts as the user and reads back what the screen shows. One driver a port.
#pragma once

#include "port_event_recorder.h"
#include "ui/port/port.h"

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

// How the screen shows a push button.
struct BUTTON_LOOK
{
    bool focused = false;
    bool is_default = false;
    bool legible = true; // false where the screen shows none of the port's button looks
    bool operator==(const BUTTON_LOOK&) const = default;
};

enum class MOUSE_BUTTON
{
    LEFT,
    RIGHT,
};

// What happened to a popup menu while the user answered it.
struct MENU_RUN
{
    int chosen = 0;    // what the port's call returned
    bool seen = false; // the menu was on the screen
    int x = 0;         // where it opened, in the window's client pixels
    int y = 0;
};

enum class DRIVER_START
{
    READY,
    SKIPPED, // this machine lacks what the display needs (the message says what)
    FAILED,
};

class CPortDriver
{
public:
    virtual ~CPortDriver() = default;

    // Makes the port and opens its display, once for the process: a port may hold a
    // connection for the whole process. `message` says why when not READY.
    virtual DRIVER_START Start(std::string* message) = 0;
    virtual CPort& Port() = 0;
    // Each case starts on a display without windows or pending input.
    virtual void BeginCase() {}

    // Dispatches what has arrived, waiting briefly for more; false when nothing more can
    // ever arrive, so that a wait for something that did not happen ends at once.
    virtual bool Pump() = 0;
    // Returns once everything the user did so far has reached the port and been handled.
    virtual void Flush() = 0;

    // What the screen shows.
    virtual bool IsShown(CPortWindow* window) = 0;
    // The platform windows the process has, its controls' included where they are windows
    // of their own.
    virtual int NativeWindowCount() = 0;
    virtual CLIENT_SIZE ClientSize(CPortWindow* window) = 0;
    // Where the screen has the control, in client pixels; nothing when it has none.
    virtual std::optional<RECTANGLE> ControlRect(CPortWindow* window,
                                                 const PORT_CONTROL& control) = 0;
    virtual BUTTON_LOOK ButtonLook(CPortWindow* window, const PORT_CONTROL& button) = 0;
    // Whether Capture shows the controls drawn over the surface.
    virtual bool DrawsControls() const = 0;
    // Why this display shows no window minimised or maximised by itself (a page's window is
    // neither: the browser's window is), or empty where it shows both.
    virtual std::string NoWindowStates() const { return ""; }
    // The client area's pixels as the screen shows them.
    virtual CSurface Capture(CPortWindow* window) = 0;
    // The client size a maximised window gets on this display.
    virtual CLIENT_SIZE MaximisedClientSize(CPortWindow* window) = 0;

    // The user, at client pixels of a window. Input goes wherever the display sends it, so
    // a disabled window may never see it.
    virtual void Activate(CPortWindow* window) = 0;
    virtual void Click(CPortWindow* window, int x, int y, MOUSE_BUTTON button) = 0;
    // The left button pressed at one point and released at another.
    virtual void Drag(CPortWindow* window, int from_x, int from_y, int to_x, int to_y) = 0;
    // Enter, Escape or a character, to the window with the keyboard focus.
    virtual void PressKey(CPortWindow* window, const PORT_KEY_EVENT& key) = 0;
    // Closing from outside the window's own menu: the window manager's close box, the
    // taskbar.
    virtual void Close(CPortWindow* window) = 0;
    // Dragging the frame until the client area has this size.
    virtual void ResizeFrame(CPortWindow* window, int client_width, int client_height) = 0;
    // Why no drag of the frame gives the client area this size on this display, or empty.
    virtual std::string CannotResizeTo(CPortWindow*, int, int) { return ""; }
    virtual void Minimise(CPortWindow* window) = 0;
    // The title bar's or the window manager's maximise and restore, which the framework
    // does not see.
    virtual void Maximise(CPortWindow* window) = 0;
    virtual void Restore(CPortWindow* window) = 0;
    // Runs `track` (a popup menu of `items` over `window`) while the user answers it: for
    // each of `picks` in turn, the mnemonic of the item with that id, or 0 to dismiss the
    // menu; a pick after the menu has gone goes to the window.
    virtual MENU_RUN RunMenu(CPortWindow* window, const std::vector<PORT_MENU_ITEM>& items,
                             const std::vector<int>& picks, const std::function<int()>& track) = 0;

    // Makes the platform refuse the next window, changing `desc` where the refusal comes
    // from what is asked for.
    virtual void RefuseNextWindow(PORT_WINDOW_DESC* desc) = 0;
};

// One row of the suite's table: the name its cases carry and how to make its driver.
struct PORT_DRIVER_ENTRY
{
    const char* name;
    std::unique_ptr<CPortDriver> (*make)();
};

// Every port of this build (port_table_*.cpp).
std::span<const PORT_DRIVER_ENTRY> PortDrivers();

// What the user types for each of RunMenu's picks: the item's mnemonic (the letter after '&'
// in its text, lower case), or 0 for Escape.
std::vector<char32_t> MenuKeys(const std::vector<PORT_MENU_ITEM>& items,
                               const std::vector<int>& picks);

// A platform's keys for the modifiers of PORT_KEY_EVENT.
struct MODIFIER_KEYS
{
    unsigned long shift = 0;
    unsigned long ctrl = 0;
    unsigned long alt = 0;
};
struct KEY_STROKE
{
    unsigned long key = 0; // the platform's
    bool down = false;
};
// `key` typed as `platform_key` with its modifiers, as a user types it: the modifiers go down
// (Shift, Ctrl, Alt), the key goes down and up, the modifiers come up in reverse.
std::vector<KEY_STROKE> KeyStrokes(const PORT_KEY_EVENT& key, unsigned long platform_key,
                                   const MODIFIER_KEYS& modifiers);

std::unique_ptr<CPortDriver> MakeHeadlessDriver();
std::unique_ptr<CPortDriver> MakeGtkDriver();
std::unique_ptr<CPortDriver> MakeWin32Driver();
std::unique_ptr<CPortDriver> MakeWebDriver();
