// The Win32 port's driver: the user's input through SendInput, which the system routes as it
// routes a real mouse and keyboard, and the screen read back through GDI.
#include "ui/win32/win32_api.h"

#include "tests/ui/port_contract/port_driver.h"

#include "ui/win32/win32_factory.h"
#include "ui/win32/win32_port.h"
#include "ui/win32/win32_window.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace
{
// A menu appears within milliseconds; this covers a heavily loaded machine.
constexpr auto MENU_DEADLINE = std::chrono::seconds(30);

HWND HandleOf(CPortWindow* window)
{
    return static_cast<CWin32Window*>(window)->Handle();
}

POINT ScreenPoint(CPortWindow* window, int x, int y)
{
    POINT point{x, y};
    ClientToScreen(HandleOf(window), &point);
    return point;
}

INPUT MouseInput(POINT at, DWORD flags)
{
    // Absolute coordinates run from 0 to 65535 across the primary screen.
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = static_cast<LONG>((at.x * 65536 + width / 2) / width);
    input.mi.dy = static_cast<LONG>((at.y * 65536 + height / 2) / height);
    input.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | flags;
    return input;
}

INPUT KeyInput(WORD virtual_key, bool release)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtual_key;
    input.ki.dwFlags = release ? KEYEVENTF_KEYUP : 0;
    return input;
}

void Send(std::vector<INPUT> inputs)
{
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

void Type(WORD virtual_key, const PORT_KEY_EVENT& key = {})
{
    std::vector<INPUT> inputs;
    for (const KEY_STROKE& stroke : KeyStrokes(key, virtual_key, {VK_SHIFT, VK_CONTROL, VK_MENU}))
        inputs.push_back(KeyInput(static_cast<WORD>(stroke.key), !stroke.down));
    Send(inputs);
}

WORD VirtualKeyOf(char32_t character)
{
    return static_cast<WORD>(VkKeyScanW(static_cast<wchar_t>(character)) & 0xFF);
}

// Each call refuses the next window this thread creates.
HHOOK g_refusal = nullptr;

LRESULT CALLBACK RefuseCreation(int code, WPARAM wparam, LPARAM lparam)
{
    if (code == HCBT_CREATEWND && g_refusal != nullptr)
    {
        UnhookWindowsHookEx(g_refusal);
        g_refusal = nullptr;
        return 1;
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

BOOL CALLBACK CountWindow(HWND, LPARAM count)
{
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

BOOL CALLBACK CountPortWindow(HWND hwnd, LPARAM count)
{
    wchar_t name[64] = {};
    GetClassNameW(hwnd, name, 64);
    if (std::wstring(name) == WIN32_WINDOW_CLASS)
    {
        CountWindow(hwnd, count);
        EnumChildWindows(hwnd, CountWindow, count);
    }
    return TRUE;
}

class CWin32Driver : public CPortDriver
{
public:
    DRIVER_START Start(std::string* message) override
    {
        m_port = CreateWin32Port();
        return m_port->Open(message) ? DRIVER_START::READY : DRIVER_START::FAILED;
    }
    CPort& Port() override { return *m_port; }

    bool Pump() override
    {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        Flush();
        return true;
    }
    // SendInput has queued its messages by the time it returns: dispatching what is queued,
    // the paint messages last, handles all of it.
    void Flush() override
    {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE))
            m_port->WaitEvents();
    }

    bool IsShown(CPortWindow* window) override
    {
        return IsWindowVisible(HandleOf(window)) && !IsIconic(HandleOf(window));
    }
    // The port's windows on this thread, with their controls.
    int NativeWindowCount() override
    {
        int count = 0;
        EnumThreadWindows(GetCurrentThreadId(), CountPortWindow, reinterpret_cast<LPARAM>(&count));
        return count;
    }
    CLIENT_SIZE ClientSize(CPortWindow* window) override
    {
        RECT client{};
        GetClientRect(HandleOf(window), &client);
        return {client.right, client.bottom};
    }
    std::optional<RECTANGLE> ControlRect(CPortWindow* window, const PORT_CONTROL& control) override
    {
        HWND child = GetDlgItem(HandleOf(window), control.id & 0xFFFF);
        RECT rect{};
        if (child == nullptr || !GetWindowRect(child, &rect))
            return std::nullopt;
        MapWindowPoints(nullptr, HandleOf(window), reinterpret_cast<POINT*>(&rect), 2);
        return RECTANGLE{rect.left, rect.top, rect.right, rect.bottom};
    }
    // The system shows the default button by its style and the focus where the keyboard is.
    BUTTON_LOOK ButtonLook(CPortWindow* window, const PORT_CONTROL& button) override
    {
        HWND child = GetDlgItem(HandleOf(window), button.id);
        return {child != nullptr && GetFocus() == child,
                child != nullptr && (GetWindowLongW(child, GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON};
    }
    bool DrawsControls() const override { return true; }
    CSurface Capture(CPortWindow* window) override
    {
        const CLIENT_SIZE size = ClientSize(window);
        CSurface capture;
        if (size.width <= 0 || size.height <= 0)
            return capture;
        HDC window_dc = GetDC(HandleOf(window));
        HDC memory_dc = CreateCompatibleDC(window_dc);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = size.width;
        info.bmiHeader.biHeight = -size.height; // top-down
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(memory_dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = SelectObject(memory_dc, bitmap);
        BitBlt(memory_dc, 0, 0, size.width, size.height, window_dc, 0, 0, SRCCOPY);
        GdiFlush();
        capture.Resize(size.width, size.height, 0);
        const auto* pixels = static_cast<const std::uint32_t*>(bits);
        // BGRX: 0x00RRGGBB, as a surface holds its pixels.
        std::copy(pixels, pixels + static_cast<std::size_t>(size.width) * size.height,
                  capture.Pixels());
        SelectObject(memory_dc, old);
        DeleteObject(bitmap);
        DeleteDC(memory_dc);
        ReleaseDC(HandleOf(window), window_dc);
        return capture;
    }
    // The frame's edges go beyond the work area; the caption stays on it.
    CLIENT_SIZE MaximisedClientSize(CPortWindow* window) override
    {
        HWND hwnd = HandleOf(window);
        RECT work{};
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        RECT frame{0, 0, 0, 0};
        AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)), FALSE,
                           static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE)));
        const int caption = -frame.top - frame.bottom;
        return {work.right - work.left, work.bottom - work.top - caption};
    }

    void Activate(CPortWindow* window) override
    {
        SetForegroundWindow(HandleOf(window));
        Flush();
    }
    void Click(CPortWindow* window, int x, int y, MOUSE_BUTTON button) override
    {
        const POINT at = ScreenPoint(window, x, y);
        const bool left = button == MOUSE_BUTTON::LEFT;
        Send({MouseInput(at, 0),
              MouseInput(at, left ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_RIGHTDOWN),
              MouseInput(at, left ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_RIGHTUP)});
    }
    void Drag(CPortWindow* window, int from_x, int from_y, int to_x, int to_y) override
    {
        const POINT from = ScreenPoint(window, from_x, from_y);
        const POINT to = ScreenPoint(window, to_x, to_y);
        Send({MouseInput(from, 0), MouseInput(from, MOUSEEVENTF_LEFTDOWN), MouseInput(to, 0),
              MouseInput(to, MOUSEEVENTF_LEFTUP)});
    }
    void PressKey(CPortWindow*, const PORT_KEY_EVENT& key) override
    {
        const WORD virtual_key = key.key == KEY_ENTER    ? VK_RETURN
                                 : key.key == KEY_ESCAPE ? VK_ESCAPE
                                                         : VirtualKeyOf(key.character);
        Type(virtual_key, key);
    }
    // The close request every way of closing from outside the window's own menu ends as
    // (the taskbar's, another program's); the close box is a system command, and the port
    // reports those as they come (tests/ui/win32).
    void Close(CPortWindow* window) override { PostMessageW(HandleOf(window), WM_CLOSE, 0, 0); }
    void ResizeFrame(CPortWindow* window, int client_width, int client_height) override
    {
        HWND hwnd = HandleOf(window);
        RECT frame{0, 0, client_width, client_height};
        AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)), FALSE,
                           static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE)));
        SetWindowPos(hwnd, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // As the title bar's buttons have the system do it.
    void Minimise(CPortWindow* window) override { ShowWindow(HandleOf(window), SW_MINIMIZE); }
    void Maximise(CPortWindow* window) override { ShowWindow(HandleOf(window), SW_MAXIMIZE); }
    void Restore(CPortWindow* window) override { ShowWindow(HandleOf(window), SW_RESTORE); }
    // The menu runs its own loop on this thread; another thread waits for its window and
    // types the picks, which the system hands to the menu.
    MENU_RUN RunMenu(CPortWindow* window, const std::vector<PORT_MENU_ITEM>& items,
                     const std::vector<int>& picks, const std::function<int()>& track) override
    {
        std::vector<WORD> keys;
        for (char32_t key : MenuKeys(items, picks))
            keys.push_back(key != 0 ? VirtualKeyOf(key) : VK_ESCAPE);
        MENU_RUN run;
        std::atomic<bool> done{false};
        RECT where{};
        std::thread user(
            [&]
            {
                const auto deadline = std::chrono::steady_clock::now() + MENU_DEADLINE;
                while (!run.seen && !done && std::chrono::steady_clock::now() < deadline)
                {
                    HWND menu = FindWindowW(L"#32768", nullptr);
                    run.seen =
                        menu != nullptr && IsWindowVisible(menu) && GetWindowRect(menu, &where);
                    if (!run.seen)
                        std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
                // Typed even when no menu was seen, so that one that is up ends.
                for (WORD key : keys)
                    Type(key);
            });
        run.chosen = track();
        done = true;
        user.join();
        Flush();
        POINT corner{where.left, where.top};
        ScreenToClient(HandleOf(window), &corner);
        run.x = corner.x;
        run.y = corner.y;
        return run;
    }

    // What a system out of resources does: CreateWindowExW fails.
    void RefuseNextWindow(PORT_WINDOW_DESC*) override
    {
        g_refusal = SetWindowsHookExW(WH_CBT, RefuseCreation, nullptr, GetCurrentThreadId());
    }

private:
    std::unique_ptr<CPort> m_port;
};
} // namespace

std::unique_ptr<CPortDriver> MakeWin32Driver()
{
    return std::make_unique<CWin32Driver>();
}
