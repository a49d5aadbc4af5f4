// A Win32 window for the framework: creation, controls, raw events, the system menu and painting.
#include "ui/win32/win32_window.h"

#include "ui/win32/win32_icon.h"
#include "ui/win32/win32_keys.h"
#include "ui/win32/win32_port.h"
#include "ui/win32/win32_text.h"

#include <algorithm>
#include <cstring>

namespace
{
// The BUTTON class's own procedure, the same for every button of the process.
WNDPROC g_button_proc = nullptr;

// System commands are 0xF000 and up; an application's own items lie below.
constexpr UINT FIRST_SYSTEM_COMMAND = 0xF000;

CWin32Window* FromHandle(HWND hwnd)
{
    return reinterpret_cast<CWin32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

// Appends `item` to `menu` with its state, and makes it the default if it is one.
void AppendItem(HMENU menu, const PORT_MENU_ITEM& item)
{
    if (item.separator)
    {
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        return;
    }
    AppendMenuW(menu, MF_STRING | (item.enabled ? MF_ENABLED : MF_GRAYED),
                static_cast<UINT_PTR>(item.id), Widen(item.text).c_str());
    if (item.is_default)
        SetMenuDefaultItem(menu, static_cast<UINT>(item.id), FALSE);
}

RECT ToRect(const RECTANGLE& r)
{
    return RECT{r.left, r.top, r.right, r.bottom};
}

WINDOW_DPI_QUERY g_window_dpi_query = nullptr;

// The window's own resolution where the system has one per window (Windows 10 1607 and
// later, for a program that declares itself aware of it), else the screen's.
int WindowDpi(HWND hwnd)
{
    // Looked up rather than linked, so that the program still starts where it is missing;
    // through the generic function type, which any other converts to without a warning.
    static const auto get_dpi_for_window =
        reinterpret_cast<WINDOW_DPI_QUERY>(reinterpret_cast<void (*)()>(
            GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    const WINDOW_DPI_QUERY query =
        g_window_dpi_query != nullptr ? g_window_dpi_query : get_dpi_for_window;
    const UINT dpi = query != nullptr ? query(hwnd) : 0;
    return dpi != 0 ? static_cast<int>(dpi) : CWin32Port::ScreenDpi();
}

void ReplaceIcon(HICON* slot, HICON icon)
{
    if (*slot != nullptr)
        DestroyIcon(*slot);
    *slot = icon;
}
} // namespace

void SetWindowDpiQuery(WINDOW_DPI_QUERY query)
{
    g_window_dpi_query = query;
}

CWin32Window::CWin32Window(CWin32Port* port, const PORT_WINDOW_DESC& desc,
                           IPortWindowEvents* events)
    : m_port(port), m_events(events)
{
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    DWORD ex_style = 0;
    if (desc.resizable)
        style |= WS_THICKFRAME;
    else
        ex_style |= WS_EX_DLGMODALFRAME;
    if (desc.minimisable)
        style |= WS_MINIMIZEBOX;
    if (desc.maximisable)
        style |= WS_MAXIMIZEBOX;
    if (desc.show_in_taskbar)
        ex_style |= WS_EX_APPWINDOW;

    HWND owner = desc.owner != nullptr ? static_cast<CWin32Window*>(desc.owner)->Handle() : nullptr;
    const std::wstring caption = Widen(desc.caption);
    m_hwnd = CreateWindowExW(ex_style, WIN32_WINDOW_CLASS, caption.c_str(), style, 0, 0, 0, 0,
                             owner, nullptr, GetModuleHandleW(nullptr), this);
    if (m_hwnd == nullptr)
    {
        m_error = "CreateWindowExW failed (error " + std::to_string(GetLastError()) + ")";
        return;
    }
    m_dpi = WindowDpi(m_hwnd);
    PlaceWindow(desc, style, ex_style);
    if (!CreateControls(desc, port->Font(desc.font)))
        return;
    m_reporting = true;
}

CWin32Window::~CWin32Window()
{
    m_reporting = false;
    if (m_hwnd != nullptr)
    {
        SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, 0);
        DestroyWindow(m_hwnd); // and its controls
    }
    for (CONTROL& control : m_controls)
        if (control.icon != nullptr)
            DestroyIcon(control.icon);
    ResizeBitmap(0, 0);
    if (m_bitmap_dc != nullptr)
        DeleteDC(m_bitmap_dc);
    ReplaceIcon(&m_large_icon, nullptr);
    ReplaceIcon(&m_small_icon, nullptr);
    if (m_control_brush != nullptr)
        DeleteObject(m_control_brush);
}

void CWin32Window::PlaceWindow(const PORT_WINDOW_DESC& desc, DWORD style, DWORD ex_style)
{
    // The template's size is the client area; the frame goes around it.
    RECT frame{0, 0, desc.client_width, desc.client_height};
    AdjustWindowRectEx(&frame, style, FALSE, ex_style);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;

    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // A dialog at (0, 0) without an owner opens at the top left of the desktop; an owned one
    // is centred over its owner, and both are kept on the screen.
    int x = work.left;
    int y = work.top;
    HWND owner = GetWindow(m_hwnd, GW_OWNER);
    RECT owner_rect{};
    if (owner != nullptr && GetWindowRect(owner, &owner_rect))
    {
        x = owner_rect.left + ((owner_rect.right - owner_rect.left) - width) / 2;
        y = owner_rect.top + ((owner_rect.bottom - owner_rect.top) - height) / 2;
    }
    x = std::max<int>(work.left, std::min<int>(x, work.right - width));
    y = std::max<int>(work.top, std::min<int>(y, work.bottom - height));
    SetWindowPos(m_hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

bool CWin32Window::CreateControls(const PORT_WINDOW_DESC& desc, HFONT font)
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    for (const PORT_CONTROL& control : desc.controls)
    {
        CONTROL created;
        created.id = control.id;
        created.kind = control.kind;
        const wchar_t* window_class = L"STATIC";
        DWORD style = WS_CHILD | WS_VISIBLE;
        switch (control.kind)
        {
        case CONTROL_PUSH_BUTTON:
            window_class = L"BUTTON";
            style |= BS_PUSHBUTTON;
            break;
        case CONTROL_TEXT:
            style |= SS_LEFT | (control.no_prefix ? SS_NOPREFIX : 0);
            break;
        case CONTROL_ICON:
            style |= SS_ICON;
            break;
        }
        const std::wstring text = control.kind == CONTROL_ICON ? L"" : Widen(control.text);
        const RECTANGLE& r = control.rect;
        // Id -1 (never addressed) is 0xFFFF as a child id, as in a dialog template.
        auto* child_id = reinterpret_cast<HMENU>(static_cast<UINT_PTR>(control.id & 0xFFFF));
        created.hwnd = CreateWindowExW(0, window_class, text.c_str(), style, r.left, r.top,
                                       r.Width(), r.Height(), m_hwnd, child_id, instance, nullptr);
        // A dialog short of a control would be half there: the window counts as refused.
        if (created.hwnd == nullptr)
        {
            m_error = "CreateWindowExW failed for control " + std::to_string(control.id) +
                      " (error " + std::to_string(GetLastError()) + ")";
            return false;
        }
        SendMessageW(created.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        if (control.kind == CONTROL_PUSH_BUTTON)
        {
            WNDPROC previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
                created.hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ButtonProc)));
            if (g_button_proc == nullptr)
                g_button_proc = previous;
        }
        if (control.kind == CONTROL_ICON && control.icon != nullptr)
        {
            created.image = control.icon;
            created.icon = CreateIconFromImage(*control.icon, r.Width(), r.Height());
            SendMessageW(created.hwnd, STM_SETICON, reinterpret_cast<WPARAM>(created.icon), 0);
        }
        m_controls.push_back(created);
    }
    return true;
}

void CWin32Window::Show()
{
    // As the dialog manager starts a dialog: its focus cue and mnemonic underlines hidden or
    // shown as the system's keyboard-cues setting has them.
    SendMessageW(m_hwnd, WM_CHANGEUISTATE, MAKEWPARAM(UIS_INITIALIZE, 0), 0);
    ShowWindow(m_hwnd, SW_SHOW);
    UpdateWindow(m_hwnd);
}

void CWin32Window::SetIcons(const ICON_IMAGE* large, const ICON_IMAGE* small)
{
    HICON large_icon = large != nullptr ? CreateIconFromImage(*large) : nullptr;
    HICON small_icon = small != nullptr ? CreateIconFromImage(*small) : nullptr;
    SendMessageW(m_hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(large_icon));
    SendMessageW(m_hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small_icon));
    // The window no longer uses the old ones once the new ones are set.
    ReplaceIcon(&m_large_icon, large_icon);
    ReplaceIcon(&m_small_icon, small_icon);
}

void CWin32Window::ResizeBitmap(int width, int height)
{
    if (m_bitmap != nullptr)
    {
        SelectObject(m_bitmap_dc, m_old_bitmap);
        DeleteObject(m_bitmap);
        m_bitmap = nullptr;
        m_bits = nullptr;
    }
    m_bitmap_width = 0;
    m_bitmap_height = 0;
    if (width <= 0 || height <= 0)
        return;
    if (m_bitmap_dc == nullptr)
        m_bitmap_dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top-down, as the surface's rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    m_bitmap = CreateDIBSection(m_bitmap_dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (m_bitmap == nullptr)
        return;
    m_old_bitmap = SelectObject(m_bitmap_dc, m_bitmap);
    m_bits = static_cast<std::uint32_t*>(bits);
    m_bitmap_width = width;
    m_bitmap_height = height;
}

void CWin32Window::CopyToBitmap(const CSurface& surface, const RECTANGLE& area)
{
    // A surface pixel is a 32-bit DIB's: rows copy as they are.
    const std::size_t bytes = static_cast<std::size_t>(area.Width()) * sizeof(SURFACE_PIXEL);
    for (int y = area.top; y < area.bottom; ++y)
        std::memcpy(m_bits + static_cast<std::size_t>(y) * m_bitmap_width + area.left,
                    surface.Row(y) + area.left, bytes);
}

void CWin32Window::Present(const CSurface& surface, const RECTANGLE& changed)
{
    RECTANGLE area = Intersect(changed, surface.Bounds());
    if (surface.Width() != m_bitmap_width || surface.Height() != m_bitmap_height)
    {
        // A new bitmap starts empty: it takes the whole surface, not just the change.
        ResizeBitmap(surface.Width(), surface.Height());
        area = surface.Bounds();
    }
    if (m_bits == nullptr || area.IsEmpty())
        return;
    // GDI may still be reading the bitmap for an earlier BitBlt.
    GdiFlush();
    CopyToBitmap(surface, area);
    const RECT rect = ToRect(area);
    InvalidateRect(m_hwnd, &rect, FALSE);
}

void CWin32Window::Paint()
{
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(m_hwnd, &paint);
    const RECT& r = paint.rcPaint;
    const int right = std::min<int>(r.right, m_bitmap_width);
    const int bottom = std::min<int>(r.bottom, m_bitmap_height);
    if (m_bitmap != nullptr && right > r.left && bottom > r.top)
        BitBlt(dc, r.left, r.top, right - r.left, bottom - r.top, m_bitmap_dc, r.left, r.top,
               SRCCOPY);
    // Until the framework presents the new size, the part beyond the bitmap shows the face.
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    if (r.right > right)
    {
        const RECT beyond{std::max<int>(r.left, right), r.top, r.right, r.bottom};
        FillRect(dc, &beyond, face);
    }
    if (r.bottom > bottom)
    {
        const RECT beyond{r.left, std::max<int>(r.top, bottom), std::min<int>(r.right, right),
                          r.bottom};
        FillRect(dc, &beyond, face);
    }
    EndPaint(m_hwnd, &paint);
}

HBRUSH CWin32Window::ControlBrush(HWND control, HDC dc)
{
    // A text or icon control stands on whatever the framework drew under its top-left pixel.
    COLORREF color = GetSysColor(COLOR_BTNFACE);
    RECT rect{};
    if (GetWindowRect(control, &rect))
    {
        POINT corner{rect.left, rect.top};
        ScreenToClient(m_hwnd, &corner);
        if (m_bits != nullptr && corner.x >= 0 && corner.y >= 0 && corner.x < m_bitmap_width &&
            corner.y < m_bitmap_height)
            color = FromSurfacePixel(
                m_bits[static_cast<std::size_t>(corner.y) * m_bitmap_width + corner.x]);
    }
    if (m_control_brush == nullptr || m_control_brush_color != color)
    {
        if (m_control_brush != nullptr)
            DeleteObject(m_control_brush);
        m_control_brush = CreateSolidBrush(color);
        m_control_brush_color = color;
    }
    SetBkColor(dc, color);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    return m_control_brush;
}

void CWin32Window::SetButtonStates(int focus_id, int default_id)
{
    m_focus_id = focus_id;
    for (const CONTROL& control : m_controls)
        if (control.kind == CONTROL_PUSH_BUTTON)
            SendMessageW(control.hwnd, BM_SETSTYLE,
                         control.id == default_id ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
    ApplyFocus();
}

void CWin32Window::LayOut(const PORT_FONT& font, const std::vector<RECTANGLE>& control_rects)
{
    HFONT handle = m_port->Font(font);
    for (std::size_t i = 0; i < m_controls.size() && i < control_rects.size(); ++i)
    {
        CONTROL& control = m_controls[i];
        const RECTANGLE& r = control_rects[i];
        SendMessageW(control.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(handle), FALSE);
        MoveWindow(control.hwnd, r.left, r.top, r.Width(), r.Height(), TRUE);
        if (control.image != nullptr)
        {
            HICON icon = CreateIconFromImage(*control.image, r.Width(), r.Height());
            SendMessageW(control.hwnd, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
            ReplaceIcon(&control.icon, icon);
        }
    }
}

// The picture is part of the client area, which the system's accessibility reads as a whole.
void CWin32Window::DescribePicture(const RECTANGLE&, const std::string&) {}

void CWin32Window::ApplyFocus()
{
    // Taking the focus would activate the window; an inactive one gets it when activated.
    if (GetActiveWindow() != m_hwnd)
        return;
    HWND target = m_hwnd;
    for (const CONTROL& control : m_controls)
        if (control.kind == CONTROL_PUSH_BUTTON && control.id == m_focus_id)
            target = control.hwnd;
    if (GetFocus() != target)
        SetFocus(target);
}

// Wine's standard menu also has "About Wine", whose mnemonic A would take the key of the
// window's own About item: the system items the framework did not ask for go.
void CWin32Window::RemoveUnaskedSystemItems(HMENU menu, const std::vector<PORT_MENU_ITEM>& items)
{
    auto asked = [&](UINT id)
    {
        return std::any_of(items.begin(), items.end(),
                           [id](const PORT_MENU_ITEM& item)
                           { return !item.separator && static_cast<UINT>(item.id) == id; });
    };
    for (int i = GetMenuItemCount(menu) - 1; i >= 0; --i)
    {
        const UINT id = GetMenuItemID(menu, i);
        if (id != static_cast<UINT>(-1) && id >= FIRST_SYSTEM_COMMAND && !asked(id))
            DeleteMenu(menu, static_cast<UINT>(i), MF_BYPOSITION);
    }
    // No separator is left first, last, or next to another.
    bool previous_separator = true;
    for (int i = 0; i < GetMenuItemCount(menu);)
    {
        const bool separator =
            (GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR) != 0;
        const bool last = i == GetMenuItemCount(menu) - 1;
        if (separator && (previous_separator || last))
        {
            DeleteMenu(menu, static_cast<UINT>(i), MF_BYPOSITION);
            continue;
        }
        previous_separator = separator;
        ++i;
    }
}

void CWin32Window::SetSystemMenu(const std::vector<PORT_MENU_ITEM>& items)
{
    // Back to the system's standard menu, then the window's own items after it.
    GetSystemMenu(m_hwnd, TRUE);
    HMENU menu = GetSystemMenu(m_hwnd, FALSE);
    if (menu == nullptr)
        return;
    std::size_t own = 0;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (!items[i].separator && static_cast<UINT>(items[i].id) >= FIRST_SYSTEM_COMMAND)
            own = i + 1;
    RemoveUnaskedSystemItems(menu, items);
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        const PORT_MENU_ITEM& item = items[i];
        if (i >= own)
        {
            AppendItem(menu, item);
            continue;
        }
        // The system's own items are there already.
        if (item.separator)
            continue;
        EnableMenuItem(menu, static_cast<UINT>(item.id),
                       MF_BYCOMMAND | (item.enabled ? MF_ENABLED : MF_GRAYED));
        if (item.is_default)
            SetMenuDefaultItem(menu, static_cast<UINT>(item.id), FALSE);
    }
}

// The window's own menu, which SetSystemMenu keeps as the framework has it.
int CWin32Window::TrackSystemMenu(int x, int y)
{
    HMENU menu = GetSystemMenu(m_hwnd, FALSE);
    if (menu == nullptr)
        return 0;
    POINT at{x, y};
    ClientToScreen(m_hwnd, &at);
    // A menu only closes on a click elsewhere when its owner is the foreground window.
    SetForegroundWindow(m_hwnd);
    const int chosen = static_cast<int>(TrackPopupMenuEx(
        menu, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, at.x, at.y, m_hwnd,
        nullptr));
    // Documented for popup menus: a message afterwards makes the next menu work the same.
    PostMessageW(m_hwnd, WM_NULL, 0, 0);
    return chosen;
}

void CWin32Window::SetEnabled(bool enabled)
{
    EnableWindow(m_hwnd, enabled ? TRUE : FALSE);
}

void CWin32Window::Minimise()
{
    ShowWindow(m_hwnd, SW_MINIMIZE);
}

void CWin32Window::Maximise()
{
    ShowWindow(m_hwnd, SW_MAXIMIZE);
}

void CWin32Window::Restore()
{
    ShowWindow(m_hwnd, SW_RESTORE);
}

bool CWin32Window::IsMaximised() const
{
    return IsZoomed(m_hwnd) != FALSE;
}

// The framework has already decided on these: the system's own handling carries them out,
// a caption or border drag included.
void CWin32Window::SystemCommand(unsigned command, std::intptr_t lparam)
{
    DefWindowProcW(m_hwnd, WM_SYSCOMMAND, command, static_cast<LPARAM>(lparam));
}

// As the dialog manager does for a key: the focus cue shows once the keyboard moves the
// focus, the mnemonic underlines once Alt is pressed; a mnemonic shows both. The window passes
// the change on to its controls, which draw by it.
void CWin32Window::ShowKeyboardCues(UINT message, WPARAM wparam)
{
    WORD cues = 0;
    if (message == WM_KEYDOWN && (wparam == VK_TAB || wparam == VK_LEFT || wparam == VK_RIGHT ||
                                  wparam == VK_UP || wparam == VK_DOWN))
        cues = UISF_HIDEFOCUS;
    else if (message == WM_SYSKEYDOWN && wparam == VK_MENU)
        cues = UISF_HIDEACCEL;
    else if (message == WM_SYSCHAR)
        cues = UISF_HIDEFOCUS | UISF_HIDEACCEL;
    const auto hidden = static_cast<WORD>(SendMessageW(m_hwnd, WM_QUERYUISTATE, 0, 0));
    if ((hidden & cues) != 0)
        SendMessageW(m_hwnd, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, hidden & cues), 0);
}

void CWin32Window::HandleKey(UINT message, WPARAM wparam)
{
    ShowKeyboardCues(message, wparam);
    PORT_KEY_EVENT key;
    const bool reported = message == WM_KEYDOWN || message == WM_SYSKEYDOWN
                              ? TranslateKeyDown(wparam, &key)
                              : TranslateCharacter(wparam, &m_pending_high, &key);
    // With no focus the system sends keys to the active window even while it is disabled.
    if (reported && m_reporting && IsWindowEnabled(m_hwnd))
        m_events->OnPortKey(key);
}

LRESULT CALLBACK CWin32Window::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_NCCREATE)
    {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
        auto* window = static_cast<CWin32Window*>(create->lpCreateParams);
        window->m_hwnd = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
    }
    CWin32Window* window = FromHandle(hwnd);
    if (window == nullptr)
        return DefWindowProcW(hwnd, message, wparam, lparam);
    return window->HandleMessage(message, wparam, lparam);
}

LRESULT CALLBACK CWin32Window::ButtonProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message)
    {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_CHAR:
    case WM_SYSCHAR:
    case WM_KEYUP:
    case WM_SYSKEYUP:
        return SendMessageW(GetParent(hwnd), message, wparam, lparam);
    case WM_LBUTTONUP:
    {
        // The button took the focus when pressed. After a press that ended elsewhere, which
        // clicked nothing, the focus goes back to the button the framework has it on.
        const LRESULT result = CallWindowProcW(g_button_proc, hwnd, message, wparam, lparam);
        if (CWin32Window* window = FromHandle(GetParent(hwnd)))
            window->ApplyFocus();
        return result;
    }
    default:
        return CallWindowProcW(g_button_proc, hwnd, message, wparam, lparam);
    }
}

LRESULT CWin32Window::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message)
    {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_ERASEBKGND:
        return 1; // WM_PAINT covers every pixel
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        return reinterpret_cast<LRESULT>(
            ControlBrush(reinterpret_cast<HWND>(lparam), reinterpret_cast<HDC>(wparam)));
    case WM_SIZE:
        if (!m_reporting)
            break;
        if (wparam == SIZE_MINIMIZED)
        {
            m_minimised = true;
            m_events->OnPortMinimised(true);
        }
        else
        {
            if (m_minimised)
            {
                m_minimised = false;
                m_events->OnPortMinimised(false);
            }
            m_events->OnPortResize(LOWORD(lparam), HIWORD(lparam));
        }
        // The system sends WM_SIZE from inside GetMessage, which then goes on waiting for a
        // posted message: this one lets the framework's loop paint the new size at once.
        PostMessageW(m_hwnd, WM_NULL, 0, 0);
        return 0;
    case WM_SETFOCUS:
        ApplyFocus();
        return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_CHAR:
    case WM_SYSCHAR:
        HandleKey(message, wparam);
        return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        // Not to the default handling either: a released Alt or F10 would enter menu mode.
        return 0;
    case WM_COMMAND:
        if (lparam != 0 && HIWORD(wparam) == BN_CLICKED && m_reporting)
            m_events->OnPortButtonClick(static_cast<short>(LOWORD(wparam)));
        return 0;
    case WM_RBUTTONUP:
        if (m_reporting)
            m_events->OnPortContextClick(static_cast<short>(LOWORD(lparam)),
                                         static_cast<short>(HIWORD(lparam)));
        return 0;
    case WM_SYSCOMMAND:
        if (m_reporting)
            m_events->OnPortSysCommand(static_cast<unsigned>(wparam), lparam);
        return 0;
    case WM_CLOSE:
        if (m_reporting)
            m_events->OnPortClose();
        return 0;
    case WM_QUERYDRAGICON:
        return reinterpret_cast<LRESULT>(m_large_icon);
    case WM_SYSCOLORCHANGE:
        if (m_reporting)
            m_events->OnPortSystemColorsChanged();
        return 0;
    case WM_DPICHANGED:
    {
        // Laid out for the new resolution first, then sized: the resize paints at it.
        m_dpi = HIWORD(wparam);
        if (m_reporting)
            m_events->OnPortDpiChanged(m_dpi);
        const RECT* suggested = reinterpret_cast<const RECT*>(lparam);
        SetWindowPos(m_hwnd, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcW(m_hwnd, message, wparam, lparam);
}
