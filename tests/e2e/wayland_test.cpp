// End to end on Wayland: the built quorle as a client of a private headless sway, with no X
// display to fall back to; keys through wtype, presses through AT-SPI, pictures through grim.
#include "wayland_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace
{
constexpr char ABOUT_ITEM[] = "quorle のﾊﾞｰｼﾞｮﾝ情報(A)...";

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

// A compositor and a session bus of its own for each test, at the output scale of Scale().
class QuorleWayland : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (const std::string why = WaylandSessionMissing(); !why.empty())
            GTEST_SKIP() << why;
        m_bus.Start();
        m_sway.Start(QUORLE_DESKTOP_ID, Scale(), Tiling());
    }

    virtual int Scale() const { return 1; }
    // sway's defaults: the main dialog tiled; else it floats at its own size.
    virtual bool Tiling() const { return false; }

    std::unique_ptr<CWaylandSession> Start()
    {
        return std::make_unique<CWaylandSession>(m_sway, m_bus, QUORLE_PROGRAM);
    }

    // Opens the main window's menu with `open`; true once AT-SPI shows its About item.
    ::testing::AssertionResult MenuOpens(CWaylandSession& quorle, const std::function<void()>& open)
    {
        open();
        const std::vector<std::string> items = quorle.Atspi().MenuItems();
        if (std::find(items.begin(), items.end(), ABOUT_ITEM) != items.end())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the menu has no About item\n" << quorle.Context();
    }

    CSessionBus m_bus;
    CSwayServer m_sway;
};

TEST_F(QuorleWayland, StartsAsWaylandClientOfDesktopIdShowingGradient)
{
    auto quorle = Start();
    const SWAY_VIEW view = quorle->WaitForView(MAIN_TITLE);
    // The desktop finds the program's entry, icon and name through the app_id.
    EXPECT_EQ(view.app_id, QUORLE_DESKTOP_ID);
    EXPECT_EQ(view.rect.width, START_CLIENT_WIDTH);
    EXPECT_EQ(view.rect.height, START_CLIENT_HEIGHT);
    quorle->WaitForImage(FRAME_GRADIENT);
}

TEST_F(QuorleWayland, RenderPressedThroughAtspiShowsSphere)
{
    auto quorle = Start();
    quorle->WaitForImage(FRAME_GRADIENT);
    quorle->Atspi().Press(MAIN_TITLE, "Render");
    quorle->WaitForImage(FRAME_SPHERE);
    EXPECT_TRUE(quorle->Running()) << quorle->Context();
}

// How a case opens the window menu of the focused dialog.
struct MENU_OPENER
{
    const char* name;
    const char* key;
    std::vector<std::string> modifiers;
};

class QuorleWaylandMenu : public QuorleWayland, public ::testing::WithParamInterface<MENU_OPENER>
{
};

TEST_P(QuorleWaylandMenu, AboutItemOpensAboutBoxAndDialogStillWorks)
{
    auto quorle = Start();
    quorle->WaitForImage(FRAME_GRADIENT);
    ASSERT_TRUE(MenuOpens(*quorle, [&] { quorle->Key(GetParam().key, GetParam().modifiers); }));

    // Chosen through AT-SPI, not typed: each wtype is a keyboard of its own, and a change of
    // keyboard moves the keyboard focus away and back, which ends a popup menu's grab (on
    // a desktop the keyboard that opened the menu stays).
    quorle->Atspi().Choose(ABOUT_ITEM);
    const SWAY_VIEW about = quorle->WaitForView(ABOUT_TITLE);
    EXPECT_EQ(about.app_id, QUORLE_DESKTOP_ID);
    EXPECT_EQ(about.rect.width, ABOUT_CLIENT_WIDTH);
    EXPECT_EQ(about.rect.height, ABOUT_CLIENT_HEIGHT);
    // A new window has the keyboard: Enter presses the About box's default OK.
    quorle->Key("Return");
    ASSERT_TRUE(quorle->WaitForViewGone(ABOUT_TITLE)) << "Enter did not close the About box\n"
                                                      << quorle->Context();
    ASSERT_TRUE(quorle->Running()) << quorle->Context();

    quorle->Atspi().Press(MAIN_TITLE, "Render");
    quorle->WaitForImage(FRAME_SPHERE);
}

// The seat has no pointer, so a right click cannot be made.
INSTANTIATE_TEST_SUITE_P(Openers, QuorleWaylandMenu,
                         ::testing::Values(MENU_OPENER{"ShiftF10", "F10", {"shift"}},
                                           MENU_OPENER{"MenuKey", "Menu", {}}),
                         [](const auto& info) { return std::string(info.param.name); });

class QuorleWaylandTiling : public QuorleWayland
{
protected:
    bool Tiling() const override { return true; }
};

// Under sway's defaults the main dialog is tiled over the whole output. The window menu then
// offers what the compositor allows: a tiled window is not restored on request, and nothing
// moves or sizes a window from the keyboard; the dialog has no minimise or maximise box.
// Wayland has no dialog type for a window without a parent (a tiling compositor floats a
// window with a parent or a fixed size, as the About box shows).
TEST_F(QuorleWaylandTiling, WindowMenuOffersOnlyWhatTheCompositorAllows)
{
    auto quorle = Start();
    const SWAY_VIEW main = quorle->WaitForView(MAIN_TITLE);
    EXPECT_GT(main.rect.width, START_CLIENT_WIDTH) << "the main dialog is not tiled";
    quorle->Key("F10", {"shift"});
    const std::vector<std::pair<std::string, bool>> expected{
        {"元のサイズに戻す(R)", false},
        {"移動(M)", false},
        {"サイズ変更(S)", false},
        {"最小化(N)", false},
        {"最大化(X)", false},
        {"閉じる(C)", true},
        {ABOUT_ITEM, true},
    };
    EXPECT_EQ(quorle->Atspi().MenuItemStates(), expected) << quorle->Context();
    quorle->Atspi().Choose(ABOUT_ITEM);
    const SWAY_VIEW about = quorle->WaitForView(ABOUT_TITLE);
    EXPECT_EQ(about.rect.width, ABOUT_CLIENT_WIDTH) << "the About box is not floating";
    EXPECT_EQ(about.rect.height, ABOUT_CLIENT_HEIGHT);
}

TEST_F(QuorleWayland, AboutBoxClosesWithItsOkPressedThroughAtspi)
{
    auto quorle = Start();
    quorle->WaitForImage(FRAME_GRADIENT);
    ASSERT_TRUE(MenuOpens(*quorle, [&] { quorle->Key("F10", {"shift"}); }));
    quorle->Atspi().Choose(ABOUT_ITEM);
    quorle->WaitForView(ABOUT_TITLE);
    quorle->Atspi().Press(ABOUT_TITLE, "OK");
    ASSERT_TRUE(quorle->WaitForViewGone(ABOUT_TITLE)) << "its OK did not close the About box\n"
                                                      << quorle->Context();
    EXPECT_TRUE(quorle->Running()) << quorle->Context();
}

struct RESIZE_CASE
{
    const char* name;
    bool render_first;
    int width, height;
};

class QuorleWaylandResize : public QuorleWayland, public ::testing::WithParamInterface<RESIZE_CASE>
{
};

TEST_P(QuorleWaylandResize, RedrawsImageAtNewSize)
{
    const RESIZE_CASE& c = GetParam();
    auto quorle = Start();
    quorle->WaitForImage(FRAME_GRADIENT);
    if (c.render_first)
    {
        quorle->Atspi().Press(MAIN_TITLE, "Render");
        quorle->WaitForImage(FRAME_SPHERE);
    }
    quorle->Resize(c.width, c.height);
    // The comparison also finds any part of the old picture left on the face.
    quorle->WaitForImage(c.render_first ? FRAME_SPHERE : FRAME_GRADIENT);
}

INSTANTIATE_TEST_SUITE_P(Sizes, QuorleWaylandResize,
                         ::testing::Values(
                             // N = 270: the picture shrinks.
                             RESIZE_CASE{"Shrink", false, 400, 300},
                             // N = 780: each buffer pixel covers about 1.5 screen pixels.
                             RESIZE_CASE{"EnlargeAfterRender", true, 1100, 800}),
                         [](const auto& info) { return std::string(info.param.name); });

// One way of ending the dialog.
struct CLOSER
{
    const char* name;
    std::function<void(CWaylandSession&)> close;
};

class QuorleWaylandClose : public QuorleWayland, public ::testing::WithParamInterface<CLOSER>
{
};

TEST_P(QuorleWaylandClose, EndsProgramWithStatusZero)
{
    auto quorle = Start();
    quorle->WaitForImage(FRAME_GRADIENT);
    GetParam().close(*quorle);
    EXPECT_EQ(CChildProcess::DescribeStatus(quorle->WaitExit()), "exited with status 0")
        << quorle->Context();
}

INSTANTIATE_TEST_SUITE_P(
    Ways, QuorleWaylandClose,
    ::testing::Values(
        CLOSER{"OkButton", [](CWaylandSession& q) { q.Atspi().Press(MAIN_TITLE, "OK"); }},
        CLOSER{"CancelButton", [](CWaylandSession& q) { q.Atspi().Press(MAIN_TITLE, "ｷｬﾝｾﾙ"); }},
        CLOSER{"Escape", [](CWaylandSession& q) { q.Key("Escape"); }},
        // sway binds no key here: Alt+F4 reaches the program, as on a desktop that leaves it
        // to the window.
        CLOSER{"AltF4", [](CWaylandSession& q) { q.Key("F4", {"alt"}); }},
        CLOSER{"CompositorClose", [](CWaylandSession& q) { q.Kill(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The output's scale changes under the running program, the text resolution staying: the
// face and the picture are drawn again at the new device size, not enlarged from the old.
TEST_F(QuorleWayland, OutputScaleChangeRedrawsAtTheNewDeviceSize)
{
    auto quorle = Start();
    quorle->WaitForImage(FRAME_GRADIENT);
    m_sway.Command("output * scale 2");
    // Back on the output, whose logical size has halved.
    m_sway.Command(std::string("[app_id=\"") + QUORLE_DESKTOP_ID + "\"] move position center");
    const CRgbImage client = quorle->WaitForImage(FRAME_GRADIENT, 2);
    EXPECT_EQ(client.Width(), SCALE_2X_GDK.ClientWidth(MAIN_DIALOG_CX));
    quorle->Atspi().Press(MAIN_TITLE, "Render");
    quorle->WaitForImage(FRAME_SPHERE, 2);
}

// An output of two device pixels to a logical one: the dialog is laid out at 192 DPI in device
// pixels, the picture included, and the compositor sees half of that.
class QuorleWaylandScaled : public QuorleWayland
{
protected:
    int Scale() const override { return 2; }
};

TEST_F(QuorleWaylandScaled, DrawsAtDeviceSizeWithNothingCovered)
{
    auto quorle = Start();
    const SWAY_VIEW view = quorle->WaitForView(MAIN_TITLE);
    EXPECT_EQ(view.rect.width, SCALE_2X_GDK.ClientWidth(MAIN_DIALOG_CX) / 2);
    EXPECT_EQ(view.rect.height, SCALE_2X_GDK.ClientHeight(MAIN_DIALOG_CY) / 2);
    const CRgbImage client = quorle->WaitForImage(FRAME_GRADIENT, 2);
    EXPECT_EQ(client.Width(), SCALE_2X_GDK.ClientWidth(MAIN_DIALOG_CX));
    quorle->Atspi().Press(MAIN_TITLE, "Render");
    quorle->WaitForImage(FRAME_SPHERE, 2);
}
} // namespace
