// End to end: the built quorle on a private Xvfb, driven through XTEST as a user would.
#include "deadline.h"
#include "desktop.h"
#include "png_writer.h"
#include "quorle_session.h"
#include "xvfb_server.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

// Colours in failure messages as (r, g, b), not as bytes.
void PrintTo(const RGB_PIXEL& pixel, std::ostream* out)
{
    *out << Describe(pixel);
}

namespace
{
using std::chrono::milliseconds;

constexpr RGB_PIXEL SPHERE{255, 230, 127};
constexpr RGB_PIXEL BACKGROUND{63, 102, 127};

// One server for the whole test binary, started on first use and stopped at exit; with
// QUORLE_E2E_OPENBOX (a configuration file) openbox manages it, as on a desktop.
const CXvfbServer& Server()
{
    static const std::unique_ptr<CXvfbServer> server = []
    {
        auto s = std::make_unique<CXvfbServer>();
        s->Start();
        return s;
    }();
    static const std::unique_ptr<COpenbox> manager = []
    {
        const char* config = std::getenv("QUORLE_E2E_OPENBOX");
        if (config == nullptr)
            return std::unique_ptr<COpenbox>();
        auto openbox = std::make_unique<COpenbox>();
        openbox->Start(server->DisplayName(), config, WINDOW_TIMEOUT);
        return openbox;
    }();
    return *server;
}

// A table row prints as its name in failure messages.
template <class CASE>
requires requires(const CASE& c)
{
    c.name;
}
void PrintTo(const CASE& c, std::ostream* out)
{
    *out << c.name;
}

::testing::AssertionResult PopupOpens(CQuorleSession& quorle)
{
    if (WaitUntil([&] { return !quorle.Popups().empty(); }, IMAGE_TIMEOUT))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no popup menu appeared\n" << quorle.Context();
}

class QuorleE2e : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!CXvfbServer::Installed())
            GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it); "
                            "the end-to-end tests need an X server of their own";
    }

    std::unique_ptr<CQuorleSession> Start()
    {
        return std::make_unique<CQuorleSession>(Server().DisplayName(), QUORLE_PROGRAM);
    }
};

TEST_F(QuorleE2e, StartShowsGradientScaledToClientArea)
{
    auto quorle = Start();
    int width = 0, height = 0;
    quorle->X().Size(quorle->MainWindow(), &width, &height);
    EXPECT_EQ(width, START_CLIENT_WIDTH);
    EXPECT_EQ(height, START_CLIENT_HEIGHT);

    const CRgbImage client = quorle->WaitForImage(FRAME_GRADIENT);
    // The corners of the N = 424 square, against the gradient's own corner colours.
    EXPECT_EQ(client.At(120, 10), (RGB_PIXEL{255, 0, 0}));
    EXPECT_EQ(client.At(120 + 423, 10), (RGB_PIXEL{255, 255, 0}));
    EXPECT_EQ(client.At(120, 10 + 423), (RGB_PIXEL{255, 0, 255}));
    EXPECT_EQ(client.At(120 + 423, 10 + 423), (RGB_PIXEL{255, 255, 255}));
    EXPECT_TRUE(quorle->Popups().empty()) << "a popup is open at start";
}

TEST_F(QuorleE2e, RenderShowsSphereAndSavesScreenshot)
{
    auto quorle = Start();
    quorle->WaitForImage(FRAME_GRADIENT);
    quorle->Click(RENDER_BUTTON_DLU);
    const CRgbImage client = quorle->WaitForImage(FRAME_SPHERE);
    // The disc is centred in the square; the corners are background.
    EXPECT_EQ(client.At(120 + 212, 10 + 212), SPHERE);
    EXPECT_EQ(client.At(120, 10), BACKGROUND);
    EXPECT_EQ(client.At(120 + 423, 10 + 423), BACKGROUND);
    EXPECT_TRUE(quorle->Running()) << quorle->Context();
    WritePng(QUORLE_E2E_SCREENSHOT, client);
}

struct RESIZE_CASE
{
    const char* name;
    bool render_first;
    int width, height;
    int side; // the N the dialog must draw at
};

class QuorleResize : public QuorleE2e, public ::testing::WithParamInterface<RESIZE_CASE>
{
};

TEST_P(QuorleResize, RedrawsImageAtNewSize)
{
    const RESIZE_CASE& c = GetParam();
    auto quorle = Start();
    quorle->WaitForImage(FRAME_GRADIENT);
    if (c.render_first)
    {
        quorle->Click(RENDER_BUTTON_DLU);
        quorle->WaitForImage(FRAME_SPHERE);
    }
    quorle->X().Resize(quorle->MainWindow(), c.width, c.height, IMAGE_TIMEOUT);
    ASSERT_EQ(ImageSide(c.width, c.height), c.side);
    // The comparison also finds any part of the old, larger picture left on the face.
    quorle->WaitForImage(c.render_first ? FRAME_SPHERE : FRAME_GRADIENT);
}

INSTANTIATE_TEST_SUITE_P(Sizes, QuorleResize,
                         ::testing::Values(
                             // h = 280, w = 270: image at x 120-389, y 10-279.
                             RESIZE_CASE{"Shrink", false, 400, 300, 270},
                             RESIZE_CASE{"ShrinkAfterRender", true, 400, 300, 270},
                             // Each buffer pixel covers about 1.5 screen pixels.
                             RESIZE_CASE{"Enlarge", true, 1100, 800, 780},
                             // No room right of the buttons: nothing is drawn.
                             RESIZE_CASE{"NoRoom", false, 125, 300, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// How a case opens the system menu of a focused dialog.
struct MENU_OPENER
{
    const char* name;
    std::function<void(CQuorleSession&)> open;
};

class QuorleSystemMenu : public QuorleE2e, public ::testing::WithParamInterface<MENU_OPENER>
{
};

TEST_P(QuorleSystemMenu, AboutItemOpensAboutBoxAndDialogStillWorks)
{
    auto quorle = Start();
    quorle->WaitForImage(FRAME_GRADIENT);
    quorle->FocusMain();
    GetParam().open(*quorle);
    ASSERT_TRUE(PopupOpens(*quorle));

    quorle->X().Key("a");
    const WINDOW_ID about = quorle->X().WaitForTitle(ABOUT_TITLE, IMAGE_TIMEOUT);
    EXPECT_TRUE(WaitUntil([&] { return quorle->Popups().empty(); }, IMAGE_TIMEOUT))
        << "the menu stayed open after its item was chosen";
    // The About template's 235 x 55 dialog units at base units 7 x 13.
    int width = 0, height = 0;
    quorle->X().Size(about, &width, &height);
    EXPECT_EQ(width, 411);
    EXPECT_EQ(height, 89);

    quorle->X().Focus(about);
    quorle->X().Key("Return");
    ASSERT_TRUE(WaitUntil([&] { return !quorle->X().IsShown(about); }, IMAGE_TIMEOUT))
        << "Enter did not close the About box\n"
        << quorle->Context();
    ASSERT_TRUE(quorle->Running()) << quorle->Context();

    quorle->FocusMain();
    quorle->Click(RENDER_BUTTON_DLU);
    quorle->WaitForImage(FRAME_SPHERE);
}

const MENU_OPENER ALT_SPACE{"AltSpace", [](CQuorleSession& q) { q.X().Key("space", {"Alt_L"}); }};

// Where the system has a window menu of its own, it opens only as the system opens it.
#ifdef QUORLE_E2E_NATIVE_WINDOW_MENU
INSTANTIATE_TEST_SUITE_P(Openers, QuorleSystemMenu, ::testing::Values(ALT_SPACE),
                         [](const auto& info) { return std::string(info.param.name); });
#else
INSTANTIATE_TEST_SUITE_P(
    Openers, QuorleSystemMenu,
    ::testing::Values(MENU_OPENER{"ShiftF10",
                                  [](CQuorleSession& q) { q.X().Key("F10", {"Shift_L"}); }},
                      MENU_OPENER{"MenuKey", [](CQuorleSession& q) { q.X().Key("Menu"); }},
                      ALT_SPACE,
                      // On the image: a right click on a button is the button's, not the dialog's.
                      MENU_OPENER{"RightClick", [](CQuorleSession& q)
                                  { q.X().Click(q.MainWindow(), 300, 200, BUTTON_RIGHT); }}),
    [](const auto& info) { return std::string(info.param.name); });
#endif

TEST_F(QuorleE2e, EscapeClosesOpenMenuButNotDialog)
{
    auto quorle = Start();
    quorle->WaitForImage(FRAME_GRADIENT);
    quorle->FocusMain();
    ALT_SPACE.open(*quorle);
    ASSERT_TRUE(PopupOpens(*quorle));
    quorle->X().Key("Escape");
    ASSERT_TRUE(WaitUntil([&] { return quorle->Popups().empty(); }, IMAGE_TIMEOUT))
        << "Escape left the menu open";
    // The dialog must not have taken that Escape as Cancel: a click that comes after it
    // still renders. Until the menu has let go of the keyboard its loop runs, and takes
    // the click for its own.
    ASSERT_TRUE(WaitUntil([&] { return !quorle->X().KeyboardGrabbed(); }, IMAGE_TIMEOUT))
        << "the menu kept the keyboard";
    quorle->Click(RENDER_BUTTON_DLU);
    quorle->WaitForImage(FRAME_SPHERE);
}

TEST_F(QuorleE2e, EnterPressesFocusedRenderButtonInsteadOfOk)
{
    auto quorle = Start();
    quorle->WaitForImage(FRAME_GRADIENT);
    quorle->FocusMain();
    // The click moves the focus to Render, and a focused push button takes Enter.
    quorle->Click(RENDER_BUTTON_DLU);
    quorle->WaitForImage(FRAME_SPHERE);
    quorle->X().Key("Return");
    // Had Enter pressed OK, the dialog would be gone: a resize after it still shows the
    // sphere, at the new size.
    quorle->X().Resize(quorle->MainWindow(), 400, 300, IMAGE_TIMEOUT);
    quorle->WaitForImage(FRAME_SPHERE);
}

// One way of ending the dialog.
struct CLOSER
{
    const char* name;
    std::function<void(CQuorleSession&)> close;
};

class QuorleClose : public QuorleE2e, public ::testing::WithParamInterface<CLOSER>
{
};

TEST_P(QuorleClose, EndsProgramWithStatusZero)
{
    auto quorle = Start();
    quorle->WaitForImage(FRAME_GRADIENT);
    quorle->FocusMain();
    GetParam().close(*quorle);
    EXPECT_EQ(CChildProcess::DescribeStatus(quorle->WaitExit()), "exited with status 0")
        << quorle->Context();
}

INSTANTIATE_TEST_SUITE_P(
    Ways, QuorleClose,
    ::testing::Values(
        CLOSER{"Escape", [](CQuorleSession& q) { q.X().Key("Escape"); }},
        // OK is the default and the focused button at start.
        CLOSER{"Enter", [](CQuorleSession& q) { q.X().Key("Return"); }},
        CLOSER{"CloseBox", [](CQuorleSession& q) { q.X().SendCloseBox(q.MainWindow()); }},
        CLOSER{"OkButton", [](CQuorleSession& q) { q.Click(OK_BUTTON_DLU); }},
        CLOSER{"CancelButton", [](CQuorleSession& q) { q.Click(CANCEL_BUTTON_DLU); }}),
    [](const auto& info) { return std::string(info.param.name); });
} // namespace
