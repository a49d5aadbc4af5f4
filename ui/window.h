// A window: its client surface, its message handling and its system menu, over a port window.
#pragma once

#include "ui/draw_context.h"
#include "ui/message_map.h"
#include "ui/popup_menu.h"
#include "ui/port/port.h"
#include "ui/port/surface.h"

#include <memory>
#include <vector>

class CIcon;
class CWindowContext;

class CWindow : public CMessageTarget, protected IPortWindowEvents
{
public:
    CWindow();
    ~CWindow() override;
    CWindow(const CWindow&) = delete;
    CWindow& operator=(const CWindow&) = delete;

    MSG_RESULT SendMessage(unsigned message, MSG_WPARAM wparam = 0, MSG_LPARAM lparam = 0);

    // The system metrics a window's code asks for (the icon sizes); 0 for any other.
    static int GetSystemMetrics(int index);
    // The system's colour of a COLOR_ index (COLOR_3DFACE, the face under everything a window
    // does not draw itself; COLOR_BTNTEXT, COLOR_HIGHLIGHT, COLOR_WINDOWFRAME) as the port has
    // it now; 0 for any other index.
    static SCREEN_COLOR GetSysColor(int index);

    bool IsWindow() const { return m_port_window != nullptr; }
    void GetClientRect(RECTANGLE* rect) const;
    bool IsIconic() const { return m_minimised; }
    bool IsZoomed() const { return m_port_window != nullptr && m_port_window->IsMaximised(); }
    bool IsWindowEnabled() const { return m_enabled; }
    // The resolution the window's own pixel measures are scaled to, 96 being one to one:
    // a measure of n pixels at 96 DPI is MulDivRound(n, GetDpi(), 96).
    int GetDpi() const { return m_dpi; }
    void EnableWindow(bool enable);

    // The window's own menu (revert = false), or null when it has none. With revert the
    // menu goes back to the standard items and null is returned.
    CPopupMenu* GetSystemMenu(bool revert);
    // Returns the icon previously set for that size.
    const CIcon* SetIcon(const CIcon* icon, bool big);
    const CIcon* GetIcon(bool big) const { return big ? m_icon_big : m_icon_small; }

    // A context not yet released when the window is resized ends there, presenting what it
    // drew; the pointer is then no longer valid.
    CDrawContext* GetDC();
    void ReleaseDC(CDrawContext* dc);

    void Invalidate(bool erase = true);
    void ValidateAll();
    bool NeedsPaint() const { return !m_invalid.IsEmpty(); }
    const RECTANGLE& InvalidRect() const { return m_invalid; }
    // What opening a paint context does: erases what needs it (through the window's own
    // erase handling, with `dc`) and marks the window painted.
    void BeginPaint(CDrawContext* dc);
    // Sends a paint message to every window that needs one.
    static void PaintPendingWindows();

    CSurface& Surface() { return m_surface; }
    CPortWindow* PortWindow() const { return m_port_window.get(); }

protected:
    virtual MSG_RESULT WindowProc(unsigned message, MSG_WPARAM wparam, MSG_LPARAM lparam);
    virtual MSG_RESULT DefWindowProc(unsigned message, MSG_WPARAM wparam, MSG_LPARAM lparam);

    // The default handlers, for a derived class's handlers to pass on to.
    void OnPaint();
    void OnSysCommand(unsigned id, MSG_LPARAM lparam);

    // False, with the failure reported, when the platform refuses the window.
    bool CreatePortWindow(const PORT_WINDOW_DESC& desc, unsigned style);
    void DestroyPortWindow();
    void TrackSystemMenu(int x, int y);

    void OnPortResize(int client_width, int client_height) override;
    void OnPortMinimised(bool minimised) override;
    void OnPortKey(const PORT_KEY_EVENT& key) override;
    void OnPortButtonClick(int id) override;
    void OnPortFocus(int id) override;
    void OnPortContextClick(int x, int y) override;
    void OnPortClose() override;
    void OnPortSysCommand(unsigned command, std::intptr_t lparam) override;
    void OnPortSystemColorsChanged() override;
    void OnPortDpiChanged(int dpi) override;

private:
    void BuildSystemMenu();
    void UpdateSystemMenuStates();

    std::unique_ptr<CPortWindow> m_port_window;
    CSurface m_surface;
    RECTANGLE m_invalid;
    bool m_erase = false;
    unsigned m_paint_contexts = 0; // opened so far
    bool m_minimised = false;
    bool m_enabled = true;
    int m_dpi = 96;
    unsigned m_style = 0;
    std::unique_ptr<CPopupMenu> m_system_menu;
    const CIcon* m_icon_big = nullptr;
    const CIcon* m_icon_small = nullptr;
    std::vector<std::unique_ptr<CWindowContext>> m_contexts;
};

// For a paint message: clipped to the part of the client area that needs painting, which
// it erases first when asked to; opening it marks the window painted.
class CPaintContext : public CDrawContext
{
public:
    explicit CPaintContext(CWindow* window);
    ~CPaintContext();
};

// Covers the whole client area; taken with CWindow::GetDC and given back with ReleaseDC.
class CWindowContext : public CDrawContext
{
public:
    explicit CWindowContext(CWindow* window);
    ~CWindowContext();
};
