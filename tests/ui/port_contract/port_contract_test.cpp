// What every display port promises the framework, checked on each port of the build through
// its driver: windows and their controls, geometry, focus and the default button, painting,
// input and the modal loop, popup menus, closing, resizing and a refused window.
#include "tests/ui/port_contract/port_driver.h"
#include "tests/ui/port_contract/watchdog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <ostream>

// GoogleTest finds PrintTo through the namespace of the printed type, so these overloads stand
// outside the unnamed namespace below. They make a failed comparison show readable values.
static void PrintTo(const RECTANGLE& r, std::ostream* out)
{
    *out << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}

static void PrintTo(const CLIENT_SIZE& size, std::ostream* out)
{
    *out << size.width << " x " << size.height;
}

static void PrintTo(const PORT_DRIVER_ENTRY& entry, std::ostream* out)
{
    *out << entry.name;
}

// The parts join into one phrase: focus and default both set print "focused default", and a look
// that is not legible gets the note at the end.
static void PrintTo(const BUTTON_LOOK& look, std::ostream* out)
{
    *out << (look.focused ? "focused" : "unfocused") << (look.is_default ? " default" : "")
         << (look.legible ? "" : " (or no look of the port's)");
}

namespace
{
// The render dialog's template at the dialog font (base units 7 × 13), with a text and an icon.
constexpr int CLIENT_WIDTH = 571;
// Both sizes follow from the template's 326 × 273 dialog units: 326 × 7 / 4 = 570.5 rounds to 571,
// and 273 × 13 / 8 = 443.6 rounds to 444.
constexpr int CLIENT_HEIGHT = 444;
constexpr int RENDER_ID = 1000;
// Right and bottom lie just outside the control: the drawing test expects x = 99 to be the
// button's and x = 100 the surface's.
const RECTANGLE OK_RECT{12, 11, 100, 34};
const RECTANGLE CANCEL_RECT{12, 46, 100, 69};
const RECTANGLE RENDER_RECT{12, 80, 101, 126};
// The text and the icon lie clear of the buttons, so that a right click inside either, at (250,
// 30) or (330, 30), can be told from one on a button.
const RECTANGLE TEXT_RECT{200, 20, 300, 40};
// At the icon's own size: the system sizes an icon control to its icon.
const RECTANGLE ICON_RECT{320, 20, 352, 52};
const char DIALOG_FACE[] = "ＭＳ Ｐゴシック";

// No part of a control has these colours, so they tell the surface from what is drawn on it.
const SCREEN_COLOR RED = MakeScreenColor(200, 0, 0);

// Distinct in each channel and position, so that a shifted, scaled or byte-swapped copy shows.
SCREEN_COLOR Pattern(int x, int y)
{
    // Red follows x and green follows y, each starting again after 256 pixels, with blue fixed:
    // (300, 300) gives 44, 44, 77.
    return MakeScreenColor(x & 0xFF, y & 0xFF, 77);
}

const ICON_IMAGE& TestIcon()
{
    // Static because a description holds only a pointer to the icon, which must stay valid for as
    // long as anything uses it. Its 32 × 32 pixels match the size of ICON_RECT.
    static const ICON_IMAGE icon{32, 32, 4, std::vector<std::uint32_t>(32 * 32, 0xFF0000FFu)};
    return icon;
}

PORT_CONTROL Button(int id, const RECTANGLE& rect, const char* text)
{
    return {CONTROL_PUSH_BUTTON, id, rect, text};
}

// The order of the controls matters to the callers: the button state test takes the first three as
// the buttons, and LayOut matches its rectangles to the controls by position.
PORT_WINDOW_DESC DialogDesc()
{
    PORT_WINDOW_DESC desc;
    desc.caption = "quorle";
    desc.client_width = CLIENT_WIDTH;
    desc.client_height = CLIENT_HEIGHT;
    desc.resizable = true;
    desc.minimisable = true;
    desc.maximisable = true;
    // 9 points at 96 DPI are 9 × 96 / 72 = 12 pixels.
    desc.font = {DIALOG_FACE, 9, 12};
    // The icon has no id of its own to be found by, so drivers are given the whole control and can
    // match its kind along with the -1.
    PORT_CONTROL icon{CONTROL_ICON, -1, ICON_RECT, ""};
    icon.icon = &TestIcon();
    desc.controls = {Button(1, OK_RECT, "OK"),
                     Button(2, CANCEL_RECT, "ｷｬﾝｾﾙ"),
                     Button(RENDER_ID, RENDER_RECT, "Render"),
                     {CONTROL_TEXT, 1001, TEXT_RECT, "quorle"},
                     icon};
    return desc;
}

// Halves are cut off: OK's centre is (12 + 100) / 2 = 56 across and (11 + 34) / 2 = 22 down, well
// inside the button.
int CentreX(const RECTANGLE& r)
{
    return (r.left + r.right) / 2;
}

int CentreY(const RECTANGLE& r)
{
    return (r.top + r.bottom) / 2;
}

// Tells the pixel comparisons which points to leave out. It covers texts and icons as well as
// buttons, since those may be drawn over the surface too.
bool UnderAControl(const PORT_WINDOW_DESC& desc, int x, int y)
{
    for (const PORT_CONTROL& control : desc.controls)
        if (control.rect.Contains(x, y))
            return true;
    return false;
}

// Borrowed pointers; the fixture owns both objects. A null window means that opening failed, so
// tests assert on it first. After Destroy the window pointer dangles, while the log stays valid to
// the end of the test.
struct TEST_WINDOW
{
    CPortWindow* window = nullptr;
    CPortEventRecorder* log = nullptr;
};

// Kept for the whole process, with the outcome of the start and its message, so that a port that
// could not start gives every later test the same answer.
struct STARTED_DRIVER
{
    std::unique_ptr<CPortDriver> driver;
    DRIVER_START start = DRIVER_START::FAILED;
    std::string message;
};

// Runs each test once for every port driver of the build. SetUp picks the started driver and
// begins a case, Show opens windows that the fixture owns, WaitFor pumps until a condition holds,
// and TearDown drops the windows and lets the port finish.
class PortContract : public testing::TestWithParam<PORT_DRIVER_ENTRY>
{
protected:
    void SetUp() override
    {
        STARTED_DRIVER& started = Started(GetParam());
        // Returns from SetUp with m_driver still null, and GoogleTest then leaves out the test's
        // body.
        if (started.start == DRIVER_START::SKIPPED)
            GTEST_SKIP() << started.message;
        ASSERT_EQ(started.start, DRIVER_START::READY) << started.message;
        m_driver = started.driver.get();
        m_driver->BeginCase();
    }

    void TearDown() override
    {
        // The windows go first, then Flush lets the port work off what their going set in motion.
        // The logs are still alive, so a late report has somewhere to land.
        m_windows.clear();
        // GoogleTest calls TearDown even after a skipped or failed SetUp, when there is no driver.
        if (m_driver != nullptr)
            m_driver->Flush();
    }

    CPortDriver& Driver() { return *m_driver; }

    // Opens, shows and presents a window of the background colour, waits until the screen
    // shows it and gives it the keyboard.
    TEST_WINDOW Show(const PORT_WINDOW_DESC& desc)
    {
        // The port is given a plain pointer to the recorder. Holding each one through its own
        // unique_ptr keeps that address fixed when the vector grows.
        m_logs.push_back(std::make_unique<CPortEventRecorder>());
        CPortEventRecorder* log = m_logs.back().get();
        std::string error;
        std::unique_ptr<CPortWindow> window = Driver().Port().OpenWindow(desc, log, &error);
        // An EXPECT and a plain return, because GoogleTest's ASSERT macros cannot be used in a
        // function that returns a value. The caller sees the failure as a null window.
        EXPECT_NE(window, nullptr) << error;
        if (window == nullptr)
            return {};
        // The recorder has its window and a surface of the full client size before Show, because
        // from then on the port can report events to it.
        log->window = window.get();
        log->surface.Resize(desc.client_width, desc.client_height, BACKGROUND);
        window->Show();
        window->Present(log->surface, log->surface.Bounds());
        // Moving the unique_ptr into the vector leaves the window itself where it is, so this
        // pointer stays good.
        CPortWindow* shown = window.get();
        m_windows.push_back(std::move(window));
        EXPECT_TRUE(WaitFor("the window to show its surface",
                            [&]
                            {
                                if (!Driver().IsShown(shown))
                                    return false;
                                const CSurface screen = Driver().Capture(shown);
                                // The size is compared first, so the pixel is read only from a
                                // capture known to hold it. The last pixel, at the bottom right,
                                // shows that the surface reaches the far corner.
                                return screen.Width() == desc.client_width &&
                                       screen.Height() == desc.client_height &&
                                       screen.At(desc.client_width - 1, desc.client_height - 1) ==
                                           BACKGROUND;
                            }));
        // Only after the window is on the screen, so that the keys a test presses next have a
        // visible window to go to.
        Driver().Activate(shown);
        return {shown, log};
    }

    void Destroy(CPortWindow* window)
    {
        // Finds the window by address and destroys just that one; a pointer the fixture does not
        // own removes nothing. The window's log remains in m_logs.
        std::erase_if(m_windows, [window](const auto& owned) { return owned.get() == window; });
    }

    // Pumps the port's events until `done`; the failure names what was awaited.
    testing::AssertionResult WaitFor(const std::string& what, const std::function<bool()>& done)
    {
        // The steady clock, so that a change of the system's time neither shortens nor stretches
        // the wait.
        const auto deadline = std::chrono::steady_clock::now() + WAIT_DEADLINE;
        while (!done())
        {
            // Two ways to give up: the deadline has passed, or Pump says that nothing more will
            // come. The condition is asked once more, since the last pumping may just have
            // fulfilled it. A condition that holds from the start pumps nothing at all.
            if (std::chrono::steady_clock::now() > deadline || !Driver().Pump())
                return done() ? testing::AssertionSuccess()
                              : testing::AssertionFailure() << "gave up waiting for " << what;
        }
        return testing::AssertionSuccess();
    }

private:
    // A port may keep its display for the whole process: each is started once.
    static STARTED_DRIVER& Started(const PORT_DRIVER_ENTRY& entry)
    {
        // Lives until the process ends. References into a std::map stay valid as entries are
        // added, so the one SetUp takes is not disturbed by another port's start.
        static std::map<std::string, STARTED_DRIVER> drivers;
        // Adds an empty entry only for a new name, so make() and Start() run once per port, even
        // when the start fails or is skipped. Two ports of the same name would share one driver.
        auto [it, made] = drivers.try_emplace(entry.name);
        if (made)
        {
            it->second.driver = entry.make();
            it->second.start = it->second.driver->Start(&it->second.message);
        }
        return it->second;
    }

    // Borrowed from the map in Started; null until SetUp has found the port ready.
    CPortDriver* m_driver = nullptr;
    // The logs outlive the windows that report to them.
    std::vector<std::unique_ptr<CPortEventRecorder>> m_logs;
    // Declared after m_logs and so destroyed before it, as members go in reverse order. Swapping
    // the two would leave windows with dangling logs.
    std::vector<std::unique_ptr<CPortWindow>> m_windows;
};

// Covers all five controls, the text and the icon included. A control that the driver cannot find
// comes back as nullopt and fails the comparison like a misplaced one.
TEST_P(PortContract, WindowHasItsClientSizeAndItsControlsAtTheirRectangles)
{
    const PORT_WINDOW_DESC desc = DialogDesc();
    const TEST_WINDOW shown = Show(desc);
    ASSERT_NE(shown.window, nullptr);
    EXPECT_EQ(Driver().ClientSize(shown.window), (CLIENT_SIZE{CLIENT_WIDTH, CLIENT_HEIGHT}));
    for (const PORT_CONTROL& control : desc.controls)
        EXPECT_EQ(Driver().ControlRect(shown.window, control), std::optional(control.rect))
            << "control " << control.id << " (" << control.text << ")";
}

// The render dialog as the framework lays it out at 96, 144 and 192 DPI, from the dialog font
// measured at each (IPA P Gothic at 9 points: base units 7 × 13, 11 × 20 and 14 × 26): every
// port measures the same, so GTK and Win32 lay it out alike. The picture's origin and margins
// are 120 and 10 pixels at 96 DPI, scaled alike.
struct RESOLUTION_LAYOUT
{
    // One row of expected values in pixels. The client and button sizes come from the base units,
    // the rest from the DPI alone.
    int dpi;
    int client_width, client_height;
    RECTANGLE ok, cancel, render;
    // 9 points at the row's DPI: 9 × dpi / 72 gives 12, 18 and 24.
    int font_pixels;
    int image_left, margin;
};

const RESOLUTION_LAYOUT RESOLUTION_LAYOUTS[] = {
    {96, 571, 444, {12, 11, 100, 34}, {12, 46, 100, 69}, {12, 80, 101, 126}, 12, 120, 10},
    {144, 897, 683, {19, 18, 157, 53}, {19, 70, 157, 105}, {19, 123, 159, 193}, 18, 180, 15},
    {192, 1141, 887, {25, 23, 200, 69}, {25, 91, 200, 137}, {25, 159, 204, 250}, 24, 240, 20},
};

// The template's client and buttons in dialog units, as the dialog manager maps them.
RECTANGLE FromDialogUnits(const PORT_FONT_METRICS& metrics, int x, int y, int cx, int cy)
{
    // Divides the extent by 52 and rounds, in whole numbers: an extent of 364 gives 364 / 26 = 14,
    // then (14 + 1) / 2 = 7.
    const int base_x = (metrics.alphabet_extent / 26 + 1) / 2;
    const int base_y = metrics.height;
    // Units × base / per, rounded to the nearest with halves up: for 326 units at base 7 it is (2
    // × 326 × 7 + 4) / 8 = 571. The product is taken in 64 bits.
    const auto map = [](int units, int base, int per)
    { return static_cast<int>((2LL * units * base + per) / (2LL * per)); };
    const int left = map(x, base_x, 4);
    const int top = map(y, base_y, 8);
    // Position and size are rounded separately and then added. Render's right edge is 12 + 89 =
    // 101; mapping its 7 + 51 = 58 units in one go would give 101.5 and so 102.
    return {left, top, left + map(cx, base_x, 4), top + map(cy, base_y, 8)};
}

// Checks a chain in which each step feeds the next: the measured font gives the base units, these
// give the client and button rectangles, and a window opened with them must leave the picture's
// square free on the screen.
TEST_P(PortContract, LayoutAtEachResolutionIsTheRulesAndLeavesThePictureUncovered)
{
    for (const RESOLUTION_LAYOUT& expected : RESOLUTION_LAYOUTS)
    {
        SCOPED_TRACE(std::to_string(expected.dpi) + " DPI");
        std::string warning;
        // The font is asked for with a pixel size of 0, and the size that comes back must be the
        // one its points and DPI give. The text holds the labels and the caption to be shown.
        const PORT_FONT_METRICS metrics = Driver().Port().MeasureFont(
            {DIALOG_FACE, 9, 0, expected.dpi}, "quorleOKｷｬﾝｾﾙRender", &warning);
        EXPECT_EQ(metrics.dpi, expected.dpi);
        EXPECT_EQ(metrics.pixel_size, expected.font_pixels);
        // With the origin at 0, the right and bottom edges are the client's width and height.
        const RECTANGLE client = FromDialogUnits(metrics, 0, 0, 326, 273);
        EXPECT_EQ(client, (RECTANGLE{0, 0, expected.client_width, expected.client_height}))
            << "base units from an extent of " << metrics.alphabet_extent << " and a height of "
            << metrics.height;
        PORT_WINDOW_DESC desc = DialogDesc();
        desc.client_width = client.right;
        desc.client_height = client.bottom;
        // The window gets the pixel size just measured, so it is opened with the same font the
        // layout was computed from.
        desc.font = {DIALOG_FACE, 9, metrics.pixel_size, expected.dpi};
        // Replaces the whole list. The text and the icon of DialogDesc lie where the picture goes
        // and would count as covering it.
        desc.controls = {Button(1, FromDialogUnits(metrics, 7, 7, 50, 14), "OK"),
                         Button(2, FromDialogUnits(metrics, 7, 28, 50, 14), "ｷｬﾝｾﾙ"),
                         Button(RENDER_ID, FromDialogUnits(metrics, 7, 49, 51, 28), "Render")};
        EXPECT_EQ(desc.controls[0].rect, expected.ok);
        EXPECT_EQ(desc.controls[1].rect, expected.cancel);
        EXPECT_EQ(desc.controls[2].rect, expected.render);

        // The picture: the largest square right of the buttons, with the margins.
        const int side = std::min(client.bottom - 2 * expected.margin,
                                  client.right - expected.margin - expected.image_left);
        const RECTANGLE picture{expected.image_left, expected.margin, expected.image_left + side,
                                expected.margin + side};
        const TEST_WINDOW shown = Show(desc);
        ASSERT_NE(shown.window, nullptr);
        for (const PORT_CONTROL& control : desc.controls)
        {
            const std::optional<RECTANGLE> on_screen = Driver().ControlRect(shown.window, control);
            // Asserted because the next line reads the value.
            ASSERT_TRUE(on_screen.has_value()) << control.text;
            // Checks the rectangles as well as the pixels: a display that draws no controls would
            // show an unbroken picture even with a button lying over it.
            EXPECT_TRUE(Intersect(*on_screen, picture).IsEmpty()) << control.text;
        }
        CSurface& surface = shown.log->surface;
        surface.Fill(picture, RED);
        shown.window->Present(surface, picture);
        EXPECT_TRUE(WaitFor("the picture on the screen, all of it",
                            [&]
                            {
                                // Every pixel of the square has to be red in a single capture. A
                                // control drawn over it, or a picture cut short, keeps this false
                                // until the wait gives up.
                                const CSurface screen = Driver().Capture(shown.window);
                                for (int y = picture.top; y < picture.bottom; ++y)
                                    for (int x = picture.left; x < picture.right; ++x)
                                        if (screen.At(x, y) != RED)
                                            return false;
                                return true;
                            }));
        // Closes this window before the next resolution opens its own; an assertion that leaves
        // the loop early leaves the window to TearDown.
        Destroy(shown.window);
    }
}

// After a change of resolution the framework gives the controls a font of another size and new
// rectangles, in the order the window was opened with: the screen has them there.
TEST_P(PortContract, LayOutPutsTheControlsAtTheirNewRectangles)
{
    // Stays as it was opened; only the rectangles passed to LayOut change, and the controls are
    // still looked up by the old id and kind.
    const PORT_WINDOW_DESC desc = DialogDesc();
    const TEST_WINDOW shown = Show(desc);
    ASSERT_NE(shown.window, nullptr);
    // Half as large again, as from 96 to 144 DPI; the icon keeps its image's size.
    std::vector<RECTANGLE> rects;
    for (const PORT_CONTROL& control : desc.controls)
    {
        // Whole-number halves are cut off. OK goes from {12, 11, 100, 34} to {18, 16, 150, 50}:
        // its 88 × 23 becomes 132 × 34. The icon moves to (480, 30) but stays 32 × 32.
        const RECTANGLE& r = control.rect;
        const bool icon = control.kind == CONTROL_ICON;
        const int width = icon ? r.Width() : r.Width() * 3 / 2;
        const int height = icon ? r.Height() : r.Height() * 3 / 2;
        rects.push_back(
            {r.left * 3 / 2, r.top * 3 / 2, r.left * 3 / 2 + width, r.top * 3 / 2 + height});
    }
    PORT_FONT font = desc.font;
    // 9 points at 144 DPI: 9 × 144 / 72 = 18.
    font.pixel_size = 18;
    font.dpi = 144;
    // Only rectangles are passed, without ids, so there must be one for each control, in the order
    // of the description.
    shown.window->LayOut(font, rects);
    Driver().Flush();
    for (std::size_t i = 0; i < desc.controls.size(); ++i)
        EXPECT_EQ(Driver().ControlRect(shown.window, desc.controls[i]), std::optional(rects[i]))
            << "control " << desc.controls[i].id << " (" << desc.controls[i].text << ")";
}

// Counts the display's own windows before and after the dialog, then clicks in the remaining
// window to show that it still takes input.
TEST_P(PortContract, DestroyedWindowGoesWithItsControlsAndLeavesTheOthers)
{
    PORT_WINDOW_DESC small_desc;
    small_desc.caption = "other";
    small_desc.client_width = 200;
    small_desc.client_height = 120;
    small_desc.font = {DIALOG_FACE, 9, 12};
    small_desc.controls = {Button(RENDER_ID, {10, 10, 90, 33}, "Render")};
    const TEST_WINDOW other = Show(small_desc);
    ASSERT_NE(other.window, nullptr);
    // Taken with the small window already open, so that returning to this number means that the
    // dialog has gone and the other has stayed.
    const int with_other = Driver().NativeWindowCount();
    const TEST_WINDOW dialog = Show(DialogDesc());
    ASSERT_NE(dialog.window, nullptr);
    // Greater, not one more: a port may use a native window for each control as well, while the
    // headless one counts a single window.
    EXPECT_GT(Driver().NativeWindowCount(), with_other);

    // From here dialog.window dangles; the rest of the test uses only the other window.
    Destroy(dialog.window);
    EXPECT_TRUE(WaitFor("the dialog and its controls to go",
                        [&] { return Driver().NativeWindowCount() == with_other; }))
        << Driver().NativeWindowCount() << " windows, " << with_other << " before";
    // What was under the dialog answers.
    Driver().Click(other.window, 50, 21, MOUSE_BUTTON::LEFT);
    ASSERT_TRUE(
        WaitFor("the click on the other window", [&] { return !other.log->clicks.empty(); }));
    // The dialog's Render button has the same id, but each window reports to its own log, so this
    // click can only have come through the small window.
    EXPECT_EQ(other.log->clicks, std::vector<int>{RENDER_ID});
}

TEST_P(PortContract, ControlsAreDrawnAtTheirRectanglesOverTheSurface)
{
    if (!Driver().DrawsControls())
        GTEST_SKIP() << "this display draws no controls";
    const PORT_WINDOW_DESC desc = DialogDesc();
    const TEST_WINDOW shown = Show(desc);
    ASSERT_NE(shown.window, nullptr);
    // Nothing has the focus and OK is the default, so the buttons are captured in a known state.
    shown.window->SetButtonStates(0, 1);
    CSurface& surface = shown.log->surface;
    for (int y = 0; y < CLIENT_HEIGHT; ++y)
        for (int x = 0; x < CLIENT_WIDTH; ++x)
            surface.Set(x, y, Pattern(x, y));
    shown.window->Present(surface, surface.Bounds());
    // One pixel is enough to wait for: (300, 300) lies under no control, so it can only come from
    // the surface. The whole area is compared afterwards.
    ASSERT_TRUE(
        WaitFor("the pattern on the screen",
                [&] { return Driver().Capture(shown.window).At(300, 300) == Pattern(300, 300); }));

    // All comparisons below use this one capture, so they describe a single moment of the screen.
    const CSurface screen = Driver().Capture(shown.window);
    for (const RECTANGLE& rect : {OK_RECT, CANCEL_RECT, RENDER_RECT})
    {
        SCOPED_TRACE(testing::Message() << "button at " << rect.left << "," << rect.top);
        const int mid_x = CentreX(rect);
        const int mid_y = CentreY(rect);
        // Each edge pixel is the button's, the next one out is the surface's.
        EXPECT_NE(screen.At(rect.left, mid_y), Pattern(rect.left, mid_y));
        EXPECT_EQ(screen.At(rect.left - 1, mid_y), Pattern(rect.left - 1, mid_y));
        EXPECT_NE(screen.At(rect.right - 1, mid_y), Pattern(rect.right - 1, mid_y));
        EXPECT_EQ(screen.At(rect.right, mid_y), Pattern(rect.right, mid_y));
        EXPECT_NE(screen.At(mid_x, rect.top), Pattern(mid_x, rect.top));
        EXPECT_EQ(screen.At(mid_x, rect.top - 1), Pattern(mid_x, rect.top - 1));
        EXPECT_NE(screen.At(mid_x, rect.bottom - 1), Pattern(mid_x, rect.bottom - 1));
        EXPECT_EQ(screen.At(mid_x, rect.bottom), Pattern(mid_x, rect.bottom));
        // The label is drawn: dark pixels on the face inside.
        int dark = 0;
        // Three pixels are left out on each side, so that the button's border is not taken for its
        // label. A pixel counts when both of its low two channels are below 100.
        for (int y = rect.top + 3; y < rect.bottom - 3; ++y)
            for (int x = rect.left + 3; x < rect.right - 3; ++x)
                dark += (screen.At(x, y) & 0xFF) < 100 && (screen.At(x, y) >> 8 & 0xFF) < 100;
        EXPECT_GT(dark, 10);
    }
    // Everywhere else the surface, to the pixel.
    for (int y = 0; y < CLIENT_HEIGHT; ++y)
    {
        for (int x = 0; x < CLIENT_WIDTH; ++x)
        {
            if (UnderAControl(desc, x, y))
                continue;
            // An assertion, so that a shifted copy stops at its first wrong pixel instead of
            // reporting up to 571 × 444 of them.
            ASSERT_EQ(screen.At(x, y), Pattern(x, y)) << x << "," << y;
        }
    }
}

// Changes the whole surface but presents only parts of it, so that both too little and too much
// drawing show up. A second part checks a change that runs under a button.
TEST_P(PortContract, PresentShowsExactlyTheChangedRectangles)
{
    const PORT_WINDOW_DESC desc = DialogDesc();
    const TEST_WINDOW shown = Show(desc);
    ASSERT_NE(shown.window, nullptr);
    CSurface& surface = shown.log->surface;
    for (int y = 0; y < CLIENT_HEIGHT; ++y)
        for (int x = 0; x < CLIENT_WIDTH; ++x)
            surface.Set(x, y, Pattern(x, y));
    // Two changes before the port next draws; the rest of the surface changed too, unasked.
    const RECTANGLE first{130, 60, 330, 200};
    // The two do not touch. A port that drew the box around both, {130, 60, 450, 350}, would show
    // the pattern at (390, 250), where the background is expected.
    const RECTANGLE second{400, 300, 450, 350};
    shown.window->Present(surface, first);
    shown.window->Present(surface, second);
    ASSERT_TRUE(WaitFor("both changes on the screen",
                        [&]
                        {
                            const CSurface screen = Driver().Capture(shown.window);
                            // The last pixel of each rectangle, since right and bottom are not
                            // part of it.
                            return screen.At(329, 199) == Pattern(329, 199) &&
                                   screen.At(449, 349) == Pattern(449, 349);
                        }));
    const CSurface screen = Driver().Capture(shown.window);
    for (int y = 0; y < CLIENT_HEIGHT; ++y)
    {
        for (int x = 0; x < CLIENT_WIDTH; ++x)
        {
            if (UnderAControl(desc, x, y))
                continue;
            const bool changed = first.Contains(x, y) || second.Contains(x, y);
            // Outside the two rectangles the screen must still have the background that Show
            // presented, though the surface in memory holds the pattern there.
            ASSERT_EQ(screen.At(x, y), changed ? Pattern(x, y) : BACKGROUND) << x << "," << y;
        }
    }

    // A change over a button leaves the button on top where the display draws one.
    const CSurface before = Driver().Capture(shown.window);
    surface.Fill(surface.Bounds(), RED);
    // Covers OK entirely and ends at x = 120: (110, 20) is beside the button and turns red, while
    // (150, 20) is beyond the change and keeps the background.
    shown.window->Present(surface, {0, 0, 120, 40});
    ASSERT_TRUE(WaitFor("the change over OK",
                        [&] { return Driver().Capture(shown.window).At(110, 20) == RED; }));
    const CSurface over = Driver().Capture(shown.window);
    EXPECT_EQ(over.At(OK_RECT.left - 1, 20), RED);
    EXPECT_EQ(over.At(OK_RECT.right, 20), RED);
    EXPECT_EQ(over.At(150, 20), BACKGROUND);
    if (Driver().DrawsControls())
    {
        EXPECT_NE(over.At(OK_RECT.left, 20), RED);
        // A point inside the button, at (22, 16), has to look just as it did before the surface
        // changed beneath it.
        EXPECT_EQ(over.At(OK_RECT.left + 10, OK_RECT.top + 5),
                  before.At(OK_RECT.left + 10, OK_RECT.top + 5));
    }
    else
    {
        // Where no controls are drawn, the same point shows the surface.
        EXPECT_EQ(over.At(OK_RECT.left + 10, OK_RECT.top + 5), RED);
    }
}

// Ids of the focused and the default button; a focus of 0 matches no button, so none is focused.
struct BUTTON_STATES_CASE
{
    int focus_id;
    int default_id;
};

TEST_P(PortContract, ButtonStatesShowTheFocusAndTheDefaultButton)
{
    const PORT_WINDOW_DESC desc = DialogDesc();
    const TEST_WINDOW shown = Show(desc);
    ASSERT_NE(shown.window, nullptr);
    // The first three controls of DialogDesc; the text and the icon have no such states.
    const std::vector<PORT_CONTROL> buttons(desc.controls.begin(), desc.controls.begin() + 3);
    // The steps build on each other in one window. Focus and default move together from Cancel to
    // OK, then only the focus goes on to Render, and last nothing has the focus while the default
    // returns to Cancel. A mark left behind on a former button fails the next step.
    for (const BUTTON_STATES_CASE& c : {BUTTON_STATES_CASE{2, 2}, BUTTON_STATES_CASE{1, 1},
                                        BUTTON_STATES_CASE{RENDER_ID, 1}, BUTTON_STATES_CASE{0, 2}})
    {
        SCOPED_TRACE(testing::Message() << "focus " << c.focus_id << ", default " << c.default_id);
        shown.window->SetButtonStates(c.focus_id, c.default_id);
        // True only when all three buttons look right at once, so the wait covers marks that must
        // disappear as well as those that must appear.
        const auto shows_states = [&]
        {
            for (const PORT_CONTROL& button : buttons)
                if (Driver().ButtonLook(shown.window, button) !=
                    BUTTON_LOOK{button.id == c.focus_id, button.id == c.default_id})
                    return false;
            return true;
        };
        EXPECT_TRUE(WaitFor("the buttons to show their states", shows_states));
        // Asks again button by button, so that a failure names the button and prints its look.
        for (const PORT_CONTROL& button : buttons)
            EXPECT_EQ(Driver().ButtonLook(shown.window, button),
                      (BUTTON_LOOK{button.id == c.focus_id, button.id == c.default_id}))
                << button.text;
    }
}

// Clicks, drags and clicks again before waiting, so the log must show the two real clicks in
// order, with nothing from the drag between them.
TEST_P(PortContract, LeftClickOnAButtonReportsItsIdAndNothingElse)
{
    const TEST_WINDOW shown = Show(DialogDesc());
    ASSERT_NE(shown.window, nullptr);
    Driver().Click(shown.window, CentreX(CANCEL_RECT), CentreY(CANCEL_RECT), MOUSE_BUTTON::LEFT);
    // Pressed on Render and released beside it: no click, as with any push button.
    Driver().Drag(shown.window, CentreX(RENDER_RECT), CentreY(RENDER_RECT), 300,
                  CentreY(RENDER_RECT));
    Driver().Click(shown.window, CentreX(OK_RECT), CentreY(OK_RECT), MOUSE_BUTTON::LEFT);
    ASSERT_TRUE(WaitFor("the click on OK", [&] { return shown.log->clicks.size() >= 2; }));
    // The wait ends at the second click; this brings out whatever else is still on its way before
    // the exact comparison.
    Driver().Flush();
    // Had the drag counted as a click, Render's 1000 would stand between the 2 and the 1.
    EXPECT_EQ(shown.log->clicks, (std::vector<int>{2, 1}));
    EXPECT_TRUE(shown.log->context_clicks.empty());
    EXPECT_TRUE(shown.log->keys.empty());
    EXPECT_EQ(shown.log->closes, 0);
}

TEST_P(PortContract, RightClickReportsTheClientPointOffTheButtonsOnly)
{
    const TEST_WINDOW shown = Show(DialogDesc());
    ASSERT_NE(shown.window, nullptr);
    // Cancel ends at y = 69 and Render begins at 80, so 75 is in the gap.
    Driver().Click(shown.window, 50, 75, MOUSE_BUTTON::RIGHT);  // between Cancel and Render
    Driver().Click(shown.window, 50, 20, MOUSE_BUTTON::RIGHT);  // on OK: buttons ignore it
    Driver().Click(shown.window, 250, 30, MOUSE_BUTTON::RIGHT); // texts take no clicks
    Driver().Click(shown.window, 330, 30, MOUSE_BUTTON::RIGHT); // nor do icons
    Driver().Click(shown.window, 400, 300, MOUSE_BUTTON::RIGHT);
    // Five clicks, four reports: the one on OK is left out. The following Flush would show it if
    // it came late.
    ASSERT_TRUE(WaitFor("the right clicks", [&] { return shown.log->context_clicks.size() >= 4; }));
    Driver().Flush();
    // The points are those given to Click, in client coordinates and in order.
    const std::vector<std::pair<int, int>> expected{{50, 75}, {250, 30}, {330, 30}, {400, 300}};
    EXPECT_EQ(shown.log->context_clicks, expected);
    EXPECT_TRUE(shown.log->clicks.empty());
}

// The framework's modal loop is WaitEvents over and over: each must come back once an event
// has been handled.
TEST_P(PortContract, WaitEventsReturnsOnceAnEventIsHandled)
{
    const TEST_WINDOW shown = Show(DialogDesc());
    ASSERT_NE(shown.window, nullptr);
    // Works off what opening the window left behind, so that the loops below start with only their
    // own input to come.
    Driver().Flush();
    {
        // The loop below has no deadline of its own and WaitEvents can block, so a port that
        // misses the event would hang the test without the watchdog.
        CWatchdog watchdog("WaitEvents did not return after a click on Cancel");
        Driver().Click(shown.window, CentreX(CANCEL_RECT), CentreY(CANCEL_RECT),
                       MOUSE_BUTTON::LEFT);
        // A loop, because WaitEvents may return for some other event first. Driver().Pump is
        // bypassed here: the port's own waiting is what is tested.
        while (shown.log->clicks.empty())
            Driver().Port().WaitEvents();
    }
    {
        // A second watch for the key, with its own message, so that a hang tells which kind of
        // input was lost.
        CWatchdog watchdog("WaitEvents did not return after Escape");
        PORT_KEY_EVENT escape;
        escape.key = KEY_ESCAPE;
        Driver().PressKey(shown.window, escape);
        while (shown.log->keys.empty())
            Driver().Port().WaitEvents();
    }
    EXPECT_EQ(shown.log->clicks, std::vector<int>{2});
    // Only the first key is looked at; the loop has ended, so there is one.
    EXPECT_EQ(shown.log->keys.front().key, KEY_ESCAPE);
}

// A key reaches the framework once, with the modifiers it was typed with; a letter in lower
// case whatever Shift does to it.
TEST_P(PortContract, KeyArrivesOnceWithItsModifiers)
{
    const TEST_WINDOW shown = Show(DialogDesc());
    ASSERT_NE(shown.window, nullptr);
    const auto key = [](PORT_KEY name, char32_t character, bool shift, bool ctrl, bool alt)
    {
        PORT_KEY_EVENT event;
        event.key = name;
        event.character = character;
        event.shift = shift;
        event.ctrl = ctrl;
        event.alt = alt;
        return event;
    };
    // Named keys carry the character 0. The letter is 'r' even with Shift, so a port that passes
    // on the typed 'R' fails the comparison.
    const PORT_KEY_EVENT cases[] = {
        key(KEY_ESCAPE, 0, true, false, false),      key(KEY_ENTER, 0, false, true, false),
        key(KEY_CHARACTER, 'r', true, false, false), key(KEY_CHARACTER, 'r', false, true, false),
        key(KEY_CHARACTER, 'r', false, false, true), key(KEY_CHARACTER, 'r', true, false, true),
    };
    for (const PORT_KEY_EVENT& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "key " << c.key << " '" << static_cast<char>(c.character) << "' shift "
                     << c.shift << " ctrl " << c.ctrl << " alt " << c.alt);
        // Each key starts from an empty log, so that the first entry belongs to this case.
        shown.log->keys.clear();
        Driver().PressKey(shown.window, c);
        ASSERT_TRUE(WaitFor("the key", [&] { return !shown.log->keys.empty(); }));
        // A port that reported both the key going down and the character it types would deliver
        // the second one here.
        Driver().Flush();
        // Asserted, since the next line takes the first entry.
        ASSERT_EQ(shown.log->keys.size(), 1u);
        const PORT_KEY_EVENT& got = shown.log->keys.front();
        EXPECT_EQ(got.key, c.key);
        EXPECT_EQ(got.character, c.character);
        EXPECT_EQ(got.shift, c.shift);
        EXPECT_EQ(got.ctrl, c.ctrl);
        EXPECT_EQ(got.alt, c.alt);
    }
}

// A modal dialog disables its owner. The framework drops what reaches the owner then; a port
// passes it on, or never sees it where the platform keeps it from a disabled window (Win32).
// Either way none of it comes later: once enabled, each click and key arrives once.
TEST_P(PortContract, InputWhileDisabledIsNotKeptForLater)
{
    const TEST_WINDOW shown = Show(DialogDesc());
    ASSERT_NE(shown.window, nullptr);
    // One input of each kind, sent alike to the disabled and the enabled window: a click on
    // Cancel, a right click on the bare client area and Escape.
    const auto click_and_key = [&]
    {
        Driver().Click(shown.window, CentreX(CANCEL_RECT), CentreY(CANCEL_RECT),
                       MOUSE_BUTTON::LEFT);
        Driver().Click(shown.window, 400, 300, MOUSE_BUTTON::RIGHT);
        PORT_KEY_EVENT escape;
        escape.key = KEY_ESCAPE;
        Driver().PressKey(shown.window, escape);
    };
    shown.window->SetEnabled(false);
    click_and_key();
    // Input let through to the disabled window has to arrive now, or it would be taken for the
    // input sent after enabling.
    Driver().Flush();
    // Zero where the platform withholds it, one where the port passes it on; two would mean a
    // report was doubled.
    EXPECT_LE(shown.log->clicks.size(), 1u);
    EXPECT_LE(shown.log->context_clicks.size(), 1u);
    EXPECT_LE(shown.log->keys.size(), 1u);
    // Empties the log, so the counts below start again from nothing.
    shown.log->clicks.clear();
    shown.log->context_clicks.clear();
    shown.log->keys.clear();

    shown.window->SetEnabled(true);
    click_and_key();
    ASSERT_TRUE(WaitFor("the click, the right click and the key",
                        [&]
                        {
                            return !shown.log->clicks.empty() &&
                                   !shown.log->context_clicks.empty() && !shown.log->keys.empty();
                        }));
    Driver().Flush();
    // A click held back while the window was disabled and delivered now would make this {2, 2}.
    EXPECT_EQ(shown.log->clicks, std::vector<int>{2});
    EXPECT_EQ(shown.log->context_clicks.size(), 1u);
    EXPECT_EQ(shown.log->keys.size(), 1u);
}

// An expected answer of 0 means that the menu closed without a choice.
struct MENU_CASE
{
    std::vector<int> picks; // item ids in turn, 0 for Escape
    int expected;
};

// Opens a menu at client (x, y) of `window` through `track` once a case, with the case's picks.
void ExpectMenuAnswers(CPortDriver& driver, CPortWindow* window,
                       const std::vector<PORT_MENU_ITEM>& items,
                       const std::vector<MENU_CASE>& cases, int x, int y,
                       const std::function<int()>& track)
{
    for (const MENU_CASE& c : cases)
    {
        // Every case needs at least one pick, because the first is read here.
        SCOPED_TRACE(testing::Message() << "first pick " << c.picks.front());
        const MENU_RUN run = driver.RunMenu(window, items, c.picks, track);
        // Leaves only this function, not the test that called it, and with it the remaining cases.
        ASSERT_TRUE(run.seen) << "no menu appeared";
        EXPECT_EQ(run.chosen, c.expected);
        // Where the menu opened must be the client point given to the tracking call.
        EXPECT_EQ(run.x, x);
        EXPECT_EQ(run.y, y);
    }
}

TEST_P(PortContract, SystemMenuAnswersItsItemChosenOrNone)
{
    const TEST_WINDOW shown = Show(DialogDesc());
    ASSERT_NE(shown.window, nullptr);
    // The render dialog's, restored: Restore disabled, the About item appended.
    const std::vector<PORT_MENU_ITEM> items{
        {false, 0xF120, "元のサイズに戻す(&R)", false, false},
        {false, 0xF010, "移動(&M)", true, false},
        {false, 0xF000, "サイズ変更(&S)", true, false},
        {false, 0xF020, "最小化(&N)", true, false},
        {false, 0xF030, "最大化(&X)", true, false},
        {true, 0, "", true, false},
        {false, 0xF060, "閉じる(&C)", true, true},
        {true, 0, "", true, false},
        {false, 0x0010, "quorle のﾊﾞｰｼﾞｮﾝ情報(&A)...", true, false},
    };
    // The window keeps the menu, so TrackSystemMenu needs only a point. RunMenu is given the same
    // list, from which a driver can find the picks.
    shown.window->SetSystemMenu(items);
    // Close and About rather than Move, which the framework greys where the platform cannot
    // carry it out (GTK without a window manager). A disabled item's letter chooses nothing;
    // the menu may stay until Escape.
    ExpectMenuAnswers(Driver(), shown.window, items,
                      {{{0xF060}, 0xF060}, {{0x0010}, 0x0010}, {{0}, 0}, {{0xF120, 0}, 0}}, 30, 5,
                      [&] { return shown.window->TrackSystemMenu(30, 5); });
}

// Closing is a request: the port passes it to the framework and must not take the window away by
// itself.
TEST_P(PortContract, CloseIsReportedOnceAndTheWindowStays)
{
    const TEST_WINDOW shown = Show(DialogDesc());
    ASSERT_NE(shown.window, nullptr);
    Driver().Close(shown.window);
    ASSERT_TRUE(WaitFor("the close report", [&] { return shown.log->closes > 0; }));
    Driver().Flush();
    // The wait is content with one report; after the Flush a second would be seen here.
    EXPECT_EQ(shown.log->closes, 1);
    // The framework decides whether it goes.
    EXPECT_TRUE(Driver().IsShown(shown.window));
}

TEST_P(PortContract, RefusedWindowIsNullWithAOneLineMessageAndThePortGoesOn)
{
    // The count to return to, which shows that a refused window leaves nothing half made behind.
    const int before = Driver().NativeWindowCount();
    PORT_WINDOW_DESC desc = DialogDesc();
    // The driver may alter the description to bring the refusal about, so it gets a copy that the
    // test can spare. The headless one leaves it alone and tells its port to refuse one window.
    Driver().RefuseNextWindow(&desc);
    // Declared before the window that would report to it, so it would outlive one opened by
    // mistake.
    CPortEventRecorder log;
    std::string error;
    std::unique_ptr<CPortWindow> refused = Driver().Port().OpenWindow(desc, &log, &error);
    EXPECT_EQ(refused, nullptr);
    EXPECT_NE(error, "");
    // A message ending in a line break fails as well.
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    Driver().Flush();
    EXPECT_EQ(Driver().NativeWindowCount(), before);
    // A window that never came to be must not have reported anything.
    EXPECT_TRUE(log.resizes.empty() && log.clicks.empty() && log.closes == 0);

    // The refusal holds for one window only: the next is opened, shown and presented as usual.
    const TEST_WINDOW next = Show(DialogDesc());
    EXPECT_NE(next.window, nullptr);
}

struct RESIZE_STEP
{
    const char* what;
    int width;
    int height;
};

// Dragging one edge changes one side; each must come as a report with the new size and get
// the new surface shown, whichever side and direction.
TEST_P(PortContract, ResizeOfEitherSideIsReportedAndTheNewSurfaceShown)
{
    const PORT_WINDOW_DESC desc = DialogDesc();
    const TEST_WINDOW shown = Show(desc);
    ASSERT_NE(shown.window, nullptr);
    // Each step starts from the size of the one before, so after the first only one side changes
    // at a time, and each side both grows and shrinks. No size follows itself, which would leave
    // nothing to report.
    const RESIZE_STEP steps[] = {
        {"both sides", 700, 500}, {"wider", 760, 500},   {"narrower", 640, 500},
        {"taller", 640, 560},     {"shorter", 640, 470}, {"narrower again", 600, 470},
    };
    int shade = 0;
    for (const RESIZE_STEP& step : steps)
    {
        SCOPED_TRACE(testing::Message() << step.what << ": " << step.width << " x " << step.height);
        // Green goes from 40 to 240 in six steps and stays within a channel. Since every step has
        // its own colour, an old surface cannot pass for the new one.
        const SCREEN_COLOR fill = MakeScreenColor(0, 40 * ++shade, 200);
        // Set before the resize, because the test itself presents nothing: the new surface has to
        // be filled and shown in answer to the size report.
        shown.log->resize_fill = fill;
        // Ends the whole test, not just this step; what has been checked until then still counts.
        if (const std::string why = Driver().CannotResizeTo(shown.window, step.width, step.height);
            !why.empty())
            GTEST_SKIP() << step.what << ": " << why;
        Driver().ResizeFrame(shown.window, step.width, step.height);
        const CLIENT_SIZE size{step.width, step.height};
        // Looks at the latest report only, since a port may send sizes in between. The last one
        // from the step before never equals the new size.
        ASSERT_TRUE(
            WaitFor("the size report", [&]
                    { return !shown.log->resizes.empty() && shown.log->resizes.back() == size; }));
        EXPECT_EQ(Driver().ClientSize(shown.window), size);
        ASSERT_TRUE(WaitFor("the new surface on the screen",
                            [&]
                            {
                                const CSurface screen = Driver().Capture(shown.window);
                                // The size guards the reads below it. The top right corner is new
                                // when the window gets wider, the bottom left when it gets taller,
                                // and the bottom right in both cases.
                                return screen.Width() == step.width &&
                                       screen.Height() == step.height &&
                                       screen.At(step.width - 1, step.height - 1) == fill &&
                                       screen.At(step.width - 1, 0) == fill &&
                                       screen.At(0, step.height - 1) == fill;
                            }));
        // The controls keep their pixels whatever the window's size.
        for (const PORT_CONTROL& control : desc.controls)
            EXPECT_EQ(Driver().ControlRect(shown.window, control), std::optional(control.rect));
        if (Driver().DrawsControls())
        {
            const CSurface screen = Driver().Capture(shown.window);
            // The new surface reaches right up to OK on both sides, and the button is still drawn
            // over it.
            EXPECT_EQ(screen.At(OK_RECT.left - 1, 20), fill);
            EXPECT_NE(screen.At(OK_RECT.left, 20), fill);
            EXPECT_EQ(screen.At(OK_RECT.right, 20), fill);
        }
    }
}

TEST_P(PortContract, MinimisedByTheUserIsReportedAndRestoreBringsItBack)
{
    // An empty reason means that the display has window states; otherwise the reason becomes the
    // skip message.
    if (const std::string why = Driver().NoWindowStates(); !why.empty())
        GTEST_SKIP() << why;
    const TEST_WINDOW shown = Show(DialogDesc());
    ASSERT_NE(shown.window, nullptr);
    // Minimised through the driver, as the user would, but restored below through the window's own
    // method, so both directions are covered.
    Driver().Minimise(shown.window);
    ASSERT_TRUE(
        WaitFor("the minimised report", [&] { return !shown.log->minimised_reports.empty(); }));
    // The first report must be true and alone, which rules out a doubled or reversed one.
    EXPECT_EQ(shown.log->minimised_reports, std::vector<bool>{true});

    shown.window->Restore();
    ASSERT_TRUE(
        WaitFor("the restored report", [&] { return shown.log->minimised_reports.size() >= 2; }));
    EXPECT_EQ(shown.log->minimised_reports, (std::vector<bool>{true, false}));
    // The report alone is not enough, because the window may appear on the screen after it.
    EXPECT_TRUE(
        WaitFor("the window on the screen again", [&] { return Driver().IsShown(shown.window); }));
}

// Goes through the window's own Maximise and Restore, and checks the report, the state and the
// screen after each.
TEST_P(PortContract, MaximiseFillsTheDisplayAndRestoreGivesTheSizeBack)
{
    if (const std::string why = Driver().NoWindowStates(); !why.empty())
        GTEST_SKIP() << why;
    const TEST_WINDOW shown = Show(DialogDesc());
    ASSERT_NE(shown.window, nullptr);
    EXPECT_FALSE(shown.window->IsMaximised());
    // Asked while the window is still at its normal size, so the expectation is fixed before
    // Maximise changes anything.
    const CLIENT_SIZE maximised = Driver().MaximisedClientSize(shown.window);
    shown.window->Maximise();
    ASSERT_TRUE(WaitFor("the maximised size report", [&] { return !shown.log->resizes.empty(); }));
    EXPECT_EQ(shown.log->resizes.back(), maximised);
    EXPECT_TRUE(shown.window->IsMaximised());
    EXPECT_TRUE(WaitFor("the maximised size on the screen",
                        [&] { return Driver().ClientSize(shown.window) == maximised; }));

    shown.window->Restore();
    const CLIENT_SIZE normal{CLIENT_WIDTH, CLIENT_HEIGHT};
    // Reading the last entry is allowed because the earlier assertion found at least one. It is
    // the maximised size until the restored one is reported.
    ASSERT_TRUE(
        WaitFor("the restored size report", [&] { return shown.log->resizes.back() == normal; }));
    EXPECT_FALSE(shown.window->IsMaximised());
    EXPECT_TRUE(WaitFor("the restored size on the screen",
                        [&] { return Driver().ClientSize(shown.window) == normal; }));
}

// The system or the window manager maximises through its own buttons too; the port says what
// it shows.
TEST_P(PortContract, MaximisedIsWhatTheDisplayShows)
{
    if (const std::string why = Driver().NoWindowStates(); !why.empty())
        GTEST_SKIP() << why;
    const TEST_WINDOW shown = Show(DialogDesc());
    ASSERT_NE(shown.window, nullptr);
    EXPECT_FALSE(shown.window->IsMaximised());
    // Here the driver acts in the user's place, so IsMaximised must follow a change the framework
    // did not ask for.
    Driver().Maximise(shown.window);
    EXPECT_TRUE(WaitFor("the window maximised", [&] { return shown.window->IsMaximised(); }));
    Driver().Restore(shown.window);
    EXPECT_TRUE(WaitFor("the window restored", [&] { return !shown.window->IsMaximised(); }));
}

// GoogleTest builds the test names from these, so each must be unique and made of letters, digits
// and underscores. Started uses the same names as its keys.
INSTANTIATE_TEST_SUITE_P(Ports, PortContract, testing::ValuesIn(PortDrivers()),
                         [](const testing::TestParamInfo<PORT_DRIVER_ENTRY>& info)
                         { return std::string(info.param.name); });
} // namespace
