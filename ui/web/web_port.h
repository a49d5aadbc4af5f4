// The web port: the framework's windows as DOM elements of the page, shown one to one in
// device pixels, in a program compiled to WebAssembly with Asyncify, so that a modal loop
// waits for DOM events as it waits for a display's.
//
// The page (web_port.js) builds each window as a `.quorle-window` with a caption bar and a
// client element; the client holds a canvas with the framework's surface at devicePixelRatio
// device pixels a CSS pixel, and the controls as DOM elements at their rectangles: `<button>`
// for push buttons, text elements and canvases for icons. Focus, the default button and every
// key stay the framework's: the page reports them and moves the DOM's focus where it is told.
//
// Assistive technology sees the DOM. A push button is named by its text without the '&'
// marks. The default button carries aria-keyshortcuts="Enter", the key that presses it: ARIA
// has no default state, and this is the property Chromium's accessibility tree shows
// (puppeteer's snapshot reports it as keyshortcuts). The picture is an element with role
// "img" over the picture's rectangle, named by its description. A modal window has role
// "dialog" with aria-modal, named by its caption, and its owner is inert while it is open.
//
// The resolution is 96 × devicePixelRatio, rounded. The main window opens at its own size; when
// the browser window is resized, a resizable window's client changes by as many CSS pixels as
// the page's viewport did, as if its frame were the browser's.
#pragma once

#include "ui/port/port.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CWebPort;

class CWebWindow : public CPortWindow
{
public:
    CWebWindow(CWebPort* port, const PORT_WINDOW_DESC& desc, IPortWindowEvents* events);
    ~CWebWindow() override;

    void Show() override;
    void SetIcons(const ICON_IMAGE* large, const ICON_IMAGE* small) override;
    void Present(const CSurface& surface, const RECTANGLE& changed) override;
    void DescribePicture(const RECTANGLE& rect, const std::string& description) override;
    void SetButtonStates(int focus_id, int default_id) override;
    int Dpi() const override { return m_dpi; }
    void LayOut(const PORT_FONT& font, const std::vector<RECTANGLE>& control_rects) override;
    void SetSystemMenu(const std::vector<PORT_MENU_ITEM>& items) override;
    void SetEnabled(bool enabled) override;
    // A page's window is neither minimised nor maximised: the browser's own window is.
    void Minimise() override {}
    void Maximise() override {}
    void Restore() override {}
    bool IsMaximised() const override { return false; }
    // Moving and sizing are the browser window's.
    void SystemCommand(unsigned, std::intptr_t) override {}
    bool CanMoveAndSize() const override { return false; }
    bool CanRestore() const override { return false; }
    int TrackSystemMenu(int x, int y) override;

    // The page's element of the window: .quorle-window[data-quorle-window="Handle()"].
    int Handle() const { return m_handle; }

    // From the port's event loop.
    void Click(int index);
    void Focus(int index);
    IPortWindowEvents* Events() const { return m_events; }
    // The page's resolution is `dpi` now.
    void ChangeDpi(int dpi);
    // The page's viewport grew by (dx, dy) device pixels.
    void ViewportGrew(int dx, int dy);

private:
    void PlaceControls();
    void SetIconImage(std::size_t index);
    void SetClientSize(int width, int height);

    struct CONTROL
    {
        PORT_CONTROL_KIND kind;
        int id;
        RECTANGLE rect;
        const ICON_IMAGE* icon;
    };

    CWebPort* m_port;
    IPortWindowEvents* m_events;
    int m_handle;
    bool m_resizable;
    std::string m_font_family;
    std::vector<CONTROL> m_controls;
    std::vector<PORT_MENU_ITEM> m_system_menu;
    int m_dpi;
    int m_client_width;
    int m_client_height;
    // The size the user last gave the window, at the resolution of then.
    int m_chosen_width;
    int m_chosen_height;
    int m_chosen_dpi;
    int m_surface_width = 0;
    int m_surface_height = 0;
    RECTANGLE m_picture;
    std::vector<std::uint8_t> m_rgba; // the part being presented, as the canvas takes it
};

class CWebPort : public CPort
{
public:
    CWebPort();
    ~CWebPort() override;

    bool Open(std::string* error) override;
    PORT_FONT_METRICS MeasureFont(const PORT_FONT& font, const std::string& sample,
                                  std::string* warning) override;
    std::unique_ptr<CPortWindow> OpenWindow(const PORT_WINDOW_DESC& desc, IPortWindowEvents* events,
                                            std::string* error) override;
    void WaitEvents() override;
    // The framework opens its own menu on Shift+F10, the Menu key and a right click.
    bool HasNativeWindowMenu() const override { return false; }
    PORT_SYSTEM_COLORS SystemColors() const override;

    int Dpi() const { return m_dpi; }
    double Ratio() const { return m_ratio; }
    // Runs events until the open menu ends; returns its chosen item, or 0.
    int RunMenu();

private:
    friend class CWebWindow;

    // Takes and handles one queued event; false when there was none.
    bool DispatchOne();
    void ViewportChanged(int css_width, int css_height, double ratio);

    std::map<int, CWebWindow*> m_windows; // by the page's handle
    double m_ratio;
    int m_dpi;
    int m_viewport_width;
    int m_viewport_height;
    bool m_menu_open = false;
    int m_menu_chosen = 0;
};
