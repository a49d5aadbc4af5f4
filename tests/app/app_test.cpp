// The program through the headless port: what the dialog shows, Render, the About box and
// every way of ending the run.
#include "quorle.h"
#include "resource.h"

#include "core/render.h"
#include "core/render_path.h"
#include "fresh_headless_port.h"
#include "program_resources.h"
#include "ui/icon.h"
#include "ui/port/nearest_scale.h"
#include "ui/window.h"
#include "ui/window_styles.h"

#include "tests/re_exec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace
{
// The program's call to ShutdownRender comes here, so the test can count it.
int g_shutdowns = 0;
void CountShutdown()
{
    ++g_shutdowns;
    ShutdownRender();
}

const char* const ABOUT_CAPTION = "quorleのﾊﾞｰｼﾞｮﾝ情報";

CHeadlessWindow* Main()
{
    return Port().FindWindow("quorle");
}

SCREEN_COLOR BufferColor(int column, int row)
{
    const unsigned char* p = GetFrameBuffer() + (row * RENDER_WIDTH + column) * 4;
    return MakeScreenColor(p[0], p[1], p[2]);
}

constexpr SCREEN_COLOR SPHERE = MakeScreenColor(255, 230, 127);
constexpr SCREEN_COLOR BACKGROUND = MakeScreenColor(63, 102, 127);

class AppTest : public FreshHeadlessPortTest
{
protected:
    void SetUp() override
    {
        FreshHeadlessPortTest::SetUp();
        g_shutdowns = 0;
        theApp.m_pfnShutdownRender = &CountShutdown;
    }

    int Run(std::vector<std::function<void()>> steps)
    {
        const int status = RunScripted(theApp, ProgramResourceImage(), "quorle", std::move(steps));
        EXPECT_TRUE(Port().Windows().empty());
        return status;
    }

    // Resizes the client area; the paint follows before the next step.
    static std::function<void()> Resize(int width, int height)
    {
        return [=] { Main()->UserResize(width, height); };
    }
};

std::function<void()> Escape()
{
    return [] { Main()->UserKey(KEY_ESCAPE); };
}

TEST_F(AppTest, FirstPictureIsTheGradientAtItsFullSize)
{
    Run({[]
         {
             CHeadlessWindow* main = Main();
             ASSERT_NE(main, nullptr);
             const CSurface& screen = main->Screen();
             // The 326 × 273 template in base units 7 × 13: 326 · 7 / 4 and 273 · 13 / 8,
             // rounded, make 571 × 444; then N = min(444 − 20, 571 − 130) = 424.
             ASSERT_EQ(screen.Width(), 571);
             ASSERT_EQ(screen.Height(), 444);
             EXPECT_EQ(screen.At(120, 10), MakeScreenColor(255, 0, 0));
             EXPECT_EQ(screen.At(120 + 423, 10), MakeScreenColor(255, 255, 0));
             EXPECT_EQ(screen.At(120, 10 + 423), MakeScreenColor(255, 0, 255));
             EXPECT_EQ(screen.At(120 + 423, 10 + 423), MakeScreenColor(255, 255, 255));
             EXPECT_EQ(screen.At(120 + 424, 10), Face());
             EXPECT_EQ(screen.At(119, 10), Face());
         },
         Escape()});
}

// In the system's colours and after a change to a dark theme: the face follows the system,
// the picture never does.
TEST_F(AppTest, ClientOf400By300ShowsA270SquareFrom120To389)
{
    const PORT_SYSTEM_COLORS dark_theme = {
        MakeScreenColor(32, 32, 32), MakeScreenColor(255, 255, 255), MakeScreenColor(0, 128, 0),
        MakeScreenColor(200, 0, 200)};
    for (const bool themed : {false, true})
    {
        FreshPort();
        Run({Resize(400, 300),
             [&]
             {
                 if (themed)
                     Port().ChangeSystemColors(dark_theme);
             },
             [&]
             {
                 ASSERT_EQ(Face(), themed ? dark_theme.face : MakeScreenColor(240, 240, 240));
                 const CSurface& screen = Main()->Screen();
                 for (int y = 0; y < 300; ++y)
                 {
                     for (int x = 0; x < 400; ++x)
                     {
                         const bool inside = x >= 120 && x <= 389 && y >= 10 && y <= 279;
                         if (inside)
                         {
                             // Nearest neighbour by integer scaling of the 512 × 512 buffer.
                             const SCREEN_COLOR expected =
                                 BufferColor((x - 120) * 512 / 270, (y - 10) * 512 / 270);
                             ASSERT_EQ(screen.At(x, y), expected) << x << "," << y;
                         }
                         else
                         {
                             ASSERT_EQ(screen.At(x, y), Face()) << x << "," << y;
                         }
                     }
                 }
             },
             Escape()});
    }
}

// The picture's origin and margins are 120 and 10 pixels at 96 DPI and scale as the dialog's
// font does, so it stays clear of the buttons at any resolution; N follows from the client.
// The fonts are IPA P Gothic at 9 points, as Wine measures it at each resolution.
TEST_F(AppTest, PictureScalesWithTheDialogAtEveryResolution)
{
    struct CASE
    {
        const char* what;
        int start_dpi;
        PORT_FONT_METRICS start_font;
        int changed_dpi; // 0: the resolution stays
        PORT_FONT_METRICS changed_font;
        int client_width, client_height, image_left, margin, side;
    } cases[] = {
        {"96 DPI", 96, {12, 368, 13}, 0, {}, 571, 444, 120, 10, 424},
        {"144 DPI", 144, {18, 556, 20}, 0, {}, 897, 683, 180, 15, 653},
        {"192 DPI", 192, {24, 737, 26}, 0, {}, 1141, 887, 240, 20, 847},
        {"96 DPI, then 144", 96, {12, 368, 13}, 144, {18, 556, 20}, 897, 683, 180, 15, 653},
        // Between the round scales, base units 9 × 16, 12 × 22 and 21 × 39 as GTK measures the
        // font (its extents here the 96 DPI one's scaled); 144 DPI at GDK's scale of 2 is 288
        // in device pixels.
        {"120 DPI", 120, {15, 460, 16}, 0, {}, 734, 546, 150, 13, 520},
        {"168 DPI", 168, {21, 644, 22}, 0, {}, 978, 751, 210, 18, 715},
        {"144 DPI at GDK scale 2", 288, {36, 1104, 39}, 0, {}, 1712, 1331, 360, 30, 1271},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.what);
        FreshPort();
        Port().SetDpi(c.start_dpi);
        Port().SetFontMetrics(c.start_font);
        Run({[&]
             {
                 if (c.changed_dpi == 0)
                     return;
                 Port().SetFontMetrics(c.changed_font);
                 Main()->UserChangeDpi(c.changed_dpi, c.client_width, c.client_height);
             },
             [&]
             {
                 const CSurface& screen = Main()->Screen();
                 ASSERT_EQ(screen.Width(), c.client_width);
                 ASSERT_EQ(screen.Height(), c.client_height);
                 const int left = c.image_left, top = c.margin, n = c.side;
                 EXPECT_EQ(n, std::min(c.client_height - 2 * c.margin,
                                       c.client_width - c.margin - c.image_left));
                 // The corners of the gradient, and the face just outside them.
                 EXPECT_EQ(screen.At(left, top), BufferColor(0, 0));
                 EXPECT_EQ(screen.At(left + n - 1, top + n - 1), BufferColor(511, 511));
                 EXPECT_EQ(screen.At(left - 1, top), Face());
                 EXPECT_EQ(screen.At(left, top - 1), Face());
                 EXPECT_EQ(screen.At(left + n, top + n - 1), Face());
                 EXPECT_EQ(screen.At(left + n - 1, top + n), Face());
                 // Every column along the top and every row down the left by the nearest rule.
                 for (int i = 0; i < n; ++i)
                 {
                     ASSERT_EQ(screen.At(left + i, top),
                               BufferColor(NearestSource(i, RENDER_WIDTH, n), 0))
                         << "column " << i;
                     ASSERT_EQ(screen.At(left, top + i),
                               BufferColor(0, NearestSource(i, RENDER_HEIGHT, n)))
                         << "row " << i;
                 }
                 for (const PORT_CONTROL& control : Main()->Desc().controls)
                     EXPECT_LE(control.rect.right, left) << "control " << control.id;
             },
             Escape()});
    }
}

TEST_F(AppTest, TooSmallClientDrawsNoImage)
{
    struct CASE
    {
        int width, height;
    } cases[] = {{130, 300}, {400, 20}, {131, 21}, {1, 1}, {0, 0}};
    for (const CASE& c : cases)
    {
        FreshPort();
        const bool n_is_zero = c.width <= 130 || c.height <= 20;
        Run({Resize(c.width, c.height),
             [&]
             {
                 const CSurface& screen = Main()->Screen();
                 ASSERT_EQ(screen.Width(), c.width);
                 int image_pixels = 0;
                 for (int y = 0; y < screen.Height(); ++y)
                     for (int x = 0; x < screen.Width(); ++x)
                         image_pixels += screen.At(x, y) != Face();
                 EXPECT_EQ(image_pixels, n_is_zero ? 0 : 1) << c.width << "x" << c.height;
             },
             Escape()});
    }
}

TEST_F(AppTest, AtN512EveryBufferPixelIsDrawnOnceAndAt1024As2By2Blocks)
{
    for (const int n : {512, 1024})
    {
        FreshPort();
        Run({Resize(n + 130, n + 20), [] { Main()->UserClick(IDC_RENDER); },
             [n]
             {
                 const CSurface& screen = Main()->Screen();
                 const int scale = n / 512;
                 for (int i = 0; i < 512; ++i)
                     for (int j = 0; j < 512; ++j)
                         for (int d = 0; d < scale * scale; ++d)
                             ASSERT_EQ(
                                 screen.At(120 + j * scale + d % scale, 10 + i * scale + d / scale),
                                 BufferColor(j, i))
                                 << "N " << n << " pixel " << j << "," << i;
             },
             Escape()});
    }
}

TEST_F(AppTest, RenderShowsTheSphereAtOnceWithoutAPaintMessage)
{
    Run({Resize(642, 532),
         []
         {
             CHeadlessWindow* main = Main();
             main->ClearPresentLog();
             main->UserClick(IDC_RENDER);
             // Checked inside the same step: no paint pass has run since the click.
             ASSERT_EQ(main->PresentCount(), 1);
             EXPECT_EQ(main->PresentedRects()[0], (RECTANGLE{120, 10, 632, 522}));
             EXPECT_EQ(main->Screen().At(120, 10), BACKGROUND);
             EXPECT_EQ(main->Screen().At(120 + 256, 10 + 256), SPHERE);
         },
         Escape()});
}

// A step checking that the screen shows the 32 × 32 icon with its top-left corner at
// (left, top), clipped to the client area, on the face colour.
std::function<void()> IconAt(int left, int top)
{
    return [=]
    {
        const CSurface& screen = Main()->Screen();
        const ICON_IMAGE* icon = Main()->LargeIcon();
        ASSERT_NE(icon, nullptr);
        ASSERT_EQ(icon->width, 32);
        for (int y = 0; y < screen.Height(); ++y)
        {
            for (int x = 0; x < screen.Width(); ++x)
            {
                const int ix = x - left;
                const int iy = y - top;
                SCREEN_COLOR expected = Face();
                if (ix >= 0 && ix < 32 && iy >= 0 && iy < 32)
                {
                    const std::uint32_t pixel = icon->pixels[iy * 32 + ix];
                    if ((pixel >> 24) != 0)
                        expected = pixel & 0x00FFFFFF;
                }
                ASSERT_EQ(screen.At(x, y), expected) << x << "," << y;
            }
        }
    };
}

TEST_F(AppTest, MinimisedWindowShowsTheIconCentred)
{
    // (300 − 32 + 1) / 2 = 134, (200 − 32 + 1) / 2 = 84.
    Run({Resize(300, 200), [] { Main()->UserMinimise(); }, IconAt(134, 84),
         [] { Main()->UserRestore(); },
         // Restored, it paints the image again.
         [] { EXPECT_EQ(Main()->Screen().At(120, 10), MakeScreenColor(255, 0, 0)); }, Escape()});
}

// The centring adds one before halving and truncates toward zero: an odd difference of client
// and icon rounds up, and a client narrower than the icon keeps it at the truncated place.
TEST_F(AppTest, MinimisedIconIsCentredAsTheRoundingSays)
{
    struct CASE
    {
        int width, height;
        int left, top;
    } cases[] = {
        {301, 201, 135, 85}, // differences 269 and 169: 270 / 2, 170 / 2
        {33, 34, 1, 1},      // 2 / 2 and 3 / 2
        {31, 30, 0, 0},      // 0 / 2 and -1 / 2, which is 0, not -1
        {29, 28, -1, -1},    // -2 / 2 and -3 / 2
    };
    for (const CASE& c : cases)
    {
        FreshPort();
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        Run({Resize(c.width, c.height), [] { Main()->UserMinimise(); }, IconAt(c.left, c.top),
             Escape()});
    }
}

TEST_F(AppTest, WindowIconsAndDragIconAreTheApplicationIcon)
{
    Run({[]
         {
             const CIcon* icon = GetApp()->LoadIcon(IDR_APPICON);
             ASSERT_NE(icon, nullptr);
             EXPECT_EQ(Main()->LargeIcon(), icon->ImageFor(32));
             EXPECT_EQ(Main()->SmallIcon(), icon->ImageFor(16));
             EXPECT_EQ(Main()->SmallIcon()->width, 16);
             CWindow* dialog = GetApp()->m_pMainWindow;
             ASSERT_NE(dialog, nullptr);
             EXPECT_EQ(dialog->SendMessage(WM_QUERYDRAGICON), reinterpret_cast<MSG_RESULT>(icon));
         },
         Escape()});
}

TEST_F(AppTest, AboutBoxOpensFromTheSystemMenuAndClosesWithEnter)
{
    Run({[]
         {
             const std::vector<PORT_MENU_ITEM>& menu = Main()->SystemMenu();
             ASSERT_GE(menu.size(), 2u);
             EXPECT_TRUE(menu[menu.size() - 2].separator);
             EXPECT_EQ(menu.back().id, IDM_ABOUTBOX);
             EXPECT_EQ(menu.back().text, "quorle のﾊﾞｰｼﾞｮﾝ情報(&A)...");
             Port().AnswerNextMenu(IDM_ABOUTBOX);
             Main()->UserKey(KEY_F10, true);
         },
         []
         {
             CHeadlessWindow* about = Port().FindWindow(ABOUT_CAPTION);
             ASSERT_NE(about, nullptr);
             EXPECT_EQ(Port().TopWindow(), about);
             EXPECT_FALSE(Main()->Enabled());
             EXPECT_FALSE(about->Desc().resizable);
             about->UserKey(KEY_ENTER);
         },
         []
         {
             EXPECT_EQ(Port().FindWindow(ABOUT_CAPTION), nullptr);
             EXPECT_TRUE(Main()->Enabled());
             // The system's bits below 0x10 do not hide the About command.
             Main()->UserSysCommand(IDM_ABOUTBOX | 0x7);
         },
         [] { Port().FindWindow(ABOUT_CAPTION)->UserKey(KEY_ESCAPE); },
         [] { EXPECT_EQ(Port().FindWindow(ABOUT_CAPTION), nullptr); }, Escape()});
    EXPECT_EQ(g_shutdowns, 1);
}

// The About box at a resolution that is no whole multiple of 96: IPA P Gothic's 14 px at
// 110 DPI (base units 8 x 15), each control at the template's edges, the icon at 32 x 110 / 96
// rounded.
TEST_F(AppTest, AboutBoxIsLaidOutAtAFractionalResolution)
{
    Port().SetDpi(110);
    Port().SetFontMetrics({14, 432, 15});
    Run({[] { Main()->UserSysCommand(IDM_ABOUTBOX); },
         []
         {
             CHeadlessWindow* about = Port().FindWindow(ABOUT_CAPTION);
             ASSERT_NE(about, nullptr);
             const PORT_WINDOW_DESC& desc = about->Desc();
             EXPECT_EQ(desc.client_width, 470);
             EXPECT_EQ(desc.client_height, 103);
             std::vector<std::pair<PORT_CONTROL_KIND, RECTANGLE>> placed;
             for (const PORT_CONTROL& control : desc.controls)
                 placed.emplace_back(control.kind, control.rect);
             const std::vector<std::pair<PORT_CONTROL_KIND, RECTANGLE>> expected{
                 {CONTROL_ICON, {22, 32, 59, 69}},
                 {CONTROL_TEXT, {80, 19, 318, 34}},
                 {CONTROL_TEXT, {80, 47, 318, 62}},
                 {CONTROL_PUSH_BUTTON, {356, 13, 456, 39}}};
             EXPECT_EQ(placed, expected);
             about->UserKey(KEY_ENTER);
         },
         Escape()});
}

struct END_CASE
{
    const char* what;
    std::function<void()> step;
};

TEST_F(AppTest, EveryWayOfClosingEndsTheProgramAlike)
{
    const END_CASE cases[] = {
        {"OK", [] { Main()->UserClick(IDOK); }},
        {"Cancel", [] { Main()->UserClick(IDCANCEL); }},
        {"close box", [] { Main()->UserClose(); }},
        {"Enter", [] { Main()->UserKey(KEY_ENTER); }},
        {"Escape", [] { Main()->UserKey(KEY_ESCAPE); }},
        {"system menu Close",
         []
         {
             Port().AnswerNextMenu(SC_CLOSE);
             Main()->UserContextClick(300, 200);
         }},
    };
    for (const END_CASE& c : cases)
    {
        FreshPort();
        g_shutdowns = 0;
        EXPECT_EQ(Run({c.step}), 0) << c.what;
        EXPECT_EQ(g_shutdowns, 1) << c.what;
    }
}

TEST_F(AppTest, RenderingTwiceGivesTheSamePicture)
{
    std::vector<SCREEN_COLOR> first;
    Run({Resize(642, 532), [] { Main()->UserClick(IDC_RENDER); },
         [&]
         {
             const CSurface& s = Main()->Screen();
             first.assign(s.Pixels(), s.Pixels() + s.Width() * s.Height());
             // Back to the gradient: only a second render brings the picture back.
             InitRender();
             // The click left the focus on Render: round the tab order back to it.
             for (int i = 0; i < 3; ++i)
                 Main()->UserKey(KEY_TAB);
             ASSERT_EQ(Main()->FocusId(), IDC_RENDER);
             Main()->ClearPresentLog();
             Main()->UserKey(KEY_SPACE);
             EXPECT_EQ(Main()->PresentCount(), 1);
         },
         [&]
         {
             const CSurface& s = Main()->Screen();
             EXPECT_TRUE(std::equal(first.begin(), first.end(), s.Pixels()));
         },
         Escape()});
}

// The render path is chosen from QUORLE_RENDER_PATH once a run, so each case runs in a new copy
// of this program started with it set: the program says once, at start, what it cannot
// honour, and says nothing of a request it honours.
TEST_F(AppTest, ReportsARenderPathItCannotHonourAtStart)
{
    if (const char* why = ReExecUnavailable())
        GTEST_SKIP() << why;
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct REQUEST_CASE
    {
        const char* setting;
        const char* report; // a regular expression of standard error
    };
    static char refused[] = "QUORLE_RENDER_PATH=avx1024";
    static char honoured[] = "QUORLE_RENDER_PATH=scalar";
    // GoogleTest's simple expressions on Windows: no brackets, so the names are spelt out.
    const std::string refusal = "^quorle: QUORLE_RENDER_PATH=avx1024 names no render path this "
                                "CPU runs \\(" +
                                RenderPathNames(RunnableRenderPaths()) + "\\); rendering with " +
                                RenderPathName(BestRenderPath()) + "\n$";
    const REQUEST_CASE cases[] = {{refused, refusal.c_str()}, {honoured, "^$"}};
    for (const REQUEST_CASE& c : cases)
    {
        putenv(const_cast<char*>(c.setting));
        EXPECT_EXIT(std::exit(Run({[] { Main()->UserClick(IDC_RENDER); }, Escape()})),
                    testing::ExitedWithCode(0), c.report)
            << c.setting;
    }
    static char unset[] = "QUORLE_RENDER_PATH=";
    putenv(unset);
}
} // namespace
