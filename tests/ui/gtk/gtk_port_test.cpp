// The GTK port on a private Xvfb server: what a user and a window manager see, and what
// reaches the framework.
#include "x_display.h"
#include "xvfb_server.h"

#include "port_event_recorder.h"

// Before X11's headers, whose macros (None, Bool, Status) clash with GoogleTest's names.
#include <gtest/gtest.h>

#include "ui/gtk/gtk_factory.h"
#include "ui/gtk/gtk_port.h"
#include "ui/gtk/gtk_window.h"
#include "ui/port/system_commands.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>
#include <unistd.h>

void PrintTo(const RGB_PIXEL& pixel, std::ostream* out)
{
    *out << Describe(pixel);
}

namespace
{
// One port for the whole test program, as a program has one.
CPort& TestPort()
{
    static const std::unique_ptr<CPort> port = CreateGtkPort();
    return *port;
}

// The render dialog's template at IPA P Gothic 12 px (base units 7 × 13).
const int CLIENT_WIDTH = 571;
const int CLIENT_HEIGHT = 444;
const RECTANGLE OK_RECT{12, 11, 100, 34};
const RECTANGLE CANCEL_RECT{12, 46, 100, 69};
const RECTANGLE RENDER_RECT{12, 80, 101, 126};
const RGB_PIXEL BACKGROUND_RGB{10, 200, 30}; // BACKGROUND's
const char DIALOG_FACE[] = "ＭＳ Ｐゴシック";

// Runs GTK's loop until `done`, or gives up after `seconds` (generous: a loaded machine).
bool PumpUntil(const std::function<bool()>& done, double seconds = 10.0)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline)
    {
        if (done())
            return true;
        if (!g_main_context_iteration(nullptr, FALSE))
            g_usleep(1000);
    }
    return done();
}

// Until GTK has nothing left to do: what was asked of it has reached the server.
void Settle()
{
    while (g_main_context_iteration(nullptr, FALSE))
    {
    }
    gdk_display_sync(gdk_display_get_default());
}

PORT_WINDOW_DESC RenderDialogDesc()
{
    PORT_WINDOW_DESC desc;
    desc.caption = "quorle";
    desc.client_width = CLIENT_WIDTH;
    desc.client_height = CLIENT_HEIGHT;
    desc.resizable = true;
    desc.show_in_taskbar = true;
    desc.font = {DIALOG_FACE, 9, 12};
    desc.controls = {{CONTROL_PUSH_BUTTON, 1, OK_RECT, "OK"},
                     {CONTROL_PUSH_BUTTON, 2, CANCEL_RECT, "ｷｬﾝｾﾙ"},
                     {CONTROL_PUSH_BUTTON, 1000, RENDER_RECT, "Render"}};
    return desc;
}

PORT_WINDOW_DESC AboutBoxDesc(CPortWindow* owner)
{
    PORT_WINDOW_DESC desc;
    desc.caption = "quorleのﾊﾞｰｼﾞｮﾝ情報";
    desc.client_width = 411;
    desc.client_height = 89;
    desc.font = {DIALOG_FACE, 9, 12};
    desc.owner = owner;
    PORT_CONTROL text{CONTROL_TEXT, -1, {70, 16, 278, 29}, "quorle Version 1.0"};
    text.no_prefix = true;
    desc.controls = {text, {CONTROL_PUSH_BUTTON, 1, {312, 11, 400, 34}, "OK"}};
    return desc;
}

CGtkWindow* Gtk(CPortWindow* window)
{
    return static_cast<CGtkWindow*>(window);
}

WINDOW_ID XIdOf(CPortWindow* window)
{
    return GDK_WINDOW_XID(gtk_widget_get_window(Gtk(window)->Widget()));
}

// A property of a window as the window manager reads it: its type and its items.
struct PROPERTY
{
    Atom type = 0;
    int format = 0;
    std::vector<unsigned long> items; // format 32
    std::string bytes;                // format 8
};

class GtkPortTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (!CXvfbServer::Installed())
            return;
        try
        {
            s_server = new CXvfbServer;
            s_server->Start();
            setenv("DISPLAY", s_server->DisplayName().c_str(), 1);
            unsetenv("WAYLAND_DISPLAY");
            s_user = new CXDisplay(s_server->DisplayName());
            s_display = XOpenDisplay(s_server->DisplayName().c_str());
        }
        catch (const std::exception& e)
        {
            s_setup_error = e.what();
            return;
        }
        std::string error;
        if (!TestPort().Open(&error))
            s_setup_error = error;
    }

    static void TearDownTestSuite()
    {
        if (s_display != nullptr)
            XCloseDisplay(s_display);
        s_display = nullptr;
        delete s_user;
        s_user = nullptr;
        // The port's connection dies with the server; nothing reads it any more.
        delete s_server;
        s_server = nullptr;
    }

    void SetUp() override
    {
        if (!CXvfbServer::Installed())
            GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(s_setup_error.empty()) << s_setup_error;
    }

    void TearDown() override
    {
        m_windows.clear();
        Settle();
    }

    // Creates, shows and presents a window, and waits until the server shows the surface.
    CPortWindow* ShowWindow(const PORT_WINDOW_DESC& desc, CPortEventRecorder* recorder)
    {
        std::string error;
        m_windows.push_back(TestPort().OpenWindow(desc, recorder, &error));
        CPortWindow* window = m_windows.back().get();
        EXPECT_NE(window, nullptr) << error;
        if (window == nullptr)
            return nullptr;
        recorder->window = window;
        recorder->surface.Resize(desc.client_width, desc.client_height, BACKGROUND);
        window->Show();
        window->Present(recorder->surface, recorder->surface.Bounds());
        const bool shown = PumpUntil(
            [&]
            {
                if (!gtk_widget_get_mapped(Gtk(window)->Widget()))
                    return false;
                gdk_display_sync(gdk_display_get_default());
                const CRgbImage screen = Capture(window);
                return screen.Width() == desc.client_width &&
                       screen.At(desc.client_width - 1, desc.client_height - 1) == BACKGROUND_RGB;
            });
        EXPECT_TRUE(shown) << "the window never showed its surface";
        return window;
    }

    static CRgbImage Capture(CPortWindow* window)
    {
        Settle();
        try
        {
            return s_user->Capture(XIdOf(window));
        }
        catch (const std::exception&)
        {
            return {};
        }
    }

    static PROPERTY Property(WINDOW_ID window, const char* name)
    {
        PROPERTY property;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(s_display, window, XInternAtom(s_display, name, False), 0, 1 << 16,
                               False, AnyPropertyType, &property.type, &property.format, &count,
                               &after, &data) == Success &&
            data != nullptr)
        {
            if (property.format == 32)
                property.items.assign(reinterpret_cast<unsigned long*>(data),
                                      reinterpret_cast<unsigned long*>(data) + count);
            else if (property.format == 8)
                property.bytes.assign(reinterpret_cast<char*>(data), count);
        }
        if (data != nullptr)
            XFree(data);
        return property;
    }

    static bool HasAtom(const PROPERTY& property, const char* name)
    {
        const Atom atom = XInternAtom(s_display, name, False);
        return std::find(property.items.begin(), property.items.end(), atom) !=
               property.items.end();
    }

    static void Focus(CPortWindow* window)
    {
        s_user->Focus(XIdOf(window));
        PumpUntil([&] { return gtk_window_is_active(GTK_WINDOW(Gtk(window)->Widget())); });
    }

    static CXvfbServer* s_server;
    static CXDisplay* s_user;
    static Display* s_display; // the window manager's view, for properties
    static std::string s_setup_error;

    std::vector<std::unique_ptr<CPortWindow>> m_windows;
};

CXvfbServer* GtkPortTest::s_server = nullptr;
CXDisplay* GtkPortTest::s_user = nullptr;
Display* GtkPortTest::s_display = nullptr;
std::string GtkPortTest::s_setup_error;

TEST_F(GtkPortTest, DialogFontMeasuresAsIpaPGothicAtTheFrameworksResolution)
{
    std::string warning;
    const PORT_FONT_METRICS metrics =
        TestPort().MeasureFont({DIALOG_FACE, 9, 0}, "quorleのﾊﾞｰｼﾞｮﾝ情報ｷｬﾝｾﾙOKRender", &warning);
    // Client pixels are at 96 DPI: 9 points are 12 pixels whatever the display's resolution.
    EXPECT_EQ(metrics.pixel_size, 12);
    // The figures the dialog's layout rests on: base units 7 × 13, as IPA P Gothic gives them.
    EXPECT_EQ((metrics.alphabet_extent / 26 + 1) / 2, 7) << metrics.alphabet_extent;
    EXPECT_EQ(metrics.height, 13);
    EXPECT_EQ(warning, "");
}

TEST_F(GtkPortTest, TextNoInstalledFontCoversBringsTheWarning)
{
    std::string warning;
    // U+1F600 is in no font Debian's fonts-ipafont-gothic or DejaVu carry.
    TestPort().MeasureFont({DIALOG_FACE, 9, 0}, "quorle \U0001F600", &warning);
    EXPECT_EQ(warning,
              "no installed font covers the dialog's Japanese text; install fonts-ipafont-gothic");
}

// What the window manager reads: the size, UTF-8 names in both properties, the class the
// desktop entry names, and a frame with only what the dialog's styles allow.
TEST_F(GtkPortTest, MainWindowHasItsSizeUtf8NamesClassAndFrameHints)
{
    CPortEventRecorder recorder;
    PORT_WINDOW_DESC desc = RenderDialogDesc();
    desc.caption = "quorleのﾊﾞｰｼﾞｮﾝ情報";
    CPortWindow* window = ShowWindow(desc, &recorder);
    ASSERT_NE(window, nullptr);
    const WINDOW_ID id = XIdOf(window);

    int width = 0, height = 0;
    s_user->Size(id, &width, &height);
    EXPECT_EQ(width, CLIENT_WIDTH);
    EXPECT_EQ(height, CLIENT_HEIGHT);

    XClassHint hint{};
    ASSERT_TRUE(XGetClassHint(s_display, id, &hint));
    EXPECT_STREQ(hint.res_name, DESKTOP_ID);
    EXPECT_STREQ(hint.res_class, DESKTOP_ID);
    XFree(hint.res_name);
    XFree(hint.res_class);

    const Atom utf8 = XInternAtom(s_display, "UTF8_STRING", False);
    for (const char* name : {"_NET_WM_NAME", "WM_NAME"})
    {
        const PROPERTY title = Property(id, name);
        EXPECT_EQ(title.type, utf8) << name;
        EXPECT_EQ(title.bytes, desc.caption) << name;
    }

    // _MOTIF_WM_HINTS: flags, functions, decorations (the Motif numbers GDK writes).
    const PROPERTY motif = Property(id, "_MOTIF_WM_HINTS");
    ASSERT_GE(motif.items.size(), 3u);
    const unsigned long MOVE = 1 << 2, RESIZE = 1 << 1, MINIMIZE = 1 << 3, MAXIMIZE = 1 << 4,
                        CLOSE = 1 << 5;
    EXPECT_EQ(motif.items[1], MOVE | RESIZE | CLOSE);
    const unsigned long BORDER = 1 << 1, RESIZEH = 1 << 2, TITLE = 1 << 3, MENU = 1 << 4;
    EXPECT_EQ(motif.items[2], BORDER | RESIZEH | TITLE | MENU);
    static_cast<void>(MINIMIZE);
    static_cast<void>(MAXIMIZE);

    // A dialog, as a tiling window manager reads it to float one, and to assistive tools; with
    // no owner it is neither modal nor off the taskbar.
    EXPECT_TRUE(HasAtom(Property(id, "_NET_WM_WINDOW_TYPE"), "_NET_WM_WINDOW_TYPE_DIALOG"));
    EXPECT_FALSE(HasAtom(Property(id, "_NET_WM_STATE"), "_NET_WM_STATE_SKIP_TASKBAR"));
    EXPECT_FALSE(HasAtom(Property(id, "_NET_WM_STATE"), "_NET_WM_STATE_MODAL"));
    EXPECT_EQ(atk_object_get_role(gtk_widget_get_accessible(Gtk(window)->Widget())),
              ATK_ROLE_DIALOG);
    // Resizable down to a pixel: the framework copes with any client size.
    XSizeHints hints{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(s_display, id, &hints, &supplied));
    EXPECT_LE(hints.min_width, 1);
    EXPECT_LE(hints.min_height, 1);
}

TEST_F(GtkPortTest, OwnedWindowIsAModalDialogOffTheTaskbarCentredAndFixed)
{
    CPortEventRecorder owner_recorder;
    CPortWindow* owner = ShowWindow(RenderDialogDesc(), &owner_recorder);
    ASSERT_NE(owner, nullptr);
    owner->SetEnabled(false);
    CPortEventRecorder recorder;
    CPortWindow* about = ShowWindow(AboutBoxDesc(owner), &recorder);
    ASSERT_NE(about, nullptr);
    const WINDOW_ID id = XIdOf(about);

    EXPECT_TRUE(HasAtom(Property(id, "_NET_WM_WINDOW_TYPE"), "_NET_WM_WINDOW_TYPE_DIALOG"));
    const PROPERTY state = Property(id, "_NET_WM_STATE");
    EXPECT_TRUE(HasAtom(state, "_NET_WM_STATE_MODAL"));
    EXPECT_TRUE(HasAtom(state, "_NET_WM_STATE_SKIP_TASKBAR"));
    Window transient_for = 0;
    ASSERT_TRUE(XGetTransientForHint(s_display, id, &transient_for));
    EXPECT_EQ(transient_for, XIdOf(owner));
    // What a screen reader is told it is.
    EXPECT_EQ(atk_object_get_role(gtk_widget_get_accessible(Gtk(about)->Widget())),
              ATK_ROLE_DIALOG);
    const PROPERTY motif = Property(id, "_MOTIF_WM_HINTS");
    ASSERT_GE(motif.items.size(), 3u);
    EXPECT_EQ(motif.items[1], (1ul << 2) | (1ul << 5)) << "move and close only";
    XSizeHints hints{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(s_display, id, &hints, &supplied));
    EXPECT_EQ(hints.min_width, 411);
    EXPECT_EQ(hints.max_width, 411);
    EXPECT_EQ(hints.min_height, 89);
    EXPECT_EQ(hints.max_height, 89);

    int owner_x = 0, owner_y = 0, x = 0, y = 0;
    gdk_window_get_origin(gtk_widget_get_window(Gtk(owner)->Widget()), &owner_x, &owner_y);
    gdk_window_get_origin(gtk_widget_get_window(Gtk(about)->Widget()), &x, &y);
    // Centred, to the pixel that halving an odd difference loses.
    EXPECT_NEAR(x + 411 / 2.0, owner_x + CLIENT_WIDTH / 2.0, 1.0);
    EXPECT_NEAR(y + 89 / 2.0, owner_y + CLIENT_HEIGHT / 2.0, 1.0);

    s_user->Click(XIdOf(owner), 50, 57);
    s_user->Click(id, 350, 20);
    ASSERT_TRUE(PumpUntil([&] { return !recorder.clicks.empty(); }));
    Settle();
    EXPECT_EQ(recorder.clicks, std::vector<int>{1});
    EXPECT_TRUE(owner_recorder.clicks.empty());
}

// What AT-SPI reports as focused and default is GTK's: it must be the framework's.
TEST_F(GtkPortTest, GtksFocusAndDefaultFollowTheFrameworks)
{
    CPortEventRecorder recorder;
    CPortWindow* window = ShowWindow(RenderDialogDesc(), &recorder);
    ASSERT_NE(window, nullptr);
    GtkWindow* gtk_window = GTK_WINDOW(Gtk(window)->Widget());
    // Shown without a focus, it stays without one, and a click moves GTK's focus only
    // through the framework.
    EXPECT_EQ(gtk_window_get_focus(gtk_window), nullptr);
    s_user->Click(XIdOf(window), 50, 57);
    ASSERT_TRUE(PumpUntil([&] { return !recorder.clicks.empty(); }));
    EXPECT_EQ(gtk_window_get_focus(gtk_window), nullptr);
    struct STATES
    {
        int focus;
        int default_id;
    };
    for (const STATES& c : {STATES{2, 2}, STATES{0, 1}, STATES{1000, 1000}, STATES{1000, 1}})
    {
        SCOPED_TRACE(testing::Message() << "focus " << c.focus << ", default " << c.default_id);
        window->SetButtonStates(c.focus, c.default_id);
        EXPECT_EQ(gtk_window_get_focus(gtk_window), Gtk(window)->Control(c.focus));
        for (int id : {1, 2, 1000})
            EXPECT_EQ(gtk_widget_has_default(Gtk(window)->Control(id)), id == c.default_id) << id;
    }
}

// An assistive tool moves GTK's focus by itself; the framework hears of it, and of nothing
// the port did on its behalf.
TEST_F(GtkPortTest, AFocusMoveOfGtksOwnReachesTheFramework)
{
    CPortEventRecorder recorder;
    CPortWindow* window = ShowWindow(RenderDialogDesc(), &recorder);
    ASSERT_NE(window, nullptr);
    window->SetButtonStates(1, 1);
    EXPECT_TRUE(recorder.focus_moves.empty());
    // What the toolkit's accessible object does when a screen reader asks for the focus.
    atk_component_grab_focus(ATK_COMPONENT(gtk_widget_get_accessible(Gtk(window)->Control(1000))));
    EXPECT_EQ(recorder.focus_moves, std::vector<int>{1000});
    // The test's display is at 96 DPI, and stays there.
    EXPECT_EQ(window->Dpi(), 96);
    EXPECT_EQ(recorder.dpi_changes, 0);
}

// The focus cue shows as GTK has it: once a key is pressed in the window, and only while the
// window is active.
TEST_F(GtkPortTest, FocusCueShowsOnceAKeyIsPressedAndOnlyWhileTheWindowIsActive)
{
    CPortEventRecorder recorder;
    CPortWindow* window = ShowWindow(RenderDialogDesc(), &recorder);
    ASSERT_NE(window, nullptr);
    window->SetButtonStates(1000, 1000);
    GtkWindow* gtk_window = GTK_WINDOW(Gtk(window)->Widget());
    const auto render_button = [&]
    {
        const CRgbImage screen = Capture(window);
        std::vector<RGB_PIXEL> pixels;
        for (int y = RENDER_RECT.top; y < RENDER_RECT.bottom && screen.Width() > 0; ++y)
            for (int x = RENDER_RECT.left; x < RENDER_RECT.right; ++x)
                pixels.push_back(screen.At(x, y));
        return pixels;
    };
    Settle();
    const std::vector<RGB_PIXEL> inactive = render_button();
    Focus(window);
    // Activated, and the framework moving the focus, without a key: no cue.
    ASSERT_TRUE(PumpUntil([&] { return gtk_window_is_active(gtk_window) != FALSE; }));
    window->SetButtonStates(2, 2);
    window->SetButtonStates(1000, 1000);
    Settle();
    EXPECT_FALSE(gtk_window_get_focus_visible(gtk_window));
    const std::vector<RGB_PIXEL> no_cue = render_button();
    // A key the framework ignores.
    s_user->Key("Shift_L");
    ASSERT_TRUE(PumpUntil([&] { return render_button() != no_cue; }))
        << "the focused button shows no cue once a key was pressed";
    EXPECT_TRUE(gtk_window_get_focus_visible(gtk_window));
    XSetInputFocus(s_display, PointerRoot, RevertToPointerRoot, CurrentTime);
    XSync(s_display, False);
    EXPECT_TRUE(PumpUntil([&] { return render_button() == inactive; }))
        << "the focus cue stayed when the window became inactive";
}

struct KEY_CASE
{
    const char* key;
    std::vector<const char*> modifiers;
    PORT_KEY expected;
    char32_t character;
};

TEST_F(GtkPortTest, KeysReachTheFrameworkAndGtkActsOnNone)
{
    CPortEventRecorder recorder;
    CPortWindow* window = ShowWindow(RenderDialogDesc(), &recorder);
    ASSERT_NE(window, nullptr);
    window->SetButtonStates(2, 2);
    Focus(window);
    const KEY_CASE cases[] = {
        {"Return", {}, KEY_ENTER, 0},
        {"KP_Enter", {}, KEY_ENTER, 0},
        {"Escape", {}, KEY_ESCAPE, 0},
        {"Tab", {}, KEY_TAB, 0},
        {"Tab", {"Shift_L"}, KEY_TAB, 0},
        {"space", {}, KEY_SPACE, 0},
        {"space", {"Alt_L"}, KEY_SPACE, 0},
        {"Left", {}, KEY_LEFT, 0},
        {"Right", {}, KEY_RIGHT, 0},
        {"Up", {}, KEY_UP, 0},
        {"Down", {}, KEY_DOWN, 0},
        {"F1", {}, KEY_F1, 0},
        {"F4", {"Alt_L"}, KEY_F4, 0},
        {"F10", {"Shift_L"}, KEY_F10, 0},
        {"Menu", {}, KEY_MENU, 0},
        {"a", {"Shift_L"}, KEY_CHARACTER, U'a'},
        {"r", {"Alt_L"}, KEY_CHARACTER, U'r'},
        {"c", {"Control_L"}, KEY_CHARACTER, U'c'},
        {"1", {}, KEY_CHARACTER, U'1'},
        {"Home", {}, KEY_OTHER, 0},
    };
    for (const KEY_CASE& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.key << " with " << c.modifiers.size() << " modifiers");
        const std::size_t before = recorder.keys.size();
        switch (c.modifiers.size())
        {
        case 0:
            s_user->Key(c.key);
            break;
        default:
            s_user->Key(c.key, {c.modifiers[0]});
            break;
        }
        ASSERT_TRUE(PumpUntil([&] { return recorder.keys.size() > before; }));
        Settle();
        ASSERT_EQ(recorder.keys.size(), before + 1);
        const PORT_KEY_EVENT& key = recorder.keys.back();
        EXPECT_EQ(key.key, c.expected);
        EXPECT_EQ(key.character, c.character);
        const auto held = [&](const char* modifier)
        {
            return std::find_if(c.modifiers.begin(), c.modifiers.end(),
                                [&](const char* m)
                                { return std::string(m) == modifier; }) != c.modifiers.end();
        };
        EXPECT_EQ(key.shift, held("Shift_L"));
        EXPECT_EQ(key.ctrl, held("Control_L"));
        EXPECT_EQ(key.alt, held("Alt_L"));
    }
    // A modifier alone is nobody's key.
    const std::size_t before = recorder.keys.size();
    s_user->Key("Shift_L");
    Settle();
    EXPECT_EQ(recorder.keys.size(), before);

    // Enter, Space and Escape did nothing by themselves: no click, no close, no focus move.
    EXPECT_TRUE(recorder.clicks.empty());
    EXPECT_EQ(recorder.closes, 0);
    EXPECT_EQ(gtk_window_get_focus(GTK_WINDOW(Gtk(window)->Widget())), Gtk(window)->Control(2));
    EXPECT_TRUE(gtk_widget_get_mapped(Gtk(window)->Widget()));
}

// Any client of the display can send key events the keyboard could not have made.
TEST_F(GtkPortTest, SyntheticKeyEventsWithAnyKeycodeAreHarmless)
{
    CPortEventRecorder recorder;
    CPortWindow* window = ShowWindow(RenderDialogDesc(), &recorder);
    ASSERT_NE(window, nullptr);
    Focus(window);
    for (unsigned keycode : {0u, 1u, 7u, 255u})
    {
        for (unsigned state : {0u, 0xFFu, 0x1FFFu})
        {
            XEvent event{};
            event.xkey.type = KeyPress;
            event.xkey.window = XIdOf(window);
            event.xkey.root = DefaultRootWindow(s_display);
            event.xkey.keycode = keycode;
            event.xkey.state = state;
            event.xkey.same_screen = True;
            XSendEvent(s_display, XIdOf(window), True, KeyPressMask, &event);
        }
    }
    XSync(s_display, False);
    Settle();
    // Then a real key, after all of them: it arrives, so the port read them all and lives.
    const std::size_t before = recorder.keys.size();
    s_user->Key("Tab");
    ASSERT_TRUE(PumpUntil([&] { return recorder.keys.size() > before; }));
    EXPECT_EQ(recorder.keys.back().key, KEY_TAB);
}

// Input that comes with the resize, before GTK has laid the window out again, still reaches
// the control or the client area under the pointer.
TEST_F(GtkPortTest, ClicksRightAfterTheWindowGrewReachWhatIsUnderThePointer)
{
    CPortEventRecorder recorder;
    CPortWindow* window = ShowWindow(RenderDialogDesc(), &recorder);
    ASSERT_NE(window, nullptr);
    const WINDOW_ID id = XIdOf(window);
    XResizeWindow(s_display, id, 10, 9);
    XSync(s_display, False);
    ASSERT_TRUE(PumpUntil([&] { return !recorder.resizes.empty(); }));
    // The server has the new size and the clicks before the port reads any of it.
    XResizeWindow(s_display, id, 600, 500);
    XSync(s_display, False);
    s_user->Click(id, 56, 103);
    s_user->Click(id, 300, 300, BUTTON_RIGHT);
    ASSERT_TRUE(
        PumpUntil([&] { return !recorder.clicks.empty() && !recorder.context_clicks.empty(); }))
        << recorder.clicks.size() << " clicks, " << recorder.context_clicks.size()
        << " right clicks";
    EXPECT_EQ(recorder.clicks, std::vector<int>{1000});
    EXPECT_EQ(recorder.context_clicks, (std::vector<std::pair<int, int>>{{300, 300}}));
}

TEST_F(GtkPortTest, IconsGoToTheWindowManagerWithTheirAlpha)
{
    CPortEventRecorder recorder;
    CPortWindow* window = ShowWindow(RenderDialogDesc(), &recorder);
    ASSERT_NE(window, nullptr);
    // 0xAABBGGRR: opaque red, and a transparent pixel.
    ICON_IMAGE large{32, 32, 4, std::vector<std::uint32_t>(32 * 32, 0xFF0000FFu)};
    large.pixels[1] = 0x00000000u;
    ICON_IMAGE small{16, 16, 4, std::vector<std::uint32_t>(16 * 16, 0xFFFF0000u)};
    window->SetIcons(&large, &small);
    Settle();
    const PROPERTY icon = Property(XIdOf(window), "_NET_WM_ICON");
    // Width, height, then ARGB pixels, for each image.
    const std::vector<unsigned long>& words = icon.items;
    ASSERT_EQ(words.size(), 2 + 32 * 32 + 2 + 16 * 16u);
    EXPECT_EQ(words[0], 32u);
    EXPECT_EQ(words[1], 32u);
    EXPECT_EQ(words[2] & 0xFFFFFFFFu, 0xFFFF0000u);
    EXPECT_EQ((words[3] >> 24) & 0xFF, 0u);
    EXPECT_EQ(words[2 + 32 * 32], 16u);
    EXPECT_EQ(words[2 + 32 * 32 + 2] & 0xFFFFFFFFu, 0xFF0000FFu);
}

// The window menu shows its items as the framework gave them, Alt+F4 beside Close; without a
// window manager the port cannot move or size the window, for the framework to grey.
TEST_F(GtkPortTest, SystemMenuShowsItsItemsAsGivenAndAltF4AndNoMoveWithoutAWindowManager)
{
    CPortEventRecorder recorder;
    CPortWindow* window = ShowWindow(RenderDialogDesc(), &recorder);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->CanMoveAndSize());
    window->SetSystemMenu({{false, SC_MOVE, "移動(&M)", false, false},
                           {false, SC_SIZE, "サイズ変更(&S)", true, false},
                           {true, 0, "", true, false},
                           {false, SC_CLOSE, "閉じる(&C)", true, true}});
    Focus(window);
    struct ITEM
    {
        std::string label;
        std::string accelerator;
        bool sensitive;
    };
    std::vector<ITEM> seen;
    // Read while the menu is up, from GTK's own widgets, then dismissed.
    const guint reader = g_timeout_add(
        50,
        [](gpointer data) -> gboolean
        {
            auto* seen = static_cast<std::vector<ITEM>*>(data);
            for (GList* l = gtk_window_list_toplevels(); l != nullptr; l = l->next)
            {
                GtkWidget* toplevel = GTK_WIDGET(l->data);
                if (!GTK_IS_WINDOW(toplevel) || !gtk_widget_get_mapped(toplevel) ||
                    gtk_window_get_window_type(GTK_WINDOW(toplevel)) != GTK_WINDOW_POPUP)
                    continue;
                GtkWidget* menu = gtk_bin_get_child(GTK_BIN(toplevel));
                if (!GTK_IS_MENU(menu))
                    continue;
                GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
                for (GList* c = children; c != nullptr; c = c->next)
                {
                    GtkWidget* label = gtk_bin_get_child(GTK_BIN(c->data));
                    if (!GTK_IS_ACCEL_LABEL(label))
                        continue;
                    guint key = 0;
                    GdkModifierType modifiers{};
                    gtk_accel_label_get_accel(GTK_ACCEL_LABEL(label), &key, &modifiers);
                    gchar* accelerator =
                        key != 0 ? gtk_accelerator_get_label(key, modifiers) : g_strdup("");
                    seen->push_back({gtk_label_get_text(GTK_LABEL(label)), accelerator,
                                     gtk_widget_is_sensitive(GTK_WIDGET(c->data)) != FALSE});
                    g_free(accelerator);
                }
                g_list_free(children);
                gtk_menu_shell_cancel(GTK_MENU_SHELL(menu));
                return G_SOURCE_REMOVE;
            }
            return G_SOURCE_CONTINUE;
        },
        &seen);
    const int chosen = window->TrackSystemMenu(0, 0);
    g_source_remove(reader);
    EXPECT_EQ(chosen, 0);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].label, "移動(M)");
    EXPECT_FALSE(seen[0].sensitive);
    EXPECT_TRUE(seen[1].sensitive);
    EXPECT_EQ(seen[2].label, "閉じる(C)");
    EXPECT_EQ(seen[2].accelerator, "Alt+F4");
    EXPECT_TRUE(seen[2].sensitive);
}

// The display's resolution changes while the program runs (a desktop's setting, a move to
// another monitor): the framework hears of it, and the client takes the size it had at the
// new resolution, in device pixels; back again, it is the size it was.
TEST_F(GtkPortTest, ResolutionChangeWhileRunningReachesTheFrameworkAndResizes)
{
    CPortEventRecorder recorder;
    CPortWindow* window = ShowWindow(RenderDialogDesc(), &recorder);
    ASSERT_NE(window, nullptr);
    GdkScreen* screen = gdk_screen_get_default();
    const double before = gdk_screen_get_resolution(screen);
    gdk_screen_set_resolution(screen, 144.0);
    EXPECT_EQ(window->Dpi(), 144);
    EXPECT_EQ(recorder.display_changes, std::vector<std::string>{"dpi 144"});
    // 571 x 444 at 96 DPI is 856.5 x 666 at 144, rounded to the nearest.
    const bool resized = PumpUntil(
        [&]
        {
            int width = 0, height = 0;
            s_user->Size(XIdOf(window), &width, &height);
            return width == 857 && height == 666 && !recorder.resizes.empty() &&
                   recorder.resizes.back() == CLIENT_SIZE{857, 666};
        });
    gdk_screen_set_resolution(screen, before);
    EXPECT_TRUE(resized) << "the client is not at its size at 144 DPI";
    EXPECT_EQ(recorder.dpi_changes, 2);
    EXPECT_TRUE(PumpUntil(
        [&]
        {
            int width = 0, height = 0;
            s_user->Size(XIdOf(window), &width, &height);
            return width == CLIENT_WIDTH && height == CLIENT_HEIGHT &&
                   recorder.resizes.back() == CLIENT_SIZE{CLIENT_WIDTH, CLIENT_HEIGHT};
        }));
}

// The picture stretched into the client has an image element over it, named for what it
// shows, where assistive technology finds it.
TEST_F(GtkPortTest, StretchedPictureHasANamedImageOverIt)
{
    CPortEventRecorder recorder;
    CPortWindow* window = ShowWindow(RenderDialogDesc(), &recorder);
    ASSERT_NE(window, nullptr);
    window->DescribePicture({120, 10, 544, 434}, "the start gradient");
    GtkWidget* picture = Gtk(window)->Picture();
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            GtkAllocation allocation;
            gtk_widget_get_allocation(picture, &allocation);
            return gtk_widget_get_mapped(picture) && allocation.x == 120 && allocation.y == 10 &&
                   allocation.width == 424 && allocation.height == 424;
        }));
    AtkObject* accessible = gtk_widget_get_accessible(picture);
    EXPECT_EQ(atk_object_get_role(accessible), ATK_ROLE_IMAGE);
    EXPECT_STREQ(atk_object_get_name(accessible), "the start gradient");
    // Drawn over by something else, it is gone.
    window->Present(recorder.surface, recorder.surface.Bounds());
    EXPECT_FALSE(gtk_widget_get_visible(picture));
}

// The colours come from the GTK theme, and follow it when it changes while the program runs.
TEST_F(GtkPortTest, ColoursAreTheThemesAndATheChangeIsReported)
{
    CPortEventRecorder recorder;
    CPortWindow* window = ShowWindow(RenderDialogDesc(), &recorder);
    ASSERT_NE(window, nullptr);
    // Adwaita's window background and text (no other theme is set on the test's display).
    EXPECT_EQ(TestPort().SystemColors().face, MakeScreenColor(0xf6, 0xf5, 0xf4));
    EXPECT_EQ(TestPort().SystemColors().text, MakeScreenColor(0x2e, 0x34, 0x36));
    GtkSettings* settings = gtk_settings_get_default();
    g_object_set(settings, "gtk-application-prefer-dark-theme", TRUE, nullptr);
    const bool changed = PumpUntil([&] { return recorder.color_changes > 0; });
    const PORT_SYSTEM_COLORS dark = TestPort().SystemColors();
    g_object_set(settings, "gtk-application-prefer-dark-theme", FALSE, nullptr);
    ASSERT_TRUE(changed) << "the framework was not told of the dark theme";
    // Adwaita's dark variant: a dark face, light text.
    EXPECT_EQ(dark.face, MakeScreenColor(0x35, 0x35, 0x35));
    EXPECT_EQ(dark.text, MakeScreenColor(0xee, 0xee, 0xec));
    EXPECT_TRUE(PumpUntil([&] { return recorder.color_changes > 1; }));
    EXPECT_EQ(TestPort().SystemColors().face, MakeScreenColor(0xf6, 0xf5, 0xf4));
}

// The window menu's input: which clicks open it, which keys choose in it, how its default
// item shows, and a menu that cannot take the pointer and the keyboard.

const std::vector<PORT_MENU_ITEM> WINDOW_MENU{
    {false, SC_MOVE, "移動(&M)", false, false},
    {true, 0, "", true, false},
    {false, SC_CLOSE, "閉じる(&C)", true, true},
    {true, 0, "", true, false},
    {false, 0x0010, "quorle のﾊﾞｰｼﾞｮﾝ情報(&A)...", true, false}};

// The port's popup menu for `window` while it is on the screen; null otherwise.
GtkWidget* ShownMenu(CPortWindow* window)
{
    GtkWidget* shown = nullptr;
    GList* menus = gtk_menu_get_for_attach_widget(Gtk(window)->Widget());
    for (GList* l = menus; l != nullptr; l = l->next)
        if (gtk_widget_get_mapped(GTK_WIDGET(l->data)))
            shown = GTK_WIDGET(l->data);
    return shown;
}

struct MENU_WATCH
{
    CPortWindow* window = nullptr;
    std::function<void(GtkWidget*)> while_up; // once, with the menu on the screen
    bool ran = false;
    bool hung = false;
    std::chrono::steady_clock::time_point give_up;
};

// Runs the window menu. `while_up` acts on it once it shows; a loop still running after
// 20 s (a loaded machine shows a menu in well under one) is ended by its menu's
// deactivation, shown or not, and counted as hung.
int TrackWithMenuUp(CPortWindow* window, MENU_WATCH* watch)
{
    watch->window = window;
    watch->give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    const guint watcher = g_timeout_add(
        10,
        [](gpointer data) -> gboolean
        {
            auto* watch = static_cast<MENU_WATCH*>(data);
            if (std::chrono::steady_clock::now() > watch->give_up)
            {
                watch->hung = true;
                GList* menus = gtk_menu_get_for_attach_widget(Gtk(watch->window)->Widget());
                for (GList* l = menus; l != nullptr; l = l->next)
                    g_signal_emit_by_name(l->data, "deactivate");
                return G_SOURCE_REMOVE;
            }
            GtkWidget* menu = ShownMenu(watch->window);
            if (menu != nullptr && !watch->ran && watch->while_up)
            {
                watch->ran = true;
                watch->while_up(menu);
            }
            return G_SOURCE_CONTINUE;
        },
        watch);
    const int chosen = window->TrackSystemMenu(0, 0);
    if (!watch->hung)
        g_source_remove(watcher);
    return chosen;
}

// Only the secondary button asks for the window menu; the others click, or do nothing.
TEST_F(GtkPortTest, OnlyTheRightButtonAsksForTheWindowMenu)
{
    CPortEventRecorder recorder;
    CPortWindow* window = ShowWindow(RenderDialogDesc(), &recorder);
    ASSERT_NE(window, nullptr);
    const WINDOW_ID id = XIdOf(window);
    // Away from every control, each at its own point; the right click comes last, so once
    // it has arrived the others have too.
    s_user->Click(id, 300, 300, BUTTON_LEFT);
    s_user->Click(id, 310, 300, BUTTON_MIDDLE);
    s_user->Click(id, 320, 300, BUTTON_RIGHT);
    const std::pair<int, int> right{320, 300};
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            return std::find(recorder.context_clicks.begin(), recorder.context_clicks.end(),
                             right) != recorder.context_clicks.end();
        }));
    EXPECT_EQ(recorder.context_clicks, (std::vector<std::pair<int, int>>{right}));
}

// A mnemonic in an open menu is the plain letter: with Alt or Ctrl held it chooses nothing,
// and the letter typed next chooses its own item.
TEST_F(GtkPortTest, WindowMenuMnemonicsArePlainLetters)
{
    for (const char* modifier : {"Alt_L", "Control_L"})
    {
        SCOPED_TRACE(modifier);
        CPortEventRecorder recorder;
        CPortWindow* window = ShowWindow(RenderDialogDesc(), &recorder);
        ASSERT_NE(window, nullptr);
        window->SetSystemMenu(WINDOW_MENU);
        Focus(window);
        MENU_WATCH watch;
        watch.while_up = [&](GtkWidget*)
        {
            s_user->Key("a", {modifier});
            s_user->Key("c");
        };
        EXPECT_EQ(TrackWithMenuUp(window, &watch), SC_CLOSE);
        EXPECT_TRUE(watch.ran);
        EXPECT_FALSE(watch.hung);
        m_windows.clear();
        Settle();
    }
}

// The default item (閉じる) is bold, as Windows shows it; the others are not.
TEST_F(GtkPortTest, WindowMenusDefaultItemIsBold)
{
    CPortEventRecorder recorder;
    CPortWindow* window = ShowWindow(RenderDialogDesc(), &recorder);
    ASSERT_NE(window, nullptr);
    window->SetSystemMenu(WINDOW_MENU);
    Focus(window);
    std::vector<std::pair<std::string, bool>> seen; // label, bold
    MENU_WATCH watch;
    watch.while_up = [&](GtkWidget* menu)
    {
        GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
        for (GList* c = children; c != nullptr; c = c->next)
        {
            GtkWidget* label = gtk_bin_get_child(GTK_BIN(c->data));
            if (!GTK_IS_LABEL(label))
                continue;
            // The weight the label lays its text out in, whatever set it.
            PangoLayout* layout = gtk_label_get_layout(GTK_LABEL(label));
            PangoAttrList* attributes = pango_layout_get_attributes(layout);
            int weight = PANGO_WEIGHT_NORMAL;
            if (attributes != nullptr)
            {
                PangoAttrIterator* at = pango_attr_list_get_iterator(attributes);
                if (PangoAttribute* attribute = pango_attr_iterator_get(at, PANGO_ATTR_WEIGHT))
                    weight = reinterpret_cast<PangoAttrInt*>(attribute)->value;
                pango_attr_iterator_destroy(at);
            }
            seen.emplace_back(gtk_label_get_text(GTK_LABEL(label)), weight >= PANGO_WEIGHT_BOLD);
        }
        g_list_free(children);
        gtk_menu_shell_cancel(GTK_MENU_SHELL(menu));
    };
    EXPECT_EQ(TrackWithMenuUp(window, &watch), 0);
    EXPECT_EQ(seen,
              (std::vector<std::pair<std::string, bool>>{
                  {"移動(M)", false}, {"閉じる(C)", true}, {"quorle のﾊﾞｰｼﾞｮﾝ情報(A)...", false}}));
}

// Another client holds the pointer or the keyboard, so the menu cannot take them: the loop
// ends at once with nothing chosen, no menu stays on the screen, and once the other client
// lets go, input reaches the dialog.
TEST_F(GtkPortTest, WindowMenuThatCannotGrabEndsAndInputStillReachesTheDialog)
{
    struct CASE
    {
        const char* held;
        std::function<int()> grab;
        std::function<void()> release;
    };
    const Window root = DefaultRootWindow(s_display);
    const std::vector<CASE> cases{
        {"pointer",
         [&]
         {
             return XGrabPointer(s_display, root, False, ButtonPressMask, GrabModeAsync,
                                 GrabModeAsync, 0, 0, CurrentTime);
         },
         [&] { XUngrabPointer(s_display, CurrentTime); }},
        {"keyboard",
         [&] {
             return XGrabKeyboard(s_display, root, False, GrabModeAsync, GrabModeAsync,
                                  CurrentTime);
         },
         [&] { XUngrabKeyboard(s_display, CurrentTime); }},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.held);
        CPortEventRecorder recorder;
        CPortWindow* window = ShowWindow(RenderDialogDesc(), &recorder);
        ASSERT_NE(window, nullptr);
        window->SetSystemMenu(WINDOW_MENU);
        Focus(window);
        ASSERT_EQ(c.grab(), GrabSuccess);
        XSync(s_display, False);
        MENU_WATCH watch;
        const int chosen = TrackWithMenuUp(window, &watch);
        const bool menu_shown = ShownMenu(window) != nullptr || !s_user->Popups().empty();
        c.release();
        XSync(s_display, False);
        EXPECT_FALSE(watch.hung) << "the menu loop waited for a menu that never came";
        EXPECT_EQ(chosen, 0);
        EXPECT_FALSE(menu_shown);
        s_user->Key("Tab");
        EXPECT_TRUE(PumpUntil([&] { return !recorder.keys.empty(); }))
            << "no key reached the dialog after the menu";
        m_windows.clear();
        Settle();
    }
}

// Tests in a child process of their own: GTK opens one display for the process.
class GtkPortProcessTest : public testing::Test
{
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

struct OPEN_CASE
{
    const char* display;
    const char* wayland_display;
    const char* message;
};

TEST_F(GtkPortProcessTest, OpenNamesTheDisplaysItCannotOpen)
{
    // No server listens there: Xvfb's sockets are /tmp/.X11-unix/X<n> for small n, and
    // Wayland's are in XDG_RUNTIME_DIR.
    const OPEN_CASE cases[] = {
        {nullptr, nullptr, "^cannot open display \\(DISPLAY is not set\\)$"},
        {":4095", nullptr, "^cannot open display \":4095\"$"},
        {nullptr, "quorle-test-none", "^cannot open display \"quorle-test-none\"$"},
        {":4095", "quorle-test-none", "^cannot open display \"quorle-test-none\" or \":4095\"$"},
    };
    for (const OPEN_CASE& c : cases)
    {
        EXPECT_EXIT(
            {
                if (c.display != nullptr)
                    setenv("DISPLAY", c.display, 1);
                else
                    unsetenv("DISPLAY");
                if (c.wayland_display != nullptr)
                    setenv("WAYLAND_DISPLAY", c.wayland_display, 1);
                else
                    unsetenv("WAYLAND_DISPLAY");
                std::string error;
                const bool opened = TestPort().Open(&error);
                std::fputs(error.c_str(), stderr);
                _exit(opened ? 0 : 2);
            },
            testing::ExitedWithCode(2), c.message);
    }
}

TEST_F(GtkPortProcessTest, LostServerEndsTheProcessWithOneLine)
{
    if (!CXvfbServer::Installed())
        GTEST_SKIP() << "Xvfb is not installed";
    EXPECT_EXIT(
        {
            // Should the port hang instead, the alarm turns that into a failure.
            alarm(20);
            CXvfbServer server;
            server.Start();
            setenv("DISPLAY", server.DisplayName().c_str(), 1);
            unsetenv("WAYLAND_DISPLAY");
            std::string error;
            if (!TestPort().Open(&error))
                _exit(4);
            CPortEventRecorder recorder;
            auto window = TestPort().OpenWindow(RenderDialogDesc(), &recorder, &error);
            window->Show();
            recorder.surface.Resize(CLIENT_WIDTH, CLIENT_HEIGHT, BACKGROUND);
            window->Present(recorder.surface, recorder.surface.Bounds());
            PumpUntil([&] { return gtk_widget_get_mapped(Gtk(window.get())->Widget()); });
            kill(server.Pid(), SIGKILL);
            for (;;)
                TestPort().WaitEvents();
        },
        testing::ExitedWithCode(1), "^[^\n]*: lost the connection to the X server\n$");
}

// At 144 DPI the font is measured at 144 DPI, in device pixels, and the window is at 144.
TEST_F(GtkPortProcessTest, XftDpiIsTheResolutionTheFontIsMeasuredAndTheWindowDrawnAt)
{
    if (!CXvfbServer::Installed())
        GTEST_SKIP() << "Xvfb is not installed";
    EXPECT_EXIT(
        {
            CXvfbServer server;
            server.Start();
            CXDisplay(server.DisplayName()).SetResources("Xft.dpi:\t144\n");
            setenv("DISPLAY", server.DisplayName().c_str(), 1);
            unsetenv("WAYLAND_DISPLAY");
            std::string error;
            if (!TestPort().Open(&error))
                _exit(4);
            std::string warning;
            const PORT_FONT_METRICS metrics =
                TestPort().MeasureFont({DIALOG_FACE, 9, 0}, "OK", &warning);
            CPortEventRecorder recorder;
            auto window = TestPort().OpenWindow(RenderDialogDesc(), &recorder, &error);
            std::fprintf(stderr, "%d %d %d %d", metrics.dpi, metrics.pixel_size, window->Dpi(),
                         Gtk(window.get())->Scale());
            _exit(0);
        },
        testing::ExitedWithCode(0), "^144 18 144 1$");
}

// At GDK's scale of 2 the About box is laid out at 192 DPI (base units 14 x 26), and its OK
// button's edges (623, 23)-(798, 69) fall inside GTK pixels: the button spans from the first
// whole GTK pixel inside its left and top edges to the last inside its right and bottom ones,
// 87 x 22, where sizing it by the rectangle's 175 x 46 device pixels would make it one wider.
void PrintOkButtonAtGdkScale2()
{
    CXvfbServer server;
    server.Start();
    setenv("DISPLAY", server.DisplayName().c_str(), 1);
    setenv("GDK_SCALE", "2", 1);
    unsetenv("WAYLAND_DISPLAY");
    std::string error;
    if (!TestPort().Open(&error))
        _exit(4);
    PORT_WINDOW_DESC desc = AboutBoxDesc(nullptr);
    desc.client_width = 822;
    desc.client_height = 179;
    desc.font = {DIALOG_FACE, 9, 24, 192};
    desc.controls[0].rect = {140, 33, 557, 59};
    desc.controls[1].rect = {623, 23, 798, 69};
    CPortEventRecorder recorder;
    auto window = TestPort().OpenWindow(desc, &recorder, &error);
    if (window == nullptr)
        _exit(5);
    GtkWidget* ok = Gtk(window.get())->Control(1);
    int x = 0, y = 0, width = 0, height = 0;
    gtk_container_child_get(GTK_CONTAINER(gtk_widget_get_parent(ok)), ok, "x", &x, "y", &y,
                            nullptr);
    gtk_widget_get_size_request(ok, &width, &height);
    std::fprintf(stderr, "%d %d %d %d %d", Gtk(window.get())->Scale(), x, y, width, height);
    _exit(0);
}

TEST_F(GtkPortProcessTest, ControlsAtGdkScale2SpanTheirEdgesNotTheirWidth)
{
    if (!CXvfbServer::Installed())
        GTEST_SKIP() << "Xvfb is not installed";
    EXPECT_EXIT(PrintOkButtonAtGdkScale2(), testing::ExitedWithCode(0), "^2 312 12 87 22$");
}

// Between the round scales: the window's resolution in device pixels at 120 and 168 DPI and at
// 144 DPI with GDK's scale of 2, and a change presented between odd device columns and rows,
// which at GDK's scale of 2 begins and ends half a GTK pixel in: the screen shows all of it
// and nothing beside it; a right click is reported at the pointer.
struct BETWEEN_SCALES_CASE
{
    const char* xft_dpi;
    const char* gdk_scale;
    const char* expected; // the window's resolution and scale
};

// In a child process: shows the case's change and says what its window is at and whether the
// screen showed the change.
[[noreturn]] void ShowChangeBetweenScales(const BETWEEN_SCALES_CASE& c)
{
    alarm(60);
    CXvfbServer server;
    server.Start();
    CXDisplay user(server.DisplayName());
    user.SetResources(std::string("Xft.dpi:\t") + c.xft_dpi + "\n");
    setenv("DISPLAY", server.DisplayName().c_str(), 1);
    setenv("GDK_SCALE", c.gdk_scale, 1);
    unsetenv("WAYLAND_DISPLAY");
    std::string error;
    if (!TestPort().Open(&error))
        _exit(4);
    CPortEventRecorder recorder;
    PORT_WINDOW_DESC desc = RenderDialogDesc();
    desc.controls.clear();
    desc.client_width = 600;
    desc.client_height = 400;
    auto window = TestPort().OpenWindow(desc, &recorder, &error);
    window->Show();
    CSurface& surface = recorder.surface;
    surface.Resize(desc.client_width, desc.client_height, BACKGROUND);
    window->Present(surface, surface.Bounds());
    if (!PumpUntil([&] { return gtk_widget_get_mapped(Gtk(window.get())->Widget()); }))
        _exit(6);
    Settle();
    const RGB_PIXEL red{200, 0, 0};
    const auto at = [&](const CRgbImage& screen, int x, int y)
    { return x < screen.Width() && y < screen.Height() ? screen.At(x, y) : red; };
    if (!PumpUntil([&]
                   { return at(user.Capture(XIdOf(window.get())), 599, 399) == BACKGROUND_RGB; }))
        _exit(5);
    surface.Fill(surface.Bounds(), MakeScreenColor(200, 0, 0));
    // Its edges at odd device pixels: half a GTK pixel in at each side at GDK's scale of 2.
    const RECTANGLE changed{101, 51, 301, 151};
    window->Present(surface, changed);
    std::string shown = "shown";
    PumpUntil([&] { return at(user.Capture(XIdOf(window.get())), 300, 150) == red; });
    Settle();
    const CRgbImage screen = user.Capture(XIdOf(window.get()));
    for (int y = 40; y < 170 && shown == "shown"; ++y)
        for (int x = 90; x < 320 && shown == "shown"; ++x)
            if (at(screen, x, y) != (changed.Contains(x, y) ? red : BACKGROUND_RGB))
                shown = "at " + std::to_string(x) + "," + std::to_string(y) + " " +
                        Describe(at(screen, x, y));
    // A right click is reported at the pointer in device pixels, where the framework then opens
    // the menu: an even point, which GDK's scale of 2 keeps whole.
    user.Click(XIdOf(window.get()), 302, 208, BUTTON_RIGHT);
    PumpUntil([&] { return !recorder.context_clicks.empty(); });
    if (recorder.context_clicks != std::vector<std::pair<int, int>>{{302, 208}})
        shown += ", a right click at 302,208 reported " +
                 (recorder.context_clicks.empty()
                      ? std::string("nowhere")
                      : std::to_string(recorder.context_clicks[0].first) + "," +
                            std::to_string(recorder.context_clicks[0].second));
    std::fprintf(stderr, "%d %d: %s", window->Dpi(), Gtk(window.get())->Scale(), shown.c_str());
    _exit(0);
}

TEST_F(GtkPortProcessTest,
       BetweenTheRoundScalesAChangeShowsToItsLastDeviceColumnAndARightClickIsAtThePointer)
{
    if (!CXvfbServer::Installed())
        GTEST_SKIP() << "Xvfb is not installed";
    const BETWEEN_SCALES_CASE cases[] = {
        {"120", "1", "^120 1: shown$"},
        {"168", "1", "^168 1: shown$"},
        {"144", "2", "^288 2: shown$"},
    };
    for (const BETWEEN_SCALES_CASE& c : cases)
    {
        SCOPED_TRACE(std::string("Xft.dpi ") + c.xft_dpi + ", GDK_SCALE " + c.gdk_scale);
        EXPECT_EXIT(ShowChangeBetweenScales(c), testing::ExitedWithCode(0), c.expected);
    }
}
} // namespace
