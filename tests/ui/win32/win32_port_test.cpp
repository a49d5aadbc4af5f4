// The Win32 port on a real display (Wine on Xvfb in our tests), where it is the system's own:
// font metrics, the native window menu and icons, the raw messages it reports, and a control
// the system refuses. What every port promises the framework is checked by the port contract
// (tests/ui/port_contract).
#include <windows.h>

#include "open_test_window.h"
#include "port_event_recorder.h"
#include "ui/port/port.h"
#include "ui/win32/win32_factory.h"
#include "ui/win32/win32_port.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// One port for the whole test program, as a program has one.
CPort& TestPort()
{
    static const std::unique_ptr<CPort> port = CreateWin32Port();
    return *port;
}

constexpr char DIALOG_FACE[] = "ＭＳ Ｐゴシック";
constexpr int BUTTON_ID = 1000;

PORT_WINDOW_DESC TestWindow(const char* caption)
{
    PORT_WINDOW_DESC desc;
    desc.caption = caption;
    desc.client_width = 200;
    desc.client_height = 120;
    desc.resizable = true;
    desc.font = {DIALOG_FACE, 9, 12};
    PORT_CONTROL button;
    button.kind = CONTROL_PUSH_BUTTON;
    button.id = BUTTON_ID;
    button.rect = {10, 10, 90, 33};
    button.text = "Render";
    desc.controls.push_back(button);
    return desc;
}

std::wstring Utf16(const std::string& utf8)
{
    std::wstring wide(utf8.size(), L'\0');
    wide.resize(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                    wide.data(), static_cast<int>(wide.size())));
    return wide;
}

// Dispatches what is queued now, through the port's own loop.
void Pump()
{
    PostMessageW(nullptr, WM_NULL, 0, 0); // WaitEvents blocks until there is a message
    MSG peek;
    while (PeekMessageW(&peek, nullptr, 0, 0, PM_NOREMOVE))
        TestPort().WaitEvents();
}

class Win32Port : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        std::string error;
        ASSERT_TRUE(TestPort().Open(&error)) << error;
    }

    void Create(const char* caption)
    {
        m_window = OpenTestWindow(TestPort(), TestWindow(caption), &m_events);
        m_hwnd = FindWindowW(nullptr, Utf16(caption).c_str());
        ASSERT_NE(m_hwnd, nullptr);
        m_button = GetDlgItem(m_hwnd, BUTTON_ID);
        ASSERT_NE(m_button, nullptr);
    }

    CPortEventRecorder m_events;
    std::unique_ptr<CPortWindow> m_window;
    HWND m_hwnd = nullptr;
    HWND m_button = nullptr;
};

// With the prefix's replacement the dialog font is IPA P Gothic, whose metrics give the same
// dialog base units (7 x 13) as on Linux: the same dialog in the same pixels.
TEST_F(Win32Port, MeasuresTheDialogFontAsTheDialogManagerDoes)
{
    std::string warning;
    const PORT_FONT_METRICS metrics =
        TestPort().MeasureFont({DIALOG_FACE, 9, 0}, "quorleｷｬﾝｾﾙのﾊﾞｰｼﾞｮﾝ情報", &warning);
    EXPECT_EQ(metrics.pixel_size, 12); // 9 pt at 96 dpi
    EXPECT_EQ(metrics.alphabet_extent, 368);
    EXPECT_EQ(metrics.height, 13);
    EXPECT_EQ(warning, "");
}

TEST_F(Win32Port, WarnsWhenTheFontLacksTheDialogsCharacters)
{
    std::string warning;
    // Linear B: in no font this test installs.
    TestPort().MeasureFont({DIALOG_FACE, 9, 0}, "\xF0\x90\x80\x80", &warning);
    EXPECT_NE(warning, "");
}

struct MENU_CASE
{
    const char* name;
    std::vector<PORT_MENU_ITEM> items;
};

class Win32PortSystemMenu : public Win32Port, public ::testing::WithParamInterface<MENU_CASE>
{
};

PORT_MENU_ITEM Item(int id, const char* text, bool enabled = true)
{
    return {false, id, text, enabled, id == SC_CLOSE};
}

const PORT_MENU_ITEM SEPARATOR{true, 0, "", true, false};
const PORT_MENU_ITEM ABOUT = Item(0x0010, "quorle のﾊﾞｰｼﾞｮﾝ情報(&A)...");

// The window's own menu shows the framework's items in its order: the standard commands as
// the system's own items, the window's items appended, and no system item beyond those (Wine
// adds "About Wine", whose mnemonic would take the About item's key).
TEST_P(Win32PortSystemMenu, HoldsExactlyTheFrameworksItems)
{
    const std::vector<PORT_MENU_ITEM>& items = GetParam().items;
    Create(GetParam().name);
    // Set twice: a change of the items rebuilds the menu rather than appending again.
    m_window->SetSystemMenu(items);
    m_window->SetSystemMenu(items);
    HMENU menu = GetSystemMenu(m_hwnd, FALSE);
    ASSERT_NE(menu, nullptr);
    std::vector<UINT> expected, actual;
    for (const PORT_MENU_ITEM& item : items)
        expected.push_back(item.separator ? 0 : static_cast<UINT>(item.id));
    for (int i = 0; i < GetMenuItemCount(menu); ++i)
        actual.push_back(GetMenuItemID(menu, i));
    EXPECT_EQ(actual, expected);

    wchar_t text[64] = {};
    GetMenuStringW(menu, ABOUT.id, text, 64, MF_BYCOMMAND);
    EXPECT_EQ(std::wstring(text), Utf16(ABOUT.text));
    for (const PORT_MENU_ITEM& item : items)
    {
        if (item.separator)
            continue;
        EXPECT_EQ((GetMenuState(menu, item.id, MF_BYCOMMAND) & MF_GRAYED) != 0, !item.enabled)
            << item.text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Windows, Win32PortSystemMenu,
    ::testing::Values(MENU_CASE{"Sizable",
                                {Item(SC_RESTORE, "元のサイズに戻す(&R)", false),
                                 Item(SC_MOVE, "移動(&M)"), Item(SC_SIZE, "サイズ変更(&S)"),
                                 Item(SC_MINIMIZE, "最小化(&N)", false),
                                 Item(SC_MAXIMIZE, "最大化(&X)", false), SEPARATOR,
                                 Item(SC_CLOSE, "閉じる(&C)"), SEPARATOR, ABOUT}},
                      MENU_CASE{"Fixed",
                                {Item(SC_MOVE, "移動(&M)"), SEPARATOR, Item(SC_CLOSE, "閉じる(&C)"),
                                 SEPARATOR, ABOUT}}),
    [](const auto& info) { return std::string(info.param.name); });

// The title bar's and the window menu's commands, the close box's included, go to the
// framework, which decides; none is carried out here.
TEST_F(Win32Port, SystemCommandsAreReportedNotCarriedOut)
{
    Create("system commands");
    m_window->Show();
    PostMessageW(m_hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    PostMessageW(m_hwnd, WM_SYSCOMMAND, 0x0010, 0);
    Pump();
    EXPECT_EQ(m_events.commands, (std::vector<unsigned>{SC_CLOSE, 0x0010}));
    EXPECT_EQ(m_events.closes, 0);
    EXPECT_TRUE(IsWindowVisible(m_hwnd));
}

struct KEY_CASE
{
    const char* name;
    UINT message;
    WPARAM virtual_key;
    PORT_KEY key;
    char32_t character;
};

class Win32PortKeys : public Win32Port, public ::testing::WithParamInterface<KEY_CASE>
{
};

// Each key arrives once, named or as its character; sent to the focused button it reaches the
// window instead of pressing the button.
TEST_P(Win32PortKeys, ReachTheFrameworkOnceFromTheWindowOrTheFocusedButton)
{
    const KEY_CASE& c = GetParam();
    Create(c.name);
    for (HWND target : {m_hwnd, m_button})
    {
        m_events.keys.clear();
        PostMessageW(target, c.message, c.virtual_key, 1);
        Pump();
        ASSERT_EQ(m_events.keys.size(), 1u) << (target == m_hwnd ? "window" : "button");
        EXPECT_EQ(m_events.keys[0].key, c.key);
        EXPECT_EQ(m_events.keys[0].character, c.character);
    }
    EXPECT_TRUE(m_events.clicks.empty());
}

struct CUE_CASE
{
    const char* name;
    UINT message;
    WPARAM virtual_key;
    WORD shown; // the cues the key brings out: UISF_HIDEFOCUS, UISF_HIDEACCEL
};

void PrintTo(const CUE_CASE& c, std::ostream* out)
{
    *out << c.name;
}

class Win32PortCues : public Win32Port, public ::testing::WithParamInterface<CUE_CASE>
{
};

// The focus cue and the mnemonic underlines start as the system's keyboard-cues setting has
// them and come out as the dialog manager brings them out; the key still reaches the
// framework as before.
TEST_P(Win32PortCues, KeysBringOutTheCuesAsInADialog)
{
    const CUE_CASE& c = GetParam();
    Create(c.name);
    BOOL always = FALSE;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETKEYBOARDCUES, 0, &always, 0));
    m_window->Show();
    Pump();
    const WORD every = UISF_HIDEFOCUS | UISF_HIDEACCEL;
    const auto hidden = [&]
    { return static_cast<WORD>(SendMessageW(m_button, WM_QUERYUISTATE, 0, 0)) & every; };
    EXPECT_EQ(hidden(), always ? 0 : every)
        << "at start, keyboard cues " << (always ? "on" : "off");
    PostMessageW(m_hwnd, c.message, c.virtual_key, 1);
    Pump();
    EXPECT_EQ(hidden(), always ? 0 : (every & ~c.shown));
    EXPECT_EQ(m_events.keys.size(),
              c.message == WM_SYSKEYDOWN && c.virtual_key == VK_MENU ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Keys, Win32PortCues,
                         ::testing::Values(CUE_CASE{"Tab", WM_KEYDOWN, VK_TAB, UISF_HIDEFOCUS},
                                           CUE_CASE{"Arrow", WM_KEYDOWN, VK_DOWN, UISF_HIDEFOCUS},
                                           CUE_CASE{"Alt", WM_SYSKEYDOWN, VK_MENU, UISF_HIDEACCEL},
                                           CUE_CASE{"Mnemonic", WM_SYSCHAR, 'r',
                                                    UISF_HIDEFOCUS | UISF_HIDEACCEL},
                                           CUE_CASE{"Enter", WM_KEYDOWN, VK_RETURN, 0},
                                           CUE_CASE{"Letter", WM_KEYDOWN, 'A', 0}),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Keys, Win32PortKeys,
                         ::testing::Values(KEY_CASE{"Enter", WM_KEYDOWN, VK_RETURN, KEY_ENTER, 0},
                                           KEY_CASE{"Escape", WM_KEYDOWN, VK_ESCAPE, KEY_ESCAPE, 0},
                                           KEY_CASE{"Space", WM_KEYDOWN, VK_SPACE, KEY_SPACE, 0},
                                           KEY_CASE{"Tab", WM_KEYDOWN, VK_TAB, KEY_TAB, 0},
                                           KEY_CASE{"F10", WM_SYSKEYDOWN, VK_F10, KEY_F10, 0},
                                           KEY_CASE{"Apps", WM_KEYDOWN, VK_APPS, KEY_MENU, 0},
                                           KEY_CASE{"Letter", WM_KEYDOWN, 'A', KEY_CHARACTER, U'a'},
                                           KEY_CASE{"OtherKey", WM_KEYDOWN, VK_HOME, KEY_OTHER, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Win32Port, IconsOfBothSizesAreSet)
{
    Create("icons");
    ICON_IMAGE large{32, 32, 4, std::vector<std::uint32_t>(32 * 32, 0xFF0000FF)};
    ICON_IMAGE small{16, 16, 4, std::vector<std::uint32_t>(16 * 16, 0xFF00FF00)};
    small.pixels[0] = 0; // transparent
    m_window->SetIcons(&large, &small);
    auto big_icon = reinterpret_cast<HICON>(SendMessageW(m_hwnd, WM_GETICON, ICON_BIG, 0));
    auto small_icon = reinterpret_cast<HICON>(SendMessageW(m_hwnd, WM_GETICON, ICON_SMALL, 0));
    ASSERT_NE(big_icon, nullptr);
    ASSERT_NE(small_icon, nullptr);
    for (auto [icon, size] : {std::pair{big_icon, 32}, std::pair{small_icon, 16}})
    {
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAP bitmap{};
        GetObjectW(info.hbmColor, sizeof(bitmap), &bitmap);
        EXPECT_EQ(bitmap.bmWidth, size);
        EXPECT_EQ(bitmap.bmHeight, size);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
    }
}
// The system refuses the BUTTON class here, as one out of resources refuses any window.
LRESULT CALLBACK RefuseButtons(int code, WPARAM wparam, LPARAM lparam)
{
    if (code == HCBT_CREATEWND)
    {
        const wchar_t* window_class = reinterpret_cast<CBT_CREATEWNDW*>(lparam)->lpcs->lpszClass;
        // A class may come as an atom instead of a name.
        if (HIWORD(reinterpret_cast<UINT_PTR>(window_class)) != 0 &&
            std::wstring(window_class) == L"BUTTON")
            return 1;
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

// A dialog short of a control would be half there: it is refused whole, and nothing of it
// stays on the screen.
TEST_F(Win32Port, RefusedControlRefusesItsWindow)
{
    HHOOK hook = SetWindowsHookExW(WH_CBT, RefuseButtons, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    std::string error;
    std::unique_ptr<CPortWindow> window =
        TestPort().OpenWindow(TestWindow("refused control"), &m_events, &error);
    UnhookWindowsHookEx(hook);
    EXPECT_EQ(window, nullptr);
    EXPECT_EQ(error.rfind("CreateWindowExW failed for control 1000 (error ", 0), 0u) << error;
    EXPECT_EQ(FindWindowW(WIN32_WINDOW_CLASS, L"refused control"), nullptr);
}
} // namespace
