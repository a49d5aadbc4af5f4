// End to end on scaled displays: 120, 144 and 192 DPI (Xft.dpi) and GDK's integer scale. The dialog
// is laid out in device pixels at the display's resolution, from the font measured there; the
// picture is stretched once from the frame buffer, beside the buttons, uncovered, at any scale.
#include "deadline.h"
#include "icon_source.h"
#include "png_writer.h"
#include "quorle_session.h"
#include "runtime_dir.h"
#include "xvfb_server.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

void PrintTo(const RGB_PIXEL& pixel, std::ostream* out)
{
    *out << Describe(pixel);
}

namespace
{
struct SCALE_CASE
{
    const char* name;
    const char* resources; // the X resources at start
    ENVIRONMENT environment;
    DISPLAY_SCALE scale;
    const char* screenshot; // under QUORLE_E2E_SCREENSHOT_DIR
};

void PrintTo(const SCALE_CASE& c, std::ostream* out)
{
    *out << c.name;
}

// IPA P Gothic at 9 points at 168 DPI (21 pixels) and at 288 (36 pixels, 144 DPI text at GDK's
// scale of 2).
constexpr DISPLAY_SCALE SCALE_1_75X{168, 1, 12, 22};
constexpr DISPLAY_SCALE SCALE_3X_GDK{288, 2, 21, 39};

// The About box's icon control at the template's (11, 17), the 32 x 32 image at 96 DPI.
constexpr DIALOG_UNITS_RECT ABOUT_ICON_DLU{11, 17, 0, 0};
constexpr int ICON_SIDE = 32;

class QuorleScaled : public ::testing::TestWithParam<SCALE_CASE>
{
protected:
    void SetUp() override
    {
        if (!CXvfbServer::Installed())
            GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
        // Room for the main dialog at 288 DPI, 1712 x 1332 device pixels.
        m_server.Start("2048x1536x24");
        if (*GetParam().resources != '\0')
            CXDisplay(m_server.DisplayName()).SetResources(GetParam().resources);
        m_quorle = std::make_unique<CQuorleSession>(m_server.DisplayName(), QUORLE_PROGRAM,
                                                    GetParam().environment);
        m_quorle->SetScale(GetParam().scale);
    }

    CXvfbServer m_server;
    std::unique_ptr<CQuorleSession> m_quorle;
};

TEST_P(QuorleScaled, DialogIsLaidOutAtTheResolutionAndThePictureStretchedOnce)
{
    const DISPLAY_SCALE& scale = m_quorle->Scale();
    int width = 0, height = 0;
    m_quorle->X().Size(m_quorle->MainWindow(), &width, &height);
    EXPECT_EQ(width, scale.ClientWidth(MAIN_DIALOG_CX));
    EXPECT_EQ(height, scale.ClientHeight(MAIN_DIALOG_CY));
    // The check compares the picture at its device side, with nothing over it, and the face
    // everywhere but the buttons at their scaled rectangles.
    m_quorle->WaitForImage(FRAME_GRADIENT);
    m_quorle->Click(RENDER_BUTTON_DLU);
    const CRgbImage client = m_quorle->WaitForImage(FRAME_SPHERE);
    WritePng(std::string(QUORLE_E2E_SCREENSHOT_DIR) + "/" + GetParam().screenshot, client);

    // Any device size: the picture follows the client size it shows, here an odd one.
    m_quorle->X().Resize(m_quorle->MainWindow(), scale.Scaled(620) + 1, scale.Scaled(470) + 1,
                         std::chrono::milliseconds(2000));
    m_quorle->WaitForImage(FRAME_SPHERE);
    m_quorle->FocusMain();
    m_quorle->X().Key("Escape");
    EXPECT_EQ(CChildProcess::DescribeStatus(m_quorle->WaitExit()), "exited with status 0");
    EXPECT_EQ(m_quorle->Output(), "");
}

// Opens the About box, checks its size, and waits for its icon control, at the template's
// corner and the 32 x 32 image's size at the resolution, to show pixel(x, y) for each of its
// device pixels; then closes the box.
void ExpectAboutIcon(CQuorleSession& quorle,
                     const std::function<RGB_PIXEL(int x, int y, int side)>& pixel)
{
    const DISPLAY_SCALE& scale = quorle.Scale();
    quorle.WaitForImage(FRAME_GRADIENT);
    quorle.FocusMain();
    quorle.X().Key("F10", {"Shift_L"});
    ASSERT_TRUE(WaitUntil([&] { return !quorle.Popups().empty(); }, IMAGE_TIMEOUT));
    quorle.X().Key("a");
    const WINDOW_ID about = quorle.X().WaitForTitle(ABOUT_TITLE, IMAGE_TIMEOUT);
    int width = 0, height = 0;
    quorle.X().Size(about, &width, &height);
    EXPECT_EQ(width, scale.ClientWidth(ABOUT_DIALOG_CX));
    EXPECT_EQ(height, scale.ClientHeight(ABOUT_DIALOG_CY));

    const PIXEL_RECT corner = scale.Place(ABOUT_ICON_DLU);
    const PIXEL_RECT icon{corner.x, corner.y, scale.Scaled(ICON_SIDE), scale.Scaled(ICON_SIDE)};
    CRgbImage expected(icon.width, icon.height);
    for (int y = 0; y < icon.height; ++y)
        for (int x = 0; x < icon.width; ++x)
            expected.Set(x, y, pixel(x, y, icon.width));
    IMAGE_DIFF diff;
    EXPECT_TRUE(WaitUntil(
        [&]
        {
            diff = CompareAt(quorle.X().Capture(about), icon.x, icon.y, expected);
            return diff.empty();
        },
        IMAGE_TIMEOUT))
        << diff.mismatches << " pixels of the icon differ, first " << diff.first;

    quorle.X().Focus(about);
    quorle.X().Key("Return");
    ASSERT_TRUE(WaitUntil([&] { return !quorle.X().IsShown(about); }, IMAGE_TIMEOUT))
        << quorle.Context();
}

TEST_P(QuorleScaled, AboutBoxAndItsIconScaleToo)
{
    // Without the program's icon in the icon theme: the 32 x 32 image drawn at the device
    // size by nearest neighbour, on the face where it is transparent.
    const ICON_SOURCE source = ReadIconSource(QUORLE_ICON_SOURCE);
    const auto image = std::find_if(source.images.begin(), source.images.end(),
                                    [](const ICON_SOURCE_IMAGE& i) { return i.width == 32; });
    ASSERT_NE(image, source.images.end());
    ExpectAboutIcon(*m_quorle,
                    [&](int x, int y, int side)
                    {
                        const std::uint32_t pixel =
                            source.Pixel(*image, x * 32 / side, y * 32 / side);
                        // The face is the window's once it shows, which the check comes after.
                        return pixel == 0 ? m_quorle->Face()
                                          : RGB_PIXEL{static_cast<std::uint8_t>(pixel),
                                                      static_cast<std::uint8_t>(pixel >> 8),
                                                      static_cast<std::uint8_t>(pixel >> 16)};
                    });
}

// A pattern no scaling of the resource image makes: each pixel's own column and row (modulo
// 64, which the byte keeps).
RGB_PIXEL ThemePixel(int x, int y)
{
    return {static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 4), 0x80};
}

// With the program's icon installed in the icon theme (a hicolor tree of its own that has it
// at the device size: 56 pixels at 1.75 times, 96 at 144 DPI with GDK's scale of 2), the About
// box shows the theme's image, pixel for pixel, where the resource image would be stretched
// unevenly.
class QuorleThemeIcon : public ::testing::TestWithParam<SCALE_CASE>
{
};

TEST_P(QuorleThemeIcon, AboutIconIsTheThemesAtTheDeviceSize)
{
    if (!CXvfbServer::Installed())
        GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
    const int side = GetParam().scale.Scaled(ICON_SIDE);
    CRuntimeDir data;
    data.Make("icon-theme");
    const std::filesystem::path hicolor = std::filesystem::path(data.Path()) / "icons/hicolor";
    const std::string size_dir = std::to_string(side) + "x" + std::to_string(side) + "/apps";
    std::filesystem::create_directories(hicolor / size_dir);
    std::ofstream(hicolor / "index.theme")
        << "[Icon Theme]\nName=Hicolor\nDirectories=" << size_dir << "\n\n[" << size_dir
        << "]\nSize=" << side << "\nContext=Applications\nType=Fixed\n";
    CRgbImage png(side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            png.Set(x, y, ThemePixel(x, y));
    WritePng((hicolor / size_dir / "quorle.png").string(), png);

    CXvfbServer server;
    // Room for the main dialog at 288 DPI, as for the cases above.
    server.Start("2048x1536x24");
    CXDisplay(server.DisplayName()).SetResources(GetParam().resources);
    // The fixture's tree first, then the system's, as a desktop's data directories come.
    const char* system = std::getenv("XDG_DATA_DIRS");
    ENVIRONMENT environment = GetParam().environment;
    environment.emplace_back(
        "XDG_DATA_DIRS",
        data.Path() + ":" +
            (system != nullptr && *system != '\0' ? system : "/usr/local/share:/usr/share"));
    CQuorleSession quorle(server.DisplayName(), QUORLE_PROGRAM, environment);
    quorle.SetScale(GetParam().scale);
    ExpectAboutIcon(quorle, [](int x, int y, int) { return ThemePixel(x, y); });
}

INSTANTIATE_TEST_SUITE_P(
    Displays, QuorleThemeIcon,
    ::testing::Values(
        SCALE_CASE{"Dpi168", "Xft.dpi:\t168\n", {}, SCALE_1_75X, ""},
        SCALE_CASE{"Dpi144GdkScale2", "Xft.dpi:\t144\n", {{"GDK_SCALE", "2"}}, SCALE_3X_GDK, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// At GDK's scale of 2, widened to exactly twice its width: the new device width is then what
// the GTK width was before, and the dialog is laid out and drawn at it all the same. Narrow
// and tall first, so that the picture grows with the width.
TEST(QuorleGdkScale2, WidenedToTwiceItsWidthIsDrawnAtTheNewWidth)
{
    if (!CXvfbServer::Installed())
        GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
    CXvfbServer server;
    server.Start();
    CQuorleSession quorle(server.DisplayName(), QUORLE_PROGRAM, {{"GDK_SCALE", "2"}});
    quorle.SetScale(SCALE_2X_GDK);
    quorle.WaitForImage(FRAME_GRADIENT);
    // In device pixels: the picture's side is 340, then 940.
    for (const int width : {600, 1200})
    {
        SCOPED_TRACE(width);
        quorle.X().Resize(quorle.MainWindow(), width, 1000, std::chrono::milliseconds(2000));
        EXPECT_EQ(quorle.WaitForImage(FRAME_GRADIENT).Width(), width);
    }
    quorle.FocusMain();
    quorle.X().Key("Escape");
    EXPECT_EQ(CChildProcess::DescribeStatus(quorle.WaitExit()), "exited with status 0");
    EXPECT_EQ(quorle.Output(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Displays, QuorleScaled,
    ::testing::Values(
        SCALE_CASE{"Dpi96", "", {}, SCALE_1X, "screenshot-1x.png"},
        SCALE_CASE{"Dpi120", "Xft.dpi:\t120\n", {}, SCALE_1_25X, "screenshot-1.25x.png"},
        SCALE_CASE{"Dpi144", "Xft.dpi:\t144\n", {}, SCALE_1_5X, "screenshot-1.5x.png"},
        SCALE_CASE{"Dpi192", "Xft.dpi:\t192\n", {}, SCALE_2X, "screenshot-2x.png"},
        // Text at 96 DPI and GDK's scale of 2: 192 device pixels an inch.
        SCALE_CASE{
            "GdkScale2", "", {{"GDK_SCALE", "2"}}, SCALE_2X_GDK, "screenshot-gdk-scale-2.png"},
        // Between the round scales: 1.75 times, and text at 144 DPI at GDK's scale of 2.
        SCALE_CASE{"Dpi168", "Xft.dpi:\t168\n", {}, SCALE_1_75X, "screenshot-1.75x.png"},
        SCALE_CASE{"Dpi144GdkScale2",
                   "Xft.dpi:\t144\n",
                   {{"GDK_SCALE", "2"}},
                   SCALE_3X_GDK,
                   "screenshot-1.5x-gdk-scale-2.png"}),
    [](const auto& info) { return std::string(info.param.name); });
} // namespace
