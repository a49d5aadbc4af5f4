// The FLTK port on a private Xvfb server: what a user sees, and what reaches the framework.
#include "test_x_server.h"

// Before X11's headers, whose macros (None, Bool, Status) clash with GoogleTest's names.
#include <gtest/gtest.h>

#include "ui/fltk/fltk_factory.h"
#include "ui/fltk/fltk_font.h"
#include "ui/fltk/fltk_window.h"
#include "ui/port.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <thread>
#include <unistd.h>

namespace
{
// One port for the whole test program, as a program has one.
CPort& TestPort()
{
    static const std::unique_ptr<CPort> port = CreateFltkPort();
    return *port;
}

// A window the test needs: a refusal fails the test at once.
std::unique_ptr<CPortWindow> OpenTestWindow(const PORT_WINDOW_DESC& desc, IPortWindowEvents* events)
{
    std::string error;
    std::unique_ptr<CPortWindow> window = TestPort().OpenWindow(desc, events, &error);
    EXPECT_NE(window, nullptr) << error;
    return window;
}

// The render dialog's template at IPA P Gothic 12 px (base units 7 × 13).
const int CLIENT_WIDTH = 571;
const int CLIENT_HEIGHT = 444;
const RECTANGLE OK_RECT{12, 11, 100, 34};
const RECTANGLE CANCEL_RECT{12, 46, 100, 69};
const RECTANGLE RENDER_RECT{12, 80, 101, 126};
// No part of a control has this colour, so it tells the surface from what is drawn on it.
const SCREEN_COLOR BACKGROUND = MakeScreenColor(10, 200, 30);
const SCREEN_COLOR BLACK = MakeScreenColor(0, 0, 0);
const SCREEN_COLOR WHITE = MakeScreenColor(255, 255, 255);
const SCREEN_COLOR FACE = MakeScreenColor(240, 240, 240);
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

struct CAPTURE
{
    int width = 0;
    int height = 0;
    std::vector<SCREEN_COLOR> pixels;
    SCREEN_COLOR At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// What the framework would be told, and a surface it presents again after a resize.
class CRecorder : public IPortWindowEvents
{
public:
    CRecorder() { surface.Resize(CLIENT_WIDTH, CLIENT_HEIGHT, BACKGROUND); }

    void OnPortResize(int width, int height) override
    {
        resizes.push_back({width, height});
        surface.Resize(width, height, resize_fill);
        if (window != nullptr)
            window->Present(surface, surface.Bounds());
    }
    void OnPortMinimised(bool minimised) override { minimise_reports.push_back(minimised); }
    void OnPortKey(const PORT_KEY_EVENT& key) override { keys.push_back(key); }
    void OnPortButtonClick(int id) override { clicks.push_back(id); }
    void OnPortContextClick(int x, int y) override { context_clicks.push_back({x, y}); }
    void OnPortClose() override { ++closes; }
    void OnPortSysCommand(unsigned command, std::intptr_t) override { commands.push_back(command); }
    void OnPortSystemColorsChanged() override {}

    CSurface surface;
    SCREEN_COLOR resize_fill = BACKGROUND;
    CPortWindow* window = nullptr;
    std::vector<std::pair<int, int>> resizes;
    std::vector<bool> minimise_reports;
    std::vector<PORT_KEY_EVENT> keys;
    std::vector<int> clicks;
    std::vector<std::pair<int, int>> context_clicks;
    int closes = 0;
    std::vector<unsigned> commands;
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
    return fl_xid(static_cast<CFltkWindow*>(window)->Widget());
}

class FltkPortTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (!CTestXServer::Available())
            return;
        s_server = new CTestXServer;
        std::string error;
        if (!s_server->Start(&error))
        {
            s_setup_error = error;
            return;
        }
        setenv("DISPLAY", s_server->DisplayName().c_str(), 1);
        if (!TestPort().Open(&error))
        {
            s_setup_error = error;
            return;
        }
        s_display = XOpenDisplay(s_server->DisplayName().c_str());
    }

    static void TearDownTestSuite()
    {
        if (s_display != nullptr)
            XCloseDisplay(s_display);
        s_display = nullptr;
        // The port's connection dies with the server; nothing reads it any more.
        delete s_server;
        s_server = nullptr;
    }

    void SetUp() override
    {
        if (!CTestXServer::Available())
            GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(s_setup_error.empty()) << s_setup_error;
        ASSERT_NE(s_display, nullptr);
    }

    void TearDown() override
    {
        m_windows.clear();
        Pump(0.05);
    }

    // Creates, shows and presents a window, and waits until the server shows the surface.
    CPortWindow* ShowWindow(const PORT_WINDOW_DESC& desc, CRecorder* recorder)
    {
        m_windows.push_back(OpenTestWindow(desc, recorder));
        CPortWindow* window = m_windows.back().get();
        recorder->window = window;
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

    static CAPTURE Capture(CPortWindow* window)
    {
        XSync(fl_display, False);
        const Window id = XIdOf(window);
        XWindowAttributes attributes;
        XGetWindowAttributes(s_display, id, &attributes);
        CAPTURE capture;
        XImage* image =
            XGetImage(s_display, id, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
        if (image == nullptr)
            return capture;
        capture.width = attributes.width;
        capture.height = attributes.height;
        for (int y = 0; y < capture.height; ++y)
        {
            for (int x = 0; x < capture.width; ++x)
            {
                // The 24-bit TrueColor visual: 0xRRGGBB.
                const unsigned long pixel = XGetPixel(image, x, y);
                capture.pixels.push_back(
                    MakeScreenColor((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF));
            }
        }
        XDestroyImage(image);
        return capture;
    }

    static void RootOrigin(CPortWindow* window, int* x, int* y)
    {
        Window child = None;
        XTranslateCoordinates(s_display, XIdOf(window), DefaultRootWindow(s_display), 0, 0, x, y,
                              &child);
    }

    static void MovePointer(CPortWindow* window, int x, int y)
    {
        int origin_x = 0, origin_y = 0;
        RootOrigin(window, &origin_x, &origin_y);
        XTestFakeMotionEvent(s_display, -1, origin_x + x, origin_y + y, CurrentTime);
        XFlush(s_display);
    }

    static void Button(unsigned button, bool press)
    {
        XTestFakeButtonEvent(s_display, button, press, CurrentTime);
        XFlush(s_display);
    }

    static void Click(CPortWindow* window, int x, int y, unsigned button)
    {
        MovePointer(window, x, y);
        Button(button, true);
        Button(button, false);
    }

    static void Focus(CPortWindow* window)
    {
        XSetInputFocus(s_display, XIdOf(window), RevertToParent, CurrentTime);
        XSync(s_display, False);
        PumpUntil([] { return Fl::focus() != nullptr; }, 2.0);
    }

    static CTestXServer* s_server;
    static std::string s_setup_error;
    static Display* s_display;

    std::vector<std::unique_ptr<CPortWindow>> m_windows;
};

CTestXServer* FltkPortTest::s_server = nullptr;
std::string FltkPortTest::s_setup_error;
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

TEST_F(FltkPortTest, WindowHasTheClientSizeCaptionAndClass)
{
    CRecorder recorder;
    PORT_WINDOW_DESC desc = RenderDialogDesc();
    desc.caption = "quorleのﾊﾞｰｼﾞｮﾝ情報";
    CPortWindow* window = ShowWindow(desc, &recorder);
    const Window id = XIdOf(window);

    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(s_display, id, &attributes));
    EXPECT_EQ(attributes.width, CLIENT_WIDTH);
    EXPECT_EQ(attributes.height, CLIENT_HEIGHT);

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

TEST_F(FltkPortTest, SurfaceIsTheBackgroundAndButtonsSitAtTheirRectangles)
{
    CRecorder recorder;
    CPortWindow* window = ShowWindow(RenderDialogDesc(), &recorder);
    window->SetButtonStates(0, 1);
    // A pattern, so that a shifted or scaled blit shows.
    for (int y = 0; y < CLIENT_HEIGHT; ++y)
        for (int x = 130; x < CLIENT_WIDTH; ++x)
            recorder.surface.Pixels()[y * CLIENT_WIDTH + x] =
                MakeScreenColor(x & 0xFF, y & 0xFF, 77);
    window->Present(recorder.surface, recorder.surface.Bounds());
    ASSERT_TRUE(PumpUntil(
        [&]
        { return Capture(window).At(300, 300) == MakeScreenColor(300 & 0xFF, 300 & 0xFF, 77); }));

    const CAPTURE screen = Capture(window);
    for (int y = 0; y < CLIENT_HEIGHT; y += 7)
        for (int x = 130; x < CLIENT_WIDTH; x += 7)
            ASSERT_EQ(screen.At(x, y), MakeScreenColor(x & 0xFF, y & 0xFF, 77)) << x << "," << y;

    for (const RECTANGLE& rect : {OK_RECT, CANCEL_RECT, RENDER_RECT})
    {
        SCOPED_TRACE(testing::Message() << "button at " << rect.left << "," << rect.top);
        const int mid_x = (rect.left + rect.right) / 2;
        const int mid_y = (rect.top + rect.bottom) / 2;
        // Each edge pixel is the button's, the next one out is the surface's.
        EXPECT_NE(screen.At(rect.left, mid_y), BACKGROUND);
        EXPECT_EQ(screen.At(rect.left - 1, mid_y), BACKGROUND);
        EXPECT_NE(screen.At(rect.right - 1, mid_y), BACKGROUND);
        EXPECT_EQ(screen.At(rect.right, mid_y), BACKGROUND);
        EXPECT_NE(screen.At(mid_x, rect.top), BACKGROUND);
        EXPECT_EQ(screen.At(mid_x, rect.top - 1), BACKGROUND);
        EXPECT_NE(screen.At(mid_x, rect.bottom - 1), BACKGROUND);
        EXPECT_EQ(screen.At(mid_x, rect.bottom), BACKGROUND);
        // The label is drawn: dark pixels on the face inside.
        int dark = 0;
        for (int y = rect.top + 3; y < rect.bottom - 3; ++y)
            for (int x = rect.left + 3; x < rect.right - 3; ++x)
                dark += (screen.At(x, y) & 0xFF) < 100 ? 1 : 0;
        EXPECT_GT(dark, 10);
    }
}

TEST_F(FltkPortTest, DefaultButtonIsFramedAndTheFocusedOneDotted)
{
    CRecorder recorder;
    CPortWindow* window = ShowWindow(RenderDialogDesc(), &recorder);
    const int mid_y = (CANCEL_RECT.top + CANCEL_RECT.bottom) / 2;
    // The default frame is black where a plain button's raised edge is white; the focus
    // rectangle runs 3 pixels inside the edge (4 with the frame).
    window->SetButtonStates(2, 2);
    ASSERT_TRUE(PumpUntil([&] { return Capture(window).At(CANCEL_RECT.left, mid_y) == BLACK; }));
    CAPTURE screen = Capture(window);
    EXPECT_EQ(screen.At(OK_RECT.left, (OK_RECT.top + OK_RECT.bottom) / 2), WHITE);
    EXPECT_EQ(screen.At(CANCEL_RECT.left + 4, CANCEL_RECT.top + 4), BLACK);
    EXPECT_EQ(screen.At(OK_RECT.left + 4, OK_RECT.top + 4), FACE);

    window->SetButtonStates(1, 1);
    ASSERT_TRUE(PumpUntil([&] { return Capture(window).At(CANCEL_RECT.left, mid_y) == WHITE; }));
    screen = Capture(window);
    EXPECT_EQ(screen.At(OK_RECT.left, (OK_RECT.top + OK_RECT.bottom) / 2), BLACK);
    EXPECT_EQ(screen.At(OK_RECT.left + 4, OK_RECT.top + 4), BLACK);
    EXPECT_EQ(screen.At(CANCEL_RECT.left + 4, CANCEL_RECT.top + 4), FACE);
}

TEST_F(FltkPortTest, PresentShowsTheChangedPartWithTheControlsStillOnTop)
{
    CRecorder recorder;
    CPortWindow* window = ShowWindow(RenderDialogDesc(), &recorder);
    const SCREEN_COLOR red = MakeScreenColor(200, 0, 0);
    // Covers the OK button and some empty client area.
    const RECTANGLE changed{0, 0, 200, 60};
    recorder.surface.Fill(recorder.surface.Bounds(), red);
    window->Present(recorder.surface, changed);
    ASSERT_TRUE(PumpUntil([&] { return Capture(window).At(150, 30) == red; }));
    const CAPTURE screen = Capture(window);
    // Outside `changed` the old picture stays: only what was presented is shown.
    EXPECT_EQ(screen.At(250, 30), BACKGROUND);
    EXPECT_EQ(screen.At(150, 100), BACKGROUND);
    EXPECT_EQ(screen.At(OK_RECT.left - 1, 20), red);
    EXPECT_NE(screen.At(OK_RECT.left, 20), red);
    EXPECT_EQ(screen.At(OK_RECT.left + 10, OK_RECT.top + 5), FACE);
}

TEST_F(FltkPortTest, LeftClickOnAButtonReportsItsIdAndNothingElse)
{
    CRecorder recorder;
    CPortWindow* window = ShowWindow(RenderDialogDesc(), &recorder);
    Click(window, 50, 57, Button1);
    ASSERT_TRUE(PumpUntil([&] { return !recorder.clicks.empty(); }));
    Pump(0.1);
    EXPECT_EQ(recorder.clicks, std::vector<int>{2});

    // Pressed on Render, released beside it: no click, as with any push button.
    MovePointer(window, 50, 100);
    Button(Button1, true);
    Pump(0.05);
    MovePointer(window, 300, 100);
    Pump(0.05);
    Button(Button1, false);
    Pump(0.2);
    EXPECT_EQ(recorder.clicks, std::vector<int>{2});
    EXPECT_TRUE(recorder.context_clicks.empty());
    EXPECT_TRUE(recorder.keys.empty());
}

TEST_F(FltkPortTest, RightClickReportsTheClientPointOffTheButtonsOnly)
{
    CRecorder recorder;
    PORT_WINDOW_DESC desc = RenderDialogDesc();
    desc.controls.push_back({CONTROL_TEXT, -1, {200, 20, 300, 40}, "text"});
    CPortWindow* window = ShowWindow(desc, &recorder);
    Click(window, 50, 75, Button3);   // between Cancel and Render
    Click(window, 50, 20, Button3);   // on OK: a button's own, and buttons ignore it
    Click(window, 250, 30, Button3);  // a text takes no clicks: the client area's
    Click(window, 400, 300, Button3); // the image
    ASSERT_TRUE(PumpUntil([&] { return recorder.context_clicks.size() >= 3; }));
    Pump(0.1);
    const std::vector<std::pair<int, int>> expected{{50, 75}, {250, 30}, {400, 300}};
    EXPECT_EQ(recorder.context_clicks, expected);
    EXPECT_TRUE(recorder.clicks.empty());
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

TEST_F(FltkPortTest, DisabledWindowIgnoresClicksAndKeysUntilEnabled)
{
    CRecorder recorder;
    CPortWindow* window = ShowWindow(RenderDialogDesc(), &recorder);
    Focus(window);
    const KeyCode escape = XKeysymToKeycode(s_display, XK_Escape);
    const auto click_and_key = [&]
    {
        Click(window, 50, 57, Button1);
        Click(window, 400, 300, Button3);
        XTestFakeKeyEvent(s_display, escape, True, CurrentTime);
        XTestFakeKeyEvent(s_display, escape, False, CurrentTime);
        XFlush(s_display);
    };
    window->SetEnabled(false);
    click_and_key();
    Pump(0.3);
    EXPECT_TRUE(recorder.clicks.empty());
    EXPECT_TRUE(recorder.context_clicks.empty());
    EXPECT_TRUE(recorder.keys.empty());

    window->SetEnabled(true);
    click_and_key();
    ASSERT_TRUE(PumpUntil([&] { return !recorder.keys.empty(); }));
    Pump(0.1);
    EXPECT_EQ(recorder.clicks, std::vector<int>{2});
    EXPECT_EQ(recorder.context_clicks.size(), 1u);
    EXPECT_EQ(recorder.keys.size(), 1u);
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

TEST_F(FltkPortTest, WithoutWindowManagerMaximiseFillsTheScreenAndRestoreReturns)
{
    CRecorder recorder;
    CPortWindow* window = ShowWindow(RenderDialogDesc(), &recorder);
    window->Maximise();
    ASSERT_TRUE(PumpUntil([&] { return !recorder.resizes.empty(); }));
    // Xvfb's screen, with no window manager to reserve part of it.
    EXPECT_EQ(recorder.resizes.back(), std::make_pair(1280, 1024));
    EXPECT_TRUE(window->IsMaximised());
    window->Restore();
    EXPECT_FALSE(window->IsMaximised());
    ASSERT_TRUE(PumpUntil([&] { return recorder.resizes.size() >= 2; }));
    EXPECT_EQ(recorder.resizes.back(), std::make_pair(CLIENT_WIDTH, CLIENT_HEIGHT));
    PumpUntil(
        [&]
        {
            XWindowAttributes attributes;
            return XGetWindowAttributes(s_display, XIdOf(window), &attributes) &&
                   attributes.width == CLIENT_WIDTH;
        });
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(s_display, XIdOf(window), &attributes));
    EXPECT_EQ(attributes.width, CLIENT_WIDTH);
    EXPECT_EQ(attributes.height, CLIENT_HEIGHT);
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

TEST_F(FltkPortTest, UnmappedWindowIsReportedMinimisedAndRestoreMapsItAgain)
{
    CRecorder recorder;
    CPortWindow* window = ShowWindow(RenderDialogDesc(), &recorder);
    // What a window manager does to iconify a client.
    XUnmapWindow(s_display, XIdOf(window));
    XFlush(s_display);
    ASSERT_TRUE(PumpUntil([&] { return !recorder.minimise_reports.empty(); }));
    EXPECT_EQ(recorder.minimise_reports, std::vector<bool>{true});

    window->Restore();
    ASSERT_TRUE(PumpUntil([&] { return recorder.minimise_reports.size() >= 2; }));
    EXPECT_EQ(recorder.minimise_reports, (std::vector<bool>{true, false}));
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(s_display, XIdOf(window), &attributes));
    EXPECT_EQ(attributes.map_state, IsViewable);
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

TEST_F(FltkPortTest, CloseBoxIsReportedAndTheWindowStays)
{
    CRecorder recorder;
    CPortWindow* window = ShowWindow(RenderDialogDesc(), &recorder);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = XIdOf(window);
    event.xclient.message_type = XInternAtom(s_display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(s_display, "WM_DELETE_WINDOW", False));
    XSendEvent(s_display, XIdOf(window), False, NoEventMask, &event);
    XFlush(s_display);
    ASSERT_TRUE(PumpUntil([&] { return recorder.closes > 0; }));
    Pump(0.1);
    EXPECT_EQ(recorder.closes, 1);
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(s_display, XIdOf(window), &attributes));
    EXPECT_EQ(attributes.map_state, IsViewable);
}

TEST_F(FltkPortTest, ResizeIsReportedAndTheNewSurfaceShownAroundFixedControls)
{
    CRecorder recorder;
    CPortWindow* window = ShowWindow(RenderDialogDesc(), &recorder);
    const SCREEN_COLOR blue = MakeScreenColor(0, 0, 200);
    recorder.resize_fill = blue;
    XResizeWindow(s_display, XIdOf(window), 700, 500);
    XFlush(s_display);
    ASSERT_TRUE(PumpUntil([&] { return !recorder.resizes.empty(); }));
    EXPECT_EQ(recorder.resizes.back(), std::make_pair(700, 500));
    ASSERT_TRUE(PumpUntil([&] { return Capture(window).At(699, 499) == blue; }));
    const CAPTURE screen = Capture(window);
    EXPECT_EQ(screen.width, 700);
    EXPECT_EQ(screen.At(300, 20), blue);
    // The controls keep their pixels whatever the window's size.
    EXPECT_EQ(screen.At(OK_RECT.left - 1, 20), blue);
    EXPECT_NE(screen.At(OK_RECT.left, 20), blue);
    EXPECT_EQ(screen.At(OK_RECT.right, 20), blue);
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
    Pump(0.1);
    EXPECT_EQ(recorder.clicks, std::vector<int>{1});
    EXPECT_TRUE(owner_recorder.clicks.empty());
}

struct MENU_CASE
{
    std::vector<KeySym> keys;
    int expected;
};

TEST_F(FltkPortTest, PopupMenuAnswersTheItemChosenByMnemonicOrNone)
{
    CRecorder recorder;
    CPortWindow* window = ShowWindow(RenderDialogDesc(), &recorder);
    const std::vector<PORT_MENU_ITEM> items{
        {false, 0xF120, "元のサイズに戻す(&R)", false, false},
        {false, 0xF010, "移動(&M)", true, false},
        {true, 0, "", true, false},
        {false, 0xF060, "閉じる(&C)", true, true},
    };
    const MENU_CASE cases[] = {
        {{XK_m}, 0xF010},
        {{XK_c}, 0xF060},
        {{XK_Escape}, 0},
        // A disabled item's letter chooses nothing; the menu stays until Escape.
        {{XK_r, XK_Escape}, 0},
    };
    for (const MENU_CASE& c : cases)
    {
        SCOPED_TRACE(testing::Message() << XKeysymToString(c.keys.front()));
        std::atomic<bool> seen{false};
        int menu_x = -1, menu_y = -1;
        // The menu runs its own loop on this thread; a second connection plays the user.
        std::thread user(
            [&]
            {
                Display* display = XOpenDisplay(s_server->DisplayName().c_str());
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
                while (!seen && std::chrono::steady_clock::now() < deadline)
                {
                    Window root = None, parent = None, *children = nullptr;
                    unsigned count = 0;
                    XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children,
                               &count);
                    for (unsigned i = 0; i < count && !seen; ++i)
                    {
                        XWindowAttributes attributes;
                        if (XGetWindowAttributes(display, children[i], &attributes) &&
                            attributes.override_redirect && attributes.map_state == IsViewable)
                        {
                            menu_x = attributes.x;
                            menu_y = attributes.y;
                            seen = true;
                        }
                    }
                    if (children != nullptr)
                        XFree(children);
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
                for (KeySym key : c.keys)
                {
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                    const KeyCode code = XKeysymToKeycode(display, key);
                    XTestFakeKeyEvent(display, code, True, CurrentTime);
                    XTestFakeKeyEvent(display, code, False, CurrentTime);
                    XFlush(display);
                }
                XCloseDisplay(display);
            });
        const int chosen = window->TrackPopupMenu(items, 40, 75);
        user.join();
        ASSERT_TRUE(seen) << "no menu window appeared";
        EXPECT_EQ(chosen, c.expected);
        int origin_x = 0, origin_y = 0;
        RootOrigin(window, &origin_x, &origin_y);
        EXPECT_EQ(menu_x, origin_x + 40);
        EXPECT_EQ(menu_y, origin_y + 75);
        // Let the menu window go before the next one is looked for.
        PumpUntil([&] { return Fl::grab() == nullptr; }, 1.0);
        Pump(0.1);
    }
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
            auto window = OpenTestWindow(RenderDialogDesc(), &recorder);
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
