// End to end under GTK themes: the dialog's face and its buttons' text are the theme's, the
// picture is never themed, and the focus cue shows once the keyboard is used, not before.
#include "deadline.h"
#include "png_writer.h"
#include "quorle_session.h"
#include "xvfb_server.h"

#include <gtest/gtest.h>

void PrintTo(const RGB_PIXEL& pixel, std::ostream* out)
{
    *out << Describe(pixel);
}

namespace
{
struct THEME_CASE
{
    const char* name;
    const char* theme; // GTK_THEME
    RGB_PIXEL face;    // the theme's window background
    bool light_text;
};

void PrintTo(const THEME_CASE& c, std::ostream* out)
{
    *out << c.name;
}

int Luminance(RGB_PIXEL pixel)
{
    return (299 * pixel.red + 587 * pixel.green + 114 * pixel.blue) / 1000;
}

// Whether `button` looks the same in both pictures, pixel for pixel.
bool SameButton(const CRgbImage& a, const CRgbImage& b, const PIXEL_RECT& button)
{
    for (int y = button.y; y < button.y + button.height; ++y)
        for (int x = button.x; x < button.x + button.width; ++x)
            if (!(a.At(x, y) == b.At(x, y)))
                return false;
    return true;
}

class QuorleThemed : public ::testing::TestWithParam<THEME_CASE>
{
};

TEST_P(QuorleThemed, FaceAndTextFollowTheThemeAndThePictureDoesNot)
{
    if (!CXvfbServer::Installed())
        GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
    const THEME_CASE& c = GetParam();
    CXvfbServer server;
    server.Start();
    CQuorleSession quorle(server.DisplayName(), QUORLE_PROGRAM, {{"GTK_THEME", c.theme}});
    // The picture exactly as at start, on the face everywhere else.
    const CRgbImage client = quorle.WaitForImage(FRAME_GRADIENT);
    EXPECT_EQ(quorle.Face(), c.face);
    // The OK button's label: well lighter, or well darker, than the face around it.
    int text = 0;
    for (int y = OK_BUTTON.y + 4; y < OK_BUTTON.y + OK_BUTTON.height - 4; ++y)
        for (int x = OK_BUTTON.x + 4; x < OK_BUTTON.x + OK_BUTTON.width - 4; ++x)
        {
            const int difference = Luminance(client.At(x, y)) - Luminance(c.face);
            text += (c.light_text ? difference > 100 : difference < -100) ? 1 : 0;
        }
    EXPECT_GT(text, 10) << "no " << (c.light_text ? "light" : "dark") << " text on OK";
    quorle.Click(RENDER_BUTTON_DLU);
    quorle.WaitForImage(FRAME_SPHERE);
}

// As in a native dialog: no cue on OK at start nor on Render after a click on it; once a key
// is pressed the focused button shows one. Each step compares a button with itself in the same
// focus and default state, so only the cue can tell the pictures apart, whatever the theme
// draws it as.
TEST_P(QuorleThemed, FocusCueShowsOnlyOnceTheKeyboardIsUsed)
{
    if (!CXvfbServer::Installed())
        GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
    CXvfbServer server;
    server.Start();
    CQuorleSession quorle(server.DisplayName(), QUORLE_PROGRAM, {{"GTK_THEME", GetParam().theme}});
    const CRgbImage start = quorle.WaitForImage(FRAME_GRADIENT);
    quorle.FocusMain();
    const auto capture = [&] { return quorle.X().Capture(quorle.MainWindow()); };

    // A click moves the focus, and the default look, to Render.
    quorle.Click(RENDER_BUTTON_DLU);
    const CRgbImage clicked = quorle.WaitForImage(FRAME_SPHERE);
    // Back to OK, focused and the default as at start; now with the cue.
    quorle.X().Key("Tab");
    CRgbImage tabbed;
    EXPECT_TRUE(WaitUntil(
        [&]
        {
            tabbed = capture();
            return !SameButton(tabbed, start, OK_BUTTON);
        },
        IMAGE_TIMEOUT))
        << "OK looks as it did at start once Tab has been pressed: it showed the cue before "
           "any key, or shows none now\n"
        << quorle.Context();
    // And to Render again, as it was after the click, now with the cue.
    quorle.X().Key("Tab", {"Shift_L"});
    EXPECT_TRUE(
        WaitUntil([&] { return !SameButton(capture(), clicked, RENDER_BUTTON); }, IMAGE_TIMEOUT))
        << "Render looks as it did after the click once Shift+Tab has been pressed: it showed "
           "the cue after a click, or shows none now\n"
        << quorle.Context();
    const std::string prefix = std::string(QUORLE_E2E_SCREENSHOT_DIR) + "/focus-" + GetParam().name;
    WritePng(prefix + "-start.png", start);
    WritePng(prefix + "-tab.png", tabbed);
}

INSTANTIATE_TEST_SUITE_P(Themes, QuorleThemed,
                         ::testing::Values(THEME_CASE{"Adwaita", "Adwaita", {246, 245, 244}, false},
                                           THEME_CASE{
                                               "AdwaitaDark", "Adwaita:dark", {53, 53, 53}, true}),
                         [](const auto& info) { return std::string(info.param.name); });
} // namespace
