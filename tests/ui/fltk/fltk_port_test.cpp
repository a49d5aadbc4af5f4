// The FLTK port on a private Xvfb server, where it is X's own: fonts through fontconfig, the
// window's properties, keys, modality, X errors and a lost server. What every port promises
// the framework is checked by the port contract (tests/ui/port_contract).
// Before X11's headers, whose macros (None, Bool, Status) clash with GoogleTest's names.
#include <gtest/gtest.h>

#include "../open_test_window.h"
#include "fltk_test_display.h"
#include "ui/fltk/fltk_factory.h"
#include "ui/fltk/fltk_font.h"
#include "ui/port.h"

#include <FL/Fl.H>
#include <FL/x.H>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <unistd.h>

namespace
{
// One port for the whole test program, as a program has one.
CPort& TestPort()
{
    static const std::unique_ptr<CPort> port = CreateFltkPort();
    return *port;
}

// The render dialog's template at IPA P Gothic 12 px (base units 7 × 13).
const int CLIENT_WIDTH = 571;
const int CLIENT_HEIGHT = 444;
const RECTANGLE OK_RECT{12, 11, 100, 34};
const RECTANGLE CANCEL_RECT{12, 46, 100, 69};
const RECTANGLE RENDER_RECT{12, 80, 101, 126};
// No part of a control has this colour, so it tells the surface from what is drawn on it.
const SCREEN_COLOR BACKGROUND = MakeScreenColor(10, 200, 30);
const char DIALOG_FACE[] = "ＭＳ Ｐゴシック";

// Keeps the event loop going until `done`, or gives up after `seconds`.
bool PumpUntil(const std::function<bool()>& done, double seconds = 5.0)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline)
    {
        if (done())
            return true;
        Fl::wait(0.01);
    }
    return done();
}

void Pump(double seconds)
{
    PumpUntil([] { return false; }, seconds);
}

// What the framework would be told, of what these tests look at.
class CRecorder : public IPortWindowEvents
{
public:
    CRecorder() { surface.Resize(CLIENT_WIDTH, CLIENT_HEIGHT, BACKGROUND); }

    void OnPortResize(int, int) override {}
    void OnPortMinimised(bool) override {}
    void OnPortKey(const PORT_KEY_EVENT& key) override { keys.push_back(key); }
    void OnPortButtonClick(int id) override { clicks.push_back(id); }
    void OnPortContextClick(int, int) override {}
    void OnPortClose() override { ++closes; }
    void OnPortSysCommand(unsigned, std::intptr_t) override {}
    void OnPortFocus(int) override {}
    void OnPortSystemColorsChanged() override {}
    void OnPortDpiChanged(int) override {}

    CSurface surface;
    std::vector<PORT_KEY_EVENT> keys;
    std::vector<int> clicks;
    int closes = 0;
};

PORT_WINDOW_DESC RenderDialogDesc()
{
    PORT_WINDOW_DESC desc;
    desc.caption = "quorle";
    desc.client_width = CLIENT_WIDTH;
    desc.client_height = CLIENT_HEIGHT;
    desc.resizable = true;
    desc.font = {DIALOG_FACE, 9, 12};
    desc.controls = {{CONTROL_PUSH_BUTTON, 1, OK_RECT, "OK"},
                     {CONTROL_PUSH_BUTTON, 2, CANCEL_RECT, "ｷｬﾝｾﾙ"},
                     {CONTROL_PUSH_BUTTON, 1000, RENDER_RECT, "Render"}};
    return desc;
}

Window XIdOf(CPortWindow* window)
{
    return CFltkTestDisplay::XIdOf(window);
}

class FltkPortTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_test_display = new CFltkTestDisplay;
        if (s_test_display->Start(&TestPort(), &s_setup_error, &s_missing))
            s_display = s_test_display->User();
    }

    static void TearDownTestSuite()
    {
        s_display = nullptr;
        delete s_test_display;
        s_test_display = nullptr;
    }

    void SetUp() override
    {
        if (s_missing)
            GTEST_SKIP() << s_setup_error;
        ASSERT_NE(s_display, nullptr) << s_setup_error;
    }

    void TearDown() override
    {
        m_windows.clear();
        s_test_display->Flush();
    }

    // Creates, shows and presents a window, and waits until the server shows the surface.
    CPortWindow* ShowWindow(const PORT_WINDOW_DESC& desc, CRecorder* recorder)
    {
        m_windows.push_back(OpenTestWindow(TestPort(), desc, recorder));
        CPortWindow* window = m_windows.back().get();
        recorder->surface.Resize(desc.client_width, desc.client_height, BACKGROUND);
        window->Show();
        window->Present(recorder->surface, recorder->surface.Bounds());
        const bool shown = PumpUntil(
            [&]
            {
                // The port's requests first: until then this connection may not know the window.
                XSync(fl_display, False);
                XWindowAttributes attributes;
                return XGetWindowAttributes(s_display, XIdOf(window), &attributes) &&
                       attributes.map_state == IsViewable &&
                       Capture(window).At(desc.client_width - 1, desc.client_height - 1) ==
                           BACKGROUND;
            });
        EXPECT_TRUE(shown) << "the window never showed its surface";
        return window;
    }

    static CSurface Capture(CPortWindow* window) { return s_test_display->Capture(window); }

    static void RootOrigin(CPortWindow* window, int* x, int* y)
    {
        s_test_display->RootOrigin(window, x, y);
    }

    static void Click(CPortWindow* window, int x, int y, unsigned button)
    {
        s_test_display->Click(window, x, y, button);
    }

    static void Focus(CPortWindow* window) { s_test_display->Focus(window); }

    static CFltkTestDisplay* s_test_display;
    static std::string s_setup_error;
    static bool s_missing;
    // The user's connection.
    static Display* s_display;

    std::vector<std::unique_ptr<CPortWindow>> m_windows;
};

CFltkTestDisplay* FltkPortTest::s_test_display = nullptr;
std::string FltkPortTest::s_setup_error;
bool FltkPortTest::s_missing = false;
Display* FltkPortTest::s_display = nullptr;

TEST_F(FltkPortTest, DialogFontIsIpaPGothicWithTheTemplateMetrics)
{
    ASSERT_TRUE(LoadFontAliases()) << "quorle-fonts.conf is not next to the test";
    EXPECT_EQ(ChooseFontFamily(DIALOG_FACE, "").family, "IPAPGothic");
    EXPECT_EQ(ChooseFontFamily("MS PGothic", "").family, "IPAPGothic");

    std::string warning;
    const PORT_FONT_METRICS metrics =
        TestPort().MeasureFont({DIALOG_FACE, 9, 0}, "quorleのﾊﾞｰｼﾞｮﾝ情報ｷｬﾝｾﾙOKRender", &warning);
    // Xvfb sets no Xft.dpi: 96 DPI, so 9 points are 12 pixels.
    EXPECT_EQ(metrics.pixel_size, 12);
    // The figures the dialog's layout rests on: base units 7 × 13.
    EXPECT_EQ(metrics.alphabet_extent, 368);
    EXPECT_EQ(metrics.height, 13);
    EXPECT_EQ(warning, "");
}

TEST_F(FltkPortTest, TextNoInstalledFontCoversBringsTheWarning)
{
    std::string warning;
    // U+1F600 is in no font Debian's fonts-ipafont-gothic or DejaVu carry.
    TestPort().MeasureFont({DIALOG_FACE, 9, 0}, "quorle \U0001F600", &warning);
    EXPECT_EQ(warning,
              "no installed font covers the dialog's Japanese text; install fonts-ipafont-gothic");
}

TEST_F(FltkPortTest, WindowHasTheCaptionClassAndSizeHints)
{
    CRecorder recorder;
    PORT_WINDOW_DESC desc = RenderDialogDesc();
    desc.caption = "quorleのﾊﾞｰｼﾞｮﾝ情報";
    CPortWindow* window = ShowWindow(desc, &recorder);
    const Window id = XIdOf(window);

    XClassHint hint{};
    ASSERT_TRUE(XGetClassHint(s_display, id, &hint));
    EXPECT_STREQ(hint.res_name, "quorle");
    XFree(hint.res_name);
    XFree(hint.res_class);

    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* name = nullptr;
    ASSERT_EQ(XGetWindowProperty(s_display, id, XInternAtom(s_display, "_NET_WM_NAME", False), 0,
                                 256, False, XInternAtom(s_display, "UTF8_STRING", False), &type,
                                 &format, &count, &after, &name),
              Success);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name), count), desc.caption);
    XFree(name);

    // Resizable down to a pixel: the framework copes with any client size.
    XSizeHints hints{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(s_display, id, &hints, &supplied));
    EXPECT_EQ(hints.min_width, 1);
    EXPECT_EQ(hints.min_height, 1);
}

// Xlib's default handler would end the process at the first error.
TEST_F(FltkPortTest, ProtocolErrorDoesNotEndTheProgram)
{
    CRecorder recorder;
    CPortWindow* window = ShowWindow(RenderDialogDesc(), &recorder);
    // No such window: BadWindow, as when the window manager has just destroyed one.
    XSetInputFocus(fl_display, static_cast<Window>(0x7FFFFFF), RevertToParent, CurrentTime);
    XSync(fl_display, False);
    // Still here, and the window still answers.
    Click(window, 50, 20, Button1);
    ASSERT_TRUE(PumpUntil([&] { return !recorder.clicks.empty(); }));
    EXPECT_EQ(recorder.clicks, std::vector<int>{1});
}

TEST_F(FltkPortTest, IconsGoToTheWindowManagerWithTheirAlpha)
{
    CRecorder recorder;
    CPortWindow* window = ShowWindow(RenderDialogDesc(), &recorder);
    // 0xAABBGGRR: opaque red, and a transparent pixel.
    ICON_IMAGE large{32, 32, 4, std::vector<std::uint32_t>(32 * 32, 0xFF0000FFu)};
    large.pixels[1] = 0x00000000u;
    ICON_IMAGE small{16, 16, 4, std::vector<std::uint32_t>(16 * 16, 0xFFFF0000u)};
    window->SetIcons(&large, &small);
    XSync(fl_display, False);

    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    ASSERT_EQ(XGetWindowProperty(s_display, XIdOf(window),
                                 XInternAtom(s_display, "_NET_WM_ICON", False), 0, 1 << 16, False,
                                 XA_CARDINAL, &type, &format, &count, &after, &data),
              Success);
    ASSERT_NE(data, nullptr);
    // Format 32 arrives as longs: width, height, then ARGB pixels, for each image.
    const std::vector<unsigned long> words(reinterpret_cast<unsigned long*>(data),
                                           reinterpret_cast<unsigned long*>(data) + count);
    XFree(data);
    ASSERT_EQ(words.size(), 2 + 32 * 32 + 2 + 16 * 16u);
    EXPECT_EQ(words[0], 32u);
    EXPECT_EQ(words[1], 32u);
    EXPECT_EQ(words[2] & 0xFFFFFFFFu, 0xFFFF0000u);
    EXPECT_EQ((words[3] >> 24) & 0xFF, 0u);
    EXPECT_EQ(words[2 + 32 * 32], 16u);
    EXPECT_EQ(words[2 + 32 * 32 + 2] & 0xFFFFFFFFu, 0xFF0000FFu);
}

// A manager maximises through its own buttons and keys too; what it shows is read back.
TEST_F(FltkPortTest, MaximisedIsWhatTheWindowManagerShows)
{
    CRecorder recorder;
    CPortWindow* window = ShowWindow(RenderDialogDesc(), &recorder);
    EXPECT_FALSE(window->IsMaximised());
    const Atom state = XInternAtom(s_display, "_NET_WM_STATE", False);
    const Atom both[] = {XInternAtom(s_display, "_NET_WM_STATE_MAXIMIZED_VERT", False),
                         XInternAtom(s_display, "_NET_WM_STATE_MAXIMIZED_HORZ", False)};
    struct STATE_CASE
    {
        int count; // how many of `both`, in order
        bool maximised;
    };
    for (const STATE_CASE& c : {STATE_CASE{2, true}, STATE_CASE{1, false}, STATE_CASE{0, false}})
    {
        XChangeProperty(s_display, XIdOf(window), state, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(both), c.count);
        XSync(s_display, False);
        EXPECT_EQ(window->IsMaximised(), c.maximised) << c.count << " of the two states";
    }
}

struct KEY_CASE
{
    KeySym key;
    std::vector<KeySym> modifiers;
    PORT_KEY expected;
    char32_t character;
};

TEST_F(FltkPortTest, KeysReachTheFrameworkAndFltkActsOnNone)
{
    CRecorder recorder;
    CPortWindow* window = ShowWindow(RenderDialogDesc(), &recorder);
    window->SetButtonStates(2, 2);
    Focus(window);
    const KEY_CASE cases[] = {
        {XK_Return, {}, KEY_ENTER, 0},
        {XK_KP_Enter, {}, KEY_ENTER, 0},
        {XK_Escape, {}, KEY_ESCAPE, 0},
        {XK_Tab, {}, KEY_TAB, 0},
        {XK_Tab, {XK_Shift_L}, KEY_TAB, 0},
        {XK_space, {}, KEY_SPACE, 0},
        {XK_space, {XK_Alt_L}, KEY_SPACE, 0},
        {XK_Left, {}, KEY_LEFT, 0},
        {XK_Right, {}, KEY_RIGHT, 0},
        {XK_Up, {}, KEY_UP, 0},
        {XK_Down, {}, KEY_DOWN, 0},
        {XK_F1, {}, KEY_F1, 0},
        {XK_F4, {XK_Alt_L}, KEY_F4, 0},
        {XK_F10, {XK_Shift_L}, KEY_F10, 0},
        {XK_Menu, {}, KEY_MENU, 0},
        {XK_a, {XK_Shift_L}, KEY_CHARACTER, U'a'},
        {XK_r, {XK_Alt_L}, KEY_CHARACTER, U'r'},
        {XK_c, {XK_Control_L}, KEY_CHARACTER, U'c'},
        {XK_1, {}, KEY_CHARACTER, U'1'},
        {XK_Home, {}, KEY_OTHER, 0},
    };
    for (const KEY_CASE& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << XKeysymToString(c.key) << " with " << c.modifiers.size() << " modifiers");
        const std::size_t before = recorder.keys.size();
        for (KeySym modifier : c.modifiers)
            XTestFakeKeyEvent(s_display, XKeysymToKeycode(s_display, modifier), True, CurrentTime);
        const KeyCode code = XKeysymToKeycode(s_display, c.key);
        ASSERT_NE(code, 0);
        XTestFakeKeyEvent(s_display, code, True, CurrentTime);
        XTestFakeKeyEvent(s_display, code, False, CurrentTime);
        for (auto it = c.modifiers.rbegin(); it != c.modifiers.rend(); ++it)
            XTestFakeKeyEvent(s_display, XKeysymToKeycode(s_display, *it), False, CurrentTime);
        XFlush(s_display);
        ASSERT_TRUE(PumpUntil([&] { return recorder.keys.size() > before; }));
        Pump(0.02);
        ASSERT_EQ(recorder.keys.size(), before + 1);
        const PORT_KEY_EVENT& key = recorder.keys.back();
        EXPECT_EQ(key.key, c.expected);
        EXPECT_EQ(key.character, c.character);
        const auto held = [&](KeySym modifier) {
            return std::find(c.modifiers.begin(), c.modifiers.end(), modifier) != c.modifiers.end();
        };
        EXPECT_EQ(key.shift, held(XK_Shift_L));
        EXPECT_EQ(key.ctrl, held(XK_Control_L));
        EXPECT_EQ(key.alt, held(XK_Alt_L));
    }
    // A modifier alone is nobody's key.
    const std::size_t before = recorder.keys.size();
    XTestFakeKeyEvent(s_display, XKeysymToKeycode(s_display, XK_Shift_L), True, CurrentTime);
    XTestFakeKeyEvent(s_display, XKeysymToKeycode(s_display, XK_Shift_L), False, CurrentTime);
    XFlush(s_display);
    Pump(0.2);
    EXPECT_EQ(recorder.keys.size(), before);

    // Enter, Space and Escape did nothing by themselves: no click, no close, still shown.
    EXPECT_TRUE(recorder.clicks.empty());
    EXPECT_EQ(recorder.closes, 0);
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(s_display, XIdOf(window), &attributes));
    EXPECT_EQ(attributes.map_state, IsViewable);
}

TEST_F(FltkPortTest, OwnedWindowIsModalTransientCentredAndItsOwnerDeaf)
{
    CRecorder owner_recorder;
    CPortWindow* owner = ShowWindow(RenderDialogDesc(), &owner_recorder);
    owner->SetEnabled(false);

    CRecorder recorder;
    PORT_WINDOW_DESC desc;
    desc.caption = "quorleのﾊﾞｰｼﾞｮﾝ情報";
    desc.client_width = 411;
    desc.client_height = 89;
    desc.font = {DIALOG_FACE, 9, 12};
    desc.owner = owner;
    PORT_CONTROL text{CONTROL_TEXT, -1, {70, 16, 278, 29}, "quorle Version 1.0"};
    text.no_prefix = true;
    desc.controls = {text, {CONTROL_PUSH_BUTTON, 1, {312, 11, 400, 34}, "OK"}};
    CPortWindow* about = ShowWindow(desc, &recorder);

    Window transient_for = None;
    ASSERT_TRUE(XGetTransientForHint(s_display, XIdOf(about), &transient_for));
    EXPECT_EQ(transient_for, XIdOf(owner));

    int owner_x = 0, owner_y = 0, x = 0, y = 0;
    RootOrigin(owner, &owner_x, &owner_y);
    RootOrigin(about, &x, &y);
    // Centred, to the pixel that halving an odd difference loses.
    EXPECT_NEAR(x + 411 / 2.0, owner_x + CLIENT_WIDTH / 2.0, 1.0);
    EXPECT_NEAR(y + 89 / 2.0, owner_y + CLIENT_HEIGHT / 2.0, 1.0);

    Click(owner, 50, 57, Button1);
    Click(about, 350, 20, Button1);
    ASSERT_TRUE(PumpUntil([&] { return !recorder.clicks.empty(); }));
    s_test_display->Flush();
    EXPECT_EQ(recorder.clicks, std::vector<int>{1});
    EXPECT_TRUE(owner_recorder.clicks.empty());
}

// Tests in a child process of their own: the port opens one display for the process.
class FltkPortProcessTest : public testing::Test
{
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(FltkPortProcessTest, OpenNamesTheDisplayItCannotOpen)
{
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            std::string error;
            const bool opened = TestPort().Open(&error);
            std::fputs(error.c_str(), stderr);
            _exit(opened ? 0 : 2);
        },
        testing::ExitedWithCode(2), "^cannot open display \\(DISPLAY is not set\\)$");
    EXPECT_EXIT(
        {
            // No server listens there: Xvfb's sockets are /tmp/.X11-unix/X<n> for small n.
            setenv("DISPLAY", ":4095", 1);
            std::string error;
            const bool opened = TestPort().Open(&error);
            std::fputs(error.c_str(), stderr);
            _exit(opened ? 0 : 2);
        },
        testing::ExitedWithCode(2), "^cannot open display \":4095\"$");
}

TEST_F(FltkPortProcessTest, LostServerEndsTheProcessWithOneLine)
{
    if (!CTestXServer::Available())
        GTEST_SKIP() << "Xvfb is not installed";
    EXPECT_EXIT(
        {
            // Should the port hang instead, the alarm turns that into a failure.
            alarm(20);
            CTestXServer server;
            std::string error;
            if (!server.Start(&error))
                _exit(3);
            setenv("DISPLAY", server.DisplayName().c_str(), 1);
            if (!TestPort().Open(&error))
                _exit(4);
            CRecorder recorder;
            auto window = OpenTestWindow(TestPort(), RenderDialogDesc(), &recorder);
            window->Show();
            window->Present(recorder.surface, recorder.surface.Bounds());
            Pump(0.3);
            server.Stop();
            for (;;)
                TestPort().WaitEvents();
        },
        testing::ExitedWithCode(1), "^[^\n]*: lost the connection to the X server\n$");
}

TEST_F(FltkPortProcessTest, PixelSizeFollowsXftDpi)
{
    if (!CTestXServer::Available())
        GTEST_SKIP() << "Xvfb is not installed";
    EXPECT_EXIT(
        {
            CTestXServer server;
            std::string error;
            if (!server.Start(&error))
                _exit(3);
            // As xrdb -merge would set it: a desktop scaled to 150 %.
            Display* display = XOpenDisplay(server.DisplayName().c_str());
            if (display == nullptr)
                _exit(5);
            const char resources[] = "Xft.dpi:\t144\n";
            XChangeProperty(display, DefaultRootWindow(display), XA_RESOURCE_MANAGER, XA_STRING, 8,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(resources),
                            sizeof resources - 1);
            XCloseDisplay(display);
            setenv("DISPLAY", server.DisplayName().c_str(), 1);
            if (!TestPort().Open(&error))
                _exit(4);
            std::string warning;
            const PORT_FONT_METRICS metrics =
                TestPort().MeasureFont({DIALOG_FACE, 9, 0}, "OK", &warning);
            // 9 points at 144 DPI are 18 pixels, and the text is measured at that size
            // (half as wide again as 368, give or take hinting).
            const bool wider = metrics.alphabet_extent > 368 * 3 / 2 - 20;
            server.Stop();
            _exit(wider ? metrics.pixel_size : 1);
        },
        testing::ExitedWithCode(18), "");
}
} // namespace
