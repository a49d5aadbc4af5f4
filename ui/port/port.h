// The narrow interface between the framework and a platform port (headless, GTK, Win32).
// The program's main makes one port and hands it to RunApplication; nothing else names one.
// A port includes only from this folder (ui/port/), the resource reader (ui/resources/) and
// its own folder, and links ui_port; the rest of ui/ is the framework's.
#pragma once

#include "ui/port/geometry.h"
#include "ui/port/surface.h"
#include "ui/resources/icon_image.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Keys the framework acts on; everything else arrives as KEY_OTHER (or as a character).
enum PORT_KEY
{
    KEY_OTHER,
    KEY_CHARACTER, // a printable character, in PORT_KEY_EVENT::character
    KEY_ENTER,
    KEY_ESCAPE,
    KEY_TAB,
    KEY_SPACE,
    KEY_LEFT,
    KEY_RIGHT,
    KEY_UP,
    KEY_DOWN,
    KEY_F1,
    KEY_F4,
    KEY_F10,
    KEY_MENU, // the context-menu key
};

struct PORT_KEY_EVENT
{
    PORT_KEY key = KEY_OTHER;
    char32_t character = 0; // lower case for letters
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

enum PORT_CONTROL_KIND
{
    CONTROL_PUSH_BUTTON,
    CONTROL_TEXT,
    CONTROL_ICON,
};

// Everything a port is told and tells is in device pixels: the pixels of the display at the
// resolution CPortWindow::Dpi reports, which the port shows one to one.

// One child control, in client pixels. The framework decides focus and default state and
// tells the port through CPortWindow::SetButtonStates; ports draw, they do not decide.
struct PORT_CONTROL
{
    PORT_CONTROL_KIND kind = CONTROL_TEXT;
    int id = 0;
    RECTANGLE rect;
    std::string text;                 // UTF-8; for buttons and texts, and an icon's name
    bool no_prefix = false;           // show '&' literally instead of underlining the next letter
    const ICON_IMAGE* icon = nullptr; // CONTROL_ICON; outlives the window
};

struct PORT_FONT
{
    std::string face; // as the template names it
    int point_size = 0;
    int pixel_size = 0; // in device pixels, resolved by the port from the resolution below
    // The resolution to resolve the points at: a window's CPortWindow::Dpi after it changed;
    // 0 for the display's own, the one new windows open at.
    int dpi = 0;
};

struct PORT_WINDOW_DESC
{
    std::string caption;  // UTF-8
    std::string language; // POSIX locale of the window's texts ("ja_JP"); "" when unknown
    int client_width = 0;
    int client_height = 0;
    bool resizable = false;
    bool minimisable = false;
    bool maximisable = false;
    bool show_in_taskbar = false;
    class CPortWindow* owner = nullptr; // a modal window stays above its owner
    PORT_FONT font;
    std::vector<PORT_CONTROL> controls;
};

struct PORT_MENU_ITEM
{
    bool separator = false;
    int id = 0;
    std::string text; // UTF-8 with '&' before the mnemonic letter
    bool enabled = true;
    bool is_default = false;
};

// The colours the platform draws dialogs and their controls in, as its settings or theme have
// them now. The framework paints with them; a port's own controls follow them too.
struct PORT_SYSTEM_COLORS
{
    SCREEN_COLOR face = 0;      // a dialog's background and a button's face
    SCREEN_COLOR text = 0;      // a button's text
    SCREEN_COLOR highlight = 0; // the background of a chosen item
    SCREEN_COLOR frame = 0;     // a window's frame, and the outline of the default button
};

// What a port reports about one of its windows. Implemented by the framework.
class IPortWindowEvents
{
public:
    virtual void OnPortResize(int client_width, int client_height) = 0;
    virtual void OnPortMinimised(bool minimised) = 0;
    virtual void OnPortKey(const PORT_KEY_EVENT& key) = 0;
    virtual void OnPortButtonClick(int id) = 0; // mouse press and release on a button
    // The platform moved the keyboard focus to control `id` by its own means (an assistive
    // tool asking for it); the framework decides whether it stays there.
    virtual void OnPortFocus(int id) = 0;
    virtual void OnPortContextClick(int x, int y) = 0; // right button in the client area
    virtual void OnPortClose() = 0;                    // the close box
    // A command chosen from a native window menu or title bar (ports that have one); the
    // low four bits and `lparam` are the platform's and are passed on as they came.
    virtual void OnPortSysCommand(unsigned command, std::intptr_t lparam) = 0;
    // The window's resolution is `dpi` now (it moved to another monitor, the monitor's scale
    // or the desktop's text resolution changed). Once this returns the port gives the window
    // the size and place the platform suggests for it, which comes as a resize; where the
    // platform suggests none, the size the user last gave it, at the new resolution.
    virtual void OnPortDpiChanged(int dpi) = 0;
    // CPort::SystemColors gives other colours now (a theme or a setting changed); every
    // window is told.
    virtual void OnPortSystemColorsChanged() = 0;

protected:
    ~IPortWindowEvents() = default;
};

class CPortWindow
{
public:
    virtual ~CPortWindow() = default;

    virtual void Show() = 0;
    virtual void SetIcons(const ICON_IMAGE* large, const ICON_IMAGE* small) = 0;
    // Shows `changed` of the surface, which has the window's current client size, pixel for
    // pixel. Whatever it changes is no longer the picture DescribePicture named.
    virtual void Present(const CSurface& surface, const RECTANGLE& changed) = 0;
    // Follows a Present that showed a picture at `rect`: what it shows, in words, for
    // assistive technology.
    virtual void DescribePicture(const RECTANGLE& rect, const std::string& description) = 0;
    virtual void SetButtonStates(int focus_id, int default_id) = 0;
    // The resolution the window is drawn at in device pixels, 96 being the templates' own:
    // the framework lays the window out at it.
    virtual int Dpi() const = 0;
    // After a change of resolution: the controls' font at its new size and their new
    // rectangles, in the order the window was opened with.
    virtual void LayOut(const PORT_FONT& font, const std::vector<RECTANGLE>& control_rects) = 0;
    // The window menu's items, whenever they change. A port with a native window menu
    // shows these there as well.
    virtual void SetSystemMenu(const std::vector<PORT_MENU_ITEM>& items) = 0;
    // Whether the framework takes input for this window (a modal dialog's owner does not).
    // The framework drops what reaches a disabled window itself: a port passes everything on
    // and uses this only where the platform has such a state (Win32 turns a click on the owner
    // into a flash of its dialog).
    virtual void SetEnabled(bool enabled) = 0;
    virtual void Minimise() = 0;
    virtual void Maximise() = 0;
    virtual void Restore() = 0;
    // Maximised as the system or the window manager has it, whoever maximised it; a
    // minimised window that comes back maximised counts.
    virtual bool IsMaximised() const = 0;
    // A system command the framework leaves to the platform: moving and sizing, from the
    // keyboard or as a drag that the command's low bits and `lparam` describe, and any the
    // platform has of its own. Whatever a port cannot carry out it ignores.
    virtual void SystemCommand(unsigned command, std::intptr_t lparam) = 0;
    // Whether the platform can carry out moving and sizing (SC_MOVE, SC_SIZE) for the window
    // now; the framework greys the window menu's items where it cannot.
    virtual bool CanMoveAndSize() const = 0;
    // Whether the platform gives the window its normal size back on request (SC_RESTORE) now,
    // when it is minimised or maximised; the framework greys Restore where it would not (a
    // tiling compositor keeps a tiled window where its layout puts it).
    virtual bool CanRestore() const = 0;
    // Runs the window menu, as SetSystemMenu last gave it, at client (x, y) until the user
    // chooses or dismisses it; returns the chosen item's id, or 0.
    virtual int TrackSystemMenu(int x, int y) = 0;
};

struct PORT_FONT_METRICS
{
    int pixel_size = 0;
    int alphabet_extent = 0; // width of "A…Za…z" in pixels
    int height = 0;          // ascent + descent
    int dpi = 96;            // the resolution the points were resolved at
};

class CPort
{
public:
    virtual ~CPort() = default;

    // Connects to the display. On failure returns false with a one-line message.
    virtual bool Open(std::string* error) = 0;
    // Resolves the dialog font (face and points) to pixels and measures it. Sets
    // `warning` when no installed font covers the sample text (the dialog's own texts).
    virtual PORT_FONT_METRICS MeasureFont(const PORT_FONT& font, const std::string& sample,
                                          std::string* warning) = 0;
    // A window with its controls, not yet shown; null with a one-line message when the
    // platform refuses it.
    virtual std::unique_ptr<CPortWindow>
    OpenWindow(const PORT_WINDOW_DESC& desc, IPortWindowEvents* events, std::string* error) = 0;
    // Waits for and dispatches at least one event.
    virtual void WaitEvents() = 0;
    // Whether windows have the system's own window menu, which opens as the system opens
    // it; without one the framework also opens its menu on Shift+F10, the Menu key and a
    // right click in the client area, where a window manager may keep Alt+Space.
    virtual bool HasNativeWindowMenu() const = 0;
    // The system's colours as they are now.
    virtual PORT_SYSTEM_COLORS SystemColors() const = 0;
};

// The port of the running program, as main handed it to RunApplication: how the
// framework's windows and dialogs reach the display.
CPort& CurrentPort();
