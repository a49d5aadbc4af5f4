// The Win32 port and the display's settings: its colours, a window's resolution and a change of
// it as Windows reports one, and the menu font of the test prefix.
#include <windows.h>

#include "port_event_recorder.h"
#include "ui/port/port.h"
#include "ui/win32/win32_factory.h"
#include "ui/win32/win32_window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
CPort& TestPort()
{
    static const std::unique_ptr<CPort> port = CreateWin32Port();
    return *port;
}

constexpr char DIALOG_FACE[] = "ＭＳ Ｐゴシック";
constexpr int BUTTON_ID = 1000;

class Win32DisplaySettings : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        std::string error;
        ASSERT_TRUE(TestPort().Open(&error)) << error;
    }

    void SetUp() override
    {
        PORT_WINDOW_DESC desc;
        desc.caption = "display settings";
        desc.client_width = 200;
        desc.client_height = 120;
        desc.resizable = true;
        desc.font = {DIALOG_FACE, 9, 0};
        desc.controls = {{CONTROL_PUSH_BUTTON, BUTTON_ID, {10, 10, 90, 33}, "Render"}};
        std::string error;
        m_window = TestPort().OpenWindow(desc, &m_events, &error);
        ASSERT_NE(m_window, nullptr) << error;
        // The window itself, not one of the same title in a test running beside this one.
        m_hwnd = static_cast<CWin32Window*>(m_window.get())->Handle();
        m_button = GetDlgItem(m_hwnd, BUTTON_ID);
    }

    RECT ButtonRect() const
    {
        RECT rect{};
        GetWindowRect(m_button, &rect);
        MapWindowPoints(nullptr, m_hwnd, reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }

    LONG ButtonFontHeight() const
    {
        LOGFONTW font{};
        GetObjectW(reinterpret_cast<HGDIOBJ>(SendMessageW(m_button, WM_GETFONT, 0, 0)),
                   sizeof(font), &font);
        return font.lfHeight;
    }

    CPortEventRecorder m_events;
    std::unique_ptr<CPortWindow> m_window;
    HWND m_hwnd = nullptr;
    HWND m_button = nullptr;
};

// The system's own colours, not a scheme of the port's: Wine's differ from Windows' standard
// ones (a face of 245 rather than 240), so a fixed scheme would not pass here.
TEST_F(Win32DisplaySettings, ColoursAreTheSystemsAndTheirChangeIsReported)
{
    const PORT_SYSTEM_COLORS colors = TestPort().SystemColors();
    const std::pair<SCREEN_COLOR, int> cases[] = {{colors.face, COLOR_3DFACE},
                                                  {colors.text, COLOR_BTNTEXT},
                                                  {colors.highlight, COLOR_HIGHLIGHT},
                                                  {colors.frame, COLOR_WINDOWFRAME}};
    for (const auto& [color, index] : cases)
        EXPECT_EQ(color, GetSysColor(index)) << "COLOR_ index " << index;
    // What the system sends every top-level window after a change.
    SendMessageW(m_hwnd, WM_SYSCOLORCHANGE, 0, 0);
    EXPECT_EQ(m_events.display_changes, (std::vector<std::string>{"colours"}));
}

TEST_F(Win32DisplaySettings, WindowHasTheDisplaysResolution)
{
    EXPECT_EQ(m_window->Dpi(), static_cast<int>(GetDpiForWindow(m_hwnd)));
    EXPECT_EQ(m_window->Dpi(), static_cast<int>(GetDpiForSystem()));
    // The dialog font at 9 points, at that resolution.
    EXPECT_EQ(ButtonFontHeight(), -MulDiv(9, m_window->Dpi(), 72));
}

UINT WINAPI At144Dpi(HWND)
{
    return 144;
}

// Each window has the resolution the system gives it, not the system's: a window on a
// monitor of 144 DPI beside one of 96. Wine gives every window the same, so the test stands in
// for the system's answer.
TEST_F(Win32DisplaySettings, WindowHasItsOwnResolutionNotTheSystems)
{
    SetWindowDpiQuery(&At144Dpi);
    PORT_WINDOW_DESC desc;
    desc.caption = "a window at 144 DPI";
    desc.client_width = 300;
    desc.client_height = 180;
    desc.font = {DIALOG_FACE, 9, 0, 144};
    std::string error;
    CPortEventRecorder events;
    const std::unique_ptr<CPortWindow> window = TestPort().OpenWindow(desc, &events, &error);
    SetWindowDpiQuery(nullptr);
    ASSERT_NE(window, nullptr) << error;
    ASSERT_NE(GetDpiForSystem(), 144u);
    EXPECT_EQ(window->Dpi(), 144);
    // The other window keeps the system's.
    EXPECT_EQ(m_window->Dpi(), static_cast<int>(GetDpiForSystem()));
}

// The framework hears of the new resolution first, then the window takes the rectangle
// Windows suggests, which comes as a resize.
TEST_F(Win32DisplaySettings, ChangeOfResolutionIsReportedAndTheSuggestedRectangleTaken)
{
    const int dpi = m_window->Dpi() == 144 ? 192 : 144;
    RECT suggested{30, 40, 30 + 400, 40 + 300};
    SendMessageW(m_hwnd, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    RECT window{};
    GetWindowRect(m_hwnd, &window);
    EXPECT_TRUE(EqualRect(&window, &suggested));
    RECT client{};
    GetClientRect(m_hwnd, &client);
    ASSERT_EQ(m_events.display_changes.size(), 2u);
    EXPECT_EQ(m_events.display_changes[0], "dpi " + std::to_string(dpi));
    EXPECT_EQ(m_events.display_changes[1],
              "resize " + std::to_string(client.right) + "x" + std::to_string(client.bottom));
    EXPECT_EQ(m_window->Dpi(), dpi);
}

TEST_F(Win32DisplaySettings, LayoutMovesTheControlsAndSetsTheirFont)
{
    m_window->LayOut({DIALOG_FACE, 9, 18, 144}, {{19, 18, 157, 53}});
    const RECT expected{19, 18, 157, 53};
    const RECT button = ButtonRect();
    EXPECT_TRUE(EqualRect(&button, &expected));
    EXPECT_EQ(ButtonFontHeight(), -18);
}

// The prefix sets the menu font to the dialog font, as a Japanese Windows has it: the system
// menu's About item has a glyph for every character.
TEST(Win32TestPrefix, MenuFontShowsTheAboutItem)
{
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0));
    HFONT font = CreateFontIndirectW(&metrics.lfMenuFont);
    HDC dc = GetDC(nullptr);
    HGDIOBJ old_font = SelectObject(dc, font);
    // The item's text without its mnemonic marker.
    const char about[] = "quorle のﾊﾞｰｼﾞｮﾝ情報(A)...";
    std::wstring text(sizeof(about), L'\0');
    text.resize(static_cast<std::size_t>(
        MultiByteToWideChar(CP_UTF8, 0, about, -1, text.data(), static_cast<int>(text.size())) -
        1));
    std::vector<WORD> glyphs(text.size());
    const DWORD converted = GetGlyphIndicesW(dc, text.c_str(), static_cast<int>(text.size()),
                                             glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS);
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, face);
    SelectObject(dc, old_font);
    ReleaseDC(nullptr, dc);
    DeleteObject(font);
    ASSERT_EQ(converted, text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        EXPECT_NE(glyphs[i], 0xFFFF)
            << "no glyph in " << face << " for U+" << std::hex << static_cast<unsigned>(text[i]);
}
} // namespace
