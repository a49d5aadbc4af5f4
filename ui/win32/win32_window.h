// A framework window as a real Win32 window: BUTTON and STATIC children, the system menu, and
// the client surface shown through a DIB section.
#pragma once

#include "ui/win32/win32_api.h"

#include "ui/port/port.h"

#include <cstdint>
#include <string>
#include <vector>

class CWin32Port;

// Where a window's own resolution comes from: GetDpiForWindow, or a stand-in a test sets (Wine
// gives every window the system's); null gives the system's back.
using WINDOW_DPI_QUERY = UINT(WINAPI*)(HWND);
void SetWindowDpiQuery(WINDOW_DPI_QUERY query);

class CWin32Window : public CPortWindow
{
public:
    CWin32Window(CWin32Port* port, const PORT_WINDOW_DESC& desc, IPortWindowEvents* events);
    ~CWin32Window() override;
    CWin32Window(const CWin32Window&) = delete;
    CWin32Window& operator=(const CWin32Window&) = delete;

    HWND Handle() const { return m_hwnd; }
    // Empty once the window and all its controls exist; else what the system refused.
    const std::string& Error() const { return m_error; }

    // The window procedure of the port's window class.
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

    // CPortWindow
    void Show() override;
    void SetIcons(const ICON_IMAGE* large, const ICON_IMAGE* small) override;
    void Present(const CSurface& surface, const RECTANGLE& changed) override;
    void DescribePicture(const RECTANGLE& rect, const std::string& description) override;
    void SetButtonStates(int focus_id, int default_id) override;
    int Dpi() const override { return m_dpi; }
    void LayOut(const PORT_FONT& font, const std::vector<RECTANGLE>& control_rects) override;
    void SetSystemMenu(const std::vector<PORT_MENU_ITEM>& items) override;
    void SetEnabled(bool enabled) override;
    void Minimise() override;
    void Maximise() override;
    void Restore() override;
    bool IsMaximised() const override;
    void SystemCommand(unsigned command, std::intptr_t lparam) override;
    // The system moves and sizes every window.
    bool CanMoveAndSize() const override { return true; }
    // And restores every window it minimised or maximised.
    bool CanRestore() const override { return true; }
    int TrackSystemMenu(int x, int y) override;

private:
    struct CONTROL
    {
        int id = 0;
        PORT_CONTROL_KIND kind = CONTROL_TEXT;
        HWND hwnd = nullptr;
        HICON icon = nullptr;              // owned, for CONTROL_ICON
        const ICON_IMAGE* image = nullptr; // what `icon` is drawn from
    };

    // Keys typed while a button has the focus reach the dialog, which decides what they do.
    static LRESULT CALLBACK ButtonProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

    LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam);
    void ShowKeyboardCues(UINT message, WPARAM wparam);
    void HandleKey(UINT message, WPARAM wparam);
    bool CreateControls(const PORT_WINDOW_DESC& desc, HFONT font);
    void PlaceWindow(const PORT_WINDOW_DESC& desc, DWORD style, DWORD ex_style);
    void ApplyFocus();
    void ResizeBitmap(int width, int height);
    void CopyToBitmap(const CSurface& surface, const RECTANGLE& area);
    void Paint();
    HBRUSH ControlBrush(HWND control, HDC dc);
    static void RemoveUnaskedSystemItems(HMENU menu, const std::vector<PORT_MENU_ITEM>& items);

    CWin32Port* m_port;
    IPortWindowEvents* m_events;
    HWND m_hwnd = nullptr;
    int m_dpi = 96;
    bool m_reporting = false; // events go to the framework once construction is done
    std::string m_error;
    bool m_minimised = false;
    std::vector<CONTROL> m_controls;
    int m_focus_id = 0;
    wchar_t m_pending_high = 0;

    // The client surface as the screen shows it: its rows, top to bottom.
    HDC m_bitmap_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old_bitmap = nullptr;
    std::uint32_t* m_bits = nullptr;
    int m_bitmap_width = 0;
    int m_bitmap_height = 0;

    HICON m_large_icon = nullptr;
    HICON m_small_icon = nullptr;
    HBRUSH m_control_brush = nullptr;
    COLORREF m_control_brush_color = 0;
};
