// The program at the display's resolution, run in Wine prefixes at 96, 144 and 192 DPI: the
// dialog, its buttons, its font and the picture where the layout puts them, in the system's
// colours; and a change of resolution, as Windows reports one, laying it out again.
#include "program_run.h"

#include "core/render.h"
#include "resource.h"

#include <windows.h>
#include <uxtheme.h>
#include <vssym32.h>

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>

namespace
{
// The render dialog as IPA P Gothic at 9 points lays it out at each resolution: base units
// 7 × 13 at 96 DPI, 11 × 20 at 144 and 14 × 26 at 192. The picture's origin and margins are
// 120 and 10 pixels at 96 DPI, scaled alike; N is the largest square the client then holds.
struct LAYOUT
{
    int dpi;
    int client_width, client_height;
    RECT ok, cancel, render;
    int font_pixels;
    int image_left, margin, side;
};

const LAYOUT LAYOUTS[] = {
    {96, 571, 444, {12, 11, 100, 34}, {12, 46, 100, 69}, {12, 80, 101, 126}, 12, 120, 10, 424},
    {144, 897, 683, {19, 18, 157, 53}, {19, 70, 157, 105}, {19, 123, 159, 193}, 18, 180, 15, 653},
    {192, 1141, 887, {25, 23, 200, 69}, {25, 91, 200, 137}, {25, 159, 204, 250}, 24, 240, 20, 847},
};

const LAYOUT* LayoutFor(int dpi)
{
    for (const LAYOUT& layout : LAYOUTS)
        if (layout.dpi == dpi)
            return &layout;
    return nullptr;
}

::testing::AssertionResult SameRect(const RECT& actual, const RECT& expected)
{
    if (EqualRect(&actual, &expected))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.left << ", " << actual.top << ", " << actual.right << ", "
           << actual.bottom << ") instead of (" << expected.left << ", " << expected.top << ", "
           << expected.right << ", " << expected.bottom << ")";
}

COLORREF BufferColor(int column, int row)
{
    const unsigned char* p = GetFrameBuffer() + (row * RENDER_WIDTH + column) * 4;
    return RGB(p[0], p[1], p[2]);
}

RECT ControlRect(HWND dialog, int id)
{
    RECT rect{};
    GetWindowRect(GetDlgItem(dialog, id), &rect);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// The colour of the default push button `button` at (x, y) of itself: the theme's, when the
// system draws buttons in a visual style (the program asks for Common Controls 6), else the face.
COLORREF DefaultButtonColor(HWND button, int x, int y)
{
    HTHEME theme = OpenThemeData(button, L"BUTTON");
    if (!theme)
        return GetSysColor(COLOR_BTNFACE);
    RECT rect{};
    GetClientRect(button, &rect);
    HDC screen = GetDC(button);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, rect.right, rect.bottom);
    HGDIOBJ old = SelectObject(dc, bitmap);
    DrawThemeBackground(theme, dc, BP_PUSHBUTTON, PBS_DEFAULTED, &rect, nullptr);
    const COLORREF color = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(button, screen);
    CloseThemeData(theme);
    return color;
}

// What the dialog shows, as the screen has it once its pending paint is done.
void ExpectLayout(HWND dialog, const LAYOUT& expected)
{
    SCOPED_TRACE("laid out for " + std::to_string(expected.dpi) + " DPI");
    UpdateWindow(dialog);
    RECT client{};
    GetClientRect(dialog, &client);
    EXPECT_EQ(client.right, expected.client_width);
    EXPECT_EQ(client.bottom, expected.client_height);

    EXPECT_TRUE(SameRect(ControlRect(dialog, IDOK), expected.ok)) << "OK";
    EXPECT_TRUE(SameRect(ControlRect(dialog, IDCANCEL), expected.cancel)) << "Cancel";
    EXPECT_TRUE(SameRect(ControlRect(dialog, IDC_RENDER), expected.render)) << "Render";
    for (int id : {IDOK, IDCANCEL, IDC_RENDER})
    {
        LOGFONTW font{};
        const auto handle =
            reinterpret_cast<HGDIOBJ>(SendMessageW(GetDlgItem(dialog, id), WM_GETFONT, 0, 0));
        ASSERT_NE(GetObjectW(handle, sizeof(font), &font), 0) << "button " << id;
        EXPECT_EQ(font.lfHeight, -expected.font_pixels) << "button " << id;
        // Wholly left of the picture.
        EXPECT_LE(ControlRect(dialog, id).right, expected.image_left) << "button " << id;
    }

    const int left = expected.image_left, top = expected.margin, n = expected.side;
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    HDC dc = GetDC(dialog);
    // The gradient's corners, the system's face just outside them, and a button's own colour
    // inside it.
    EXPECT_EQ(GetPixel(dc, left, top), BufferColor(0, 0));
    EXPECT_EQ(GetPixel(dc, left + n - 1, top + n - 1),
              BufferColor(RENDER_WIDTH - 1, RENDER_HEIGHT - 1));
    EXPECT_EQ(GetPixel(dc, left - 1, top), face);
    EXPECT_EQ(GetPixel(dc, left, top - 1), face);
    EXPECT_EQ(GetPixel(dc, left + n, top + n - 1), face);
    EXPECT_EQ(GetPixel(dc, left + n - 1, top + n), face);
    const int inside_x = 4, inside_y = (expected.ok.bottom - expected.ok.top) / 2;
    EXPECT_EQ(GetPixel(dc, expected.ok.left + inside_x, expected.ok.top + inside_y),
              DefaultButtonColor(GetDlgItem(dialog, IDOK), inside_x, inside_y));
    ReleaseDC(dialog, dc);
}

// What a timer does once the dialog is up, inside its modal loop.
std::function<void(HWND)> g_step;

BOOL CALLBACK KeepIfDialog(HWND window, LPARAM found)
{
    wchar_t title[16] = {};
    GetWindowTextW(window, title, static_cast<int>(std::size(title)));
    if (std::wstring(title) != L"quorle")
        return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

// The program's dialog: the window titled "quorle" of this thread, not one of the same title in
// a test running beside this one.
HWND FindDialog()
{
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), KeepIfDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

void CALLBACK RunStep(HWND, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(nullptr, timer);
    HWND dialog = FindDialog();
    if (dialog == nullptr)
        ADD_FAILURE() << "the dialog did not open";
    else
        g_step(dialog);
    // The close box: the dialog ends as a user would end it.
    PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
}

// Runs the program with `step` done once its dialog is up; returns its exit status.
int RunWith(std::function<void(HWND)> step)
{
    g_step = std::move(step);
    // Fires in the dialog's modal loop, after its first paint.
    SetTimer(nullptr, 0, 100, RunStep);
    return RunProgram();
}

class ProgramDpi : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_layout = LayoutFor(static_cast<int>(GetDpiForSystem()));
        ASSERT_NE(m_layout, nullptr) << "no layout known for " << GetDpiForSystem() << " DPI";
    }

    const LAYOUT* m_layout = nullptr;
};

TEST_F(ProgramDpi, StartsLaidOutForTheDisplaysResolution)
{
    const int status = RunWith(
        [&](HWND dialog)
        {
            EXPECT_EQ(GetDpiForWindow(dialog), static_cast<UINT>(m_layout->dpi));
            ExpectLayout(dialog, *m_layout);
        });
    EXPECT_EQ(status, 0);
}

// The window takes the rectangle Windows suggests, and the layout of the new resolution; then
// it goes back. The suggestion is made to give exactly that resolution's client area.
TEST_F(ProgramDpi, FollowsAChangeOfResolution)
{
    const LAYOUT& next = LAYOUTS[(m_layout - LAYOUTS + 1) % std::size(LAYOUTS)];
    const int status = RunWith(
        [&](HWND dialog)
        {
            const DWORD style = static_cast<DWORD>(GetWindowLongW(dialog, GWL_STYLE));
            const DWORD ex_style = static_cast<DWORD>(GetWindowLongW(dialog, GWL_EXSTYLE));
            RECT before{};
            GetWindowRect(dialog, &before);
            RECT suggested{0, 0, next.client_width, next.client_height};
            AdjustWindowRectEx(&suggested, style, FALSE, ex_style);
            OffsetRect(&suggested, before.left - suggested.left + 7, before.top - suggested.top);

            SendMessageW(dialog, WM_DPICHANGED, MAKEWPARAM(next.dpi, next.dpi),
                         reinterpret_cast<LPARAM>(&suggested));
            RECT after{};
            GetWindowRect(dialog, &after);
            EXPECT_TRUE(SameRect(after, suggested));
            ExpectLayout(dialog, next);

            SendMessageW(dialog, WM_DPICHANGED, MAKEWPARAM(m_layout->dpi, m_layout->dpi),
                         reinterpret_cast<LPARAM>(&before));
            ExpectLayout(dialog, *m_layout);
        });
    EXPECT_EQ(status, 0);
}
} // namespace
