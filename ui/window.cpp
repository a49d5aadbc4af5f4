// Window messages, default handling, painting state and the system menu.
#include "ui/window.h"

#include "ui/icon.h"
#include "ui/port/report.h"
#include "ui/window_styles.h"

#include <algorithm>

namespace
{
// Every live window, for the paint pass between events.
std::vector<CWindow*>& LiveWindows()
{
    static std::vector<CWindow*> windows;
    return windows;
}

bool NativeWindowMenu()
{
    return CurrentPort().HasNativeWindowMenu();
}
} // namespace

CWindow::CWindow()
{
    LiveWindows().push_back(this);
}

CWindow::~CWindow()
{
    auto& windows = LiveWindows();
    windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
}

MSG_RESULT CWindow::SendMessage(unsigned message, MSG_WPARAM wparam, MSG_LPARAM lparam)
{
    return WindowProc(message, wparam, lparam);
}

MSG_RESULT CWindow::WindowProc(unsigned message, MSG_WPARAM wparam, MSG_LPARAM lparam)
{
    MSG_RESULT result = 0;
    if (DispatchMessage(message, wparam, lparam, &result))
        return result;
    return DefWindowProc(message, wparam, lparam);
}

MSG_RESULT CWindow::DefWindowProc(unsigned message, MSG_WPARAM wparam, MSG_LPARAM lparam)
{
    switch (message)
    {
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_ERASEBKGND:
    case WM_ICONERASEBKGND:
        if (CDrawContext* dc = CDrawContext::FromHandle(wparam))
            dc->FillRect(dc->ClipBox(), GetSysColor(COLOR_3DFACE));
        return 1;
    case WM_SYSCOMMAND:
        switch (wparam & 0xFFF0)
        {
        case SC_CLOSE:
            SendMessage(WM_CLOSE);
            break;
        case SC_MINIMIZE:
            if (m_port_window)
                m_port_window->Minimise();
            break;
        case SC_MAXIMIZE:
            if (m_port_window)
                m_port_window->Maximise();
            break;
        case SC_RESTORE:
            if (m_port_window)
                m_port_window->Restore();
            break;
        case SC_KEYMENU:
        case SC_MOUSEMENU:
            TrackSystemMenu(0, 0);
            break;
        default:
            // Moving, sizing and the platform's own commands, whole: a drag's details are in
            // the low bits and in lparam.
            if (m_port_window)
                m_port_window->SystemCommand(static_cast<unsigned>(wparam), lparam);
            break;
        }
        return 0;
    case WM_QUERYDRAGICON:
        return reinterpret_cast<MSG_RESULT>(m_icon_big);
    default:
        return 0;
    }
}

SCREEN_COLOR CWindow::GetSysColor(int index)
{
    const PORT_SYSTEM_COLORS colors = CurrentPort().SystemColors();
    switch (index)
    {
    case COLOR_3DFACE:
        return colors.face;
    case COLOR_BTNTEXT:
        return colors.text;
    case COLOR_HIGHLIGHT:
        return colors.highlight;
    case COLOR_WINDOWFRAME:
        return colors.frame;
    default:
        return 0;
    }
}

int CWindow::GetSystemMetrics(int index)
{
    switch (index)
    {
    case SM_CXICON:
    case SM_CYICON:
        return ICON_SIZE;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return SMALL_ICON_SIZE;
    default:
        return 0;
    }
}

void CWindow::OnPaint()
{
    // Opening and closing a paint context erases what needs it and marks it painted.
    CPaintContext dc(this);
}

void CWindow::OnSysCommand(unsigned id, MSG_LPARAM lparam)
{
    DefWindowProc(WM_SYSCOMMAND, id, lparam);
}

void CWindow::GetClientRect(RECTANGLE* rect) const
{
    *rect = m_surface.Bounds();
}

void CWindow::EnableWindow(bool enable)
{
    m_enabled = enable;
    if (m_port_window)
        m_port_window->SetEnabled(enable);
}

CPopupMenu* CWindow::GetSystemMenu(bool revert)
{
    if (revert)
    {
        BuildSystemMenu();
        return nullptr;
    }
    return m_system_menu.get();
}

const CIcon* CWindow::SetIcon(const CIcon* icon, bool big)
{
    const CIcon*& slot = big ? m_icon_big : m_icon_small;
    const CIcon* previous = slot;
    slot = icon;
    if (m_port_window)
    {
        const ICON_IMAGE* large = m_icon_big != nullptr ? m_icon_big->Large() : nullptr;
        // As on Windows, a window with only a large icon shows it shrunk in small places.
        const CIcon* small_icon = m_icon_small != nullptr ? m_icon_small : m_icon_big;
        m_port_window->SetIcons(large, small_icon != nullptr ? small_icon->Small() : nullptr);
    }
    return previous;
}

CDrawContext* CWindow::GetDC()
{
    m_contexts.push_back(std::make_unique<CWindowContext>(this));
    return m_contexts.back().get();
}

void CWindow::ReleaseDC(CDrawContext* dc)
{
    auto it = std::find_if(m_contexts.begin(), m_contexts.end(),
                           [dc](const auto& owned) { return owned.get() == dc; });
    if (it != m_contexts.end())
        m_contexts.erase(it); // the context presents as it ends
}

void CWindow::Invalidate(bool erase)
{
    m_invalid = m_surface.Bounds();
    m_erase = m_erase || erase;
}

void CWindow::BeginPaint(CDrawContext* dc)
{
    if (m_erase)
        SendMessage(m_minimised ? WM_ICONERASEBKGND : WM_ERASEBKGND, dc->GetHandle());
    // Painted from here on: what is invalidated while painting asks for another paint.
    ValidateAll();
    ++m_paint_contexts;
}

void CWindow::ValidateAll()
{
    m_invalid = {};
    m_erase = false;
}

void CWindow::PaintPendingWindows()
{
    // Copied: a paint handler may open or close windows.
    const std::vector<CWindow*> windows = LiveWindows();
    const auto alive = [](const CWindow* window)
    {
        const auto& live = LiveWindows();
        return std::find(live.begin(), live.end(), window) != live.end();
    };
    for (CWindow* window : windows)
    {
        if (!alive(window) || !window->IsWindow() || !window->NeedsPaint())
            continue;
        const unsigned opened = window->m_paint_contexts;
        window->SendMessage(WM_PAINT);
        // A handler that opened no paint context would otherwise be asked again forever.
        if (alive(window) && window->m_paint_contexts == opened)
            window->ValidateAll();
    }
}

bool CWindow::CreatePortWindow(const PORT_WINDOW_DESC& desc, unsigned style)
{
    m_style = style;
    m_surface.Resize(desc.client_width, desc.client_height, GetSysColor(COLOR_3DFACE));
    BuildSystemMenu();
    std::string error;
    m_port_window = CurrentPort().OpenWindow(desc, this, &error);
    if (!m_port_window)
    {
        ReportFailure("cannot create the window \"" + desc.caption + "\": " + error);
        m_system_menu.reset();
        m_surface.Resize(0, 0, 0);
        return false;
    }
    m_port_window->SetSystemMenu(m_system_menu ? m_system_menu->Items()
                                               : std::vector<PORT_MENU_ITEM>{});
    m_dpi = m_port_window->Dpi();
    Invalidate(true);
    return true;
}

void CWindow::DestroyPortWindow()
{
    m_contexts.clear();
    m_port_window.reset();
    m_system_menu.reset();
}

void CWindow::BuildSystemMenu()
{
    if ((m_style & WS_SYSMENU) == 0)
    {
        m_system_menu.reset();
        return;
    }
    const bool sizable = (m_style & WS_THICKFRAME) != 0;
    const bool minimise_box = (m_style & WS_MINIMIZEBOX) != 0;
    const bool maximise_box = (m_style & WS_MAXIMIZEBOX) != 0;
    auto menu = std::make_unique<CPopupMenu>();
    // A fixed-size window without minimise or maximise boxes only moves and closes.
    if (sizable || minimise_box || maximise_box)
        menu->AppendMenu(MF_STRING, SC_RESTORE, "元のサイズに戻す(&R)");
    menu->AppendMenu(MF_STRING, SC_MOVE, "移動(&M)");
    if (sizable || minimise_box || maximise_box)
    {
        menu->AppendMenu(MF_STRING, SC_SIZE, "サイズ変更(&S)");
        menu->AppendMenu(MF_STRING, SC_MINIMIZE, "最小化(&N)");
        menu->AppendMenu(MF_STRING, SC_MAXIMIZE, "最大化(&X)");
    }
    menu->AppendMenu(MF_SEPARATOR);
    menu->AppendMenu(MF_STRING, SC_CLOSE, "閉じる(&C)");
    menu->SetDefaultItem(SC_CLOSE);
    m_system_menu = std::move(menu);
    UpdateSystemMenuStates();
    m_system_menu->SetChangeHandler(
        [this]
        {
            if (m_port_window)
                m_port_window->SetSystemMenu(m_system_menu->Items());
        });
    if (m_port_window)
        m_port_window->SetSystemMenu(m_system_menu->Items());
}

void CWindow::UpdateSystemMenuStates()
{
    if (!m_system_menu)
        return;
    const bool maximised = IsZoomed();
    const bool normal = !m_minimised && !maximised;
    // Moving and sizing are the platform's to carry out, where it can.
    const bool can_move_and_size = !m_port_window || m_port_window->CanMoveAndSize();
    const bool can_restore = !m_port_window || m_port_window->CanRestore();
    m_system_menu->EnableItem(SC_RESTORE, !normal && can_restore);
    m_system_menu->EnableItem(SC_MOVE, !maximised && can_move_and_size);
    m_system_menu->EnableItem(SC_SIZE,
                              normal && (m_style & WS_THICKFRAME) != 0 && can_move_and_size);
    m_system_menu->EnableItem(SC_MINIMIZE, !m_minimised && (m_style & WS_MINIMIZEBOX) != 0);
    m_system_menu->EnableItem(SC_MAXIMIZE, !maximised && (m_style & WS_MAXIMIZEBOX) != 0);
}

void CWindow::TrackSystemMenu(int x, int y)
{
    if (!m_system_menu || !m_port_window)
        return;
    UpdateSystemMenuStates();
    const int id = m_port_window->TrackSystemMenu(x, y);
    if (id != 0)
        SendMessage(WM_SYSCOMMAND, static_cast<MSG_WPARAM>(id), 0);
}

void CWindow::OnPortResize(int client_width, int client_height)
{
    if (client_width == m_surface.Width() && client_height == m_surface.Height())
        return;
    // Contexts still held end first, while the surface they draw on is still there.
    m_contexts.clear();
    m_surface.Resize(client_width, client_height, GetSysColor(COLOR_3DFACE));
    Invalidate(true);
    SendMessage(WM_SIZE, m_minimised ? 1 : (IsZoomed() ? 2 : 0),
                static_cast<MSG_LPARAM>((client_height & 0xFFFF) << 16 | (client_width & 0xFFFF)));
    // Painted at once: while the user drags the frame, a port may be inside a size loop of
    // its own that does not come back to the modal loop until the drag ends.
    PaintPendingWindows();
}

void CWindow::OnPortMinimised(bool minimised)
{
    if (minimised == m_minimised)
        return;
    m_minimised = minimised;
    Invalidate(true);
}

void CWindow::OnPortKey(const PORT_KEY_EVENT& key)
{
    if (!m_enabled)
        return;
    const bool extra_menu_key =
        ((key.shift && key.key == KEY_F10) || key.key == KEY_MENU) && !NativeWindowMenu();
    if (key.alt && key.key == KEY_F4)
        SendMessage(WM_SYSCOMMAND, SC_CLOSE);
    else if ((key.alt && key.key == KEY_SPACE) || extra_menu_key)
        SendMessage(WM_SYSCOMMAND, SC_KEYMENU, ' ');
}

void CWindow::OnPortButtonClick(int) {}

void CWindow::OnPortFocus(int) {}

void CWindow::OnPortContextClick(int x, int y)
{
    if (m_enabled && !NativeWindowMenu())
        TrackSystemMenu(x, y);
}

void CWindow::OnPortClose()
{
    if (m_enabled)
        SendMessage(WM_SYSCOMMAND, SC_CLOSE);
}

void CWindow::OnPortSysCommand(unsigned command, std::intptr_t lparam)
{
    if (m_enabled)
        SendMessage(WM_SYSCOMMAND, command, lparam);
}

void CWindow::OnPortSystemColorsChanged()
{
    SendMessage(WM_SYSCOLORCHANGE);
    // As the system does after telling every window: all of it is drawn again in the new colours.
    Invalidate(true);
}

void CWindow::OnPortDpiChanged(int dpi)
{
    m_dpi = dpi;
    // Both resolutions, as Windows gives them; the platform places the window afterwards, so
    // there is no suggested rectangle to pass on.
    SendMessage(WM_DPICHANGED, static_cast<MSG_WPARAM>((dpi & 0xFFFF) << 16 | (dpi & 0xFFFF)), 0);
    Invalidate(true);
}

CPaintContext::CPaintContext(CWindow* window)
    : CDrawContext(&window->Surface(), window->PortWindow(), window->InvalidRect())
{
    window->BeginPaint(this);
}

CPaintContext::~CPaintContext()
{
    Present();
}

CWindowContext::CWindowContext(CWindow* window)
    : CDrawContext(&window->Surface(), window->PortWindow(), window->Surface().Bounds())
{
}

CWindowContext::~CWindowContext()
{
    Present();
}
