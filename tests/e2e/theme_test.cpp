// End to end under GTK themes: the dialog's face and its buttons' text are the theme's, the
// picture is never themed.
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

INSTANTIATE_TEST_SUITE_P(Themes, QuorleThemed,
                         ::testing::Values(THEME_CASE{"Adwaita", "Adwaita", {246, 245, 244}, false},
                                           THEME_CASE{
                                               "AdwaitaDark", "Adwaita:dark", {53, 53, 53}, true}),
                         [](const auto& info) { return std::string(info.param.name); });
} // namespace
