// Stretching an image into the client surface, whole or redrawn in part, and what is presented.
#include "ui/draw_context.h"
#include "ui/headless/headless_port.h"
#include "ui/port/nearest_scale.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int SOURCE_WIDTH = 512; // the frame buffer's width
constexpr int SOURCE_HEIGHT = 3;
const SCREEN_COLOR FACE = MakeScreenColor(240, 240, 240);

// Distinct in every column and row of the source, and never the face.
SCREEN_COLOR SourceColor(int x, int y)
{
    return MakeScreenColor(x & 0xFF, x >> 8 | y << 4, 77);
}

// A context over a surface of the test's own, clipped to the part redrawn, as a paint's is.
class CTestContext : public CDrawContext
{
public:
    CTestContext(CSurface* surface, CPortWindow* screen, const RECTANGLE& clip)
        : CDrawContext(surface, screen, clip)
    {
    }
    using CDrawContext::Present;
};

struct STRETCH_CASE
{
    const char* what;
    int side;          // the picture's width; its height is 5
    RECTANGLE redrawn; // the clip, in client pixels
};

// The picture at (150, 13), as at 120 DPI, in a client large enough for every side below.
constexpr int LEFT = 150;
constexpr int TOP = 13;
constexpr int HEIGHT = 5;

// Every pixel of the part redrawn shows the source pixel of its own column and row by the
// nearest rule, whatever column the part starts at; nothing outside it changes, and exactly
// the part is presented. The sides are one to one, a shrink, and the picture's side in the
// render dialog at 120, 168 and 144 DPI × GDK scale 2 (288 DPI): 520, 715 and 1271. Each part
// ends on an odd column, of the picture and of the client alike (the picture starts at an even
// one), where a change halved and rounded down would lose its last column.
TEST(DrawContextTest, StretchRedrawnInPartReadsEachColumnFromItsOwnSourceColumn)
{
    const STRETCH_CASE cases[] = {
        {"one to one, whole", 512, {0, 0, 2000, 100}},
        {"one to one, from column 101 to odd 357", 512, {LEFT + 101, 0, LEFT + 358, 100}},
        {"one to one, one odd column", 512, {LEFT + 511, 0, LEFT + 512, 100}},
        {"shrunk to 270, from column 77 to odd 201",
         270,
         {LEFT + 77, TOP + 1, LEFT + 202, TOP + 4}},
        {"120 DPI, whole", 520, {0, 0, 2000, 100}},
        {"120 DPI, from column 260 to odd 519", 520, {LEFT + 260, 0, LEFT + 520, 100}},
        {"168 DPI, whole", 715, {0, 0, 2000, 100}},
        {"168 DPI, from column 3 to odd 375", 715, {LEFT + 3, TOP + 2, LEFT + 376, 100}},
        {"288 DPI, whole", 1271, {0, 0, 2000, 100}},
        {"288 DPI, from column 636 to odd 1269", 1271, {LEFT + 636, 0, LEFT + 1270, 100}},
    };
    std::vector<std::uint8_t> pixels(4 * SOURCE_WIDTH * SOURCE_HEIGHT);
    for (int y = 0; y < SOURCE_HEIGHT; ++y)
    {
        for (int x = 0; x < SOURCE_WIDTH; ++x)
        {
            const SCREEN_COLOR color = SourceColor(x, y);
            std::uint8_t* p = &pixels[4 * (static_cast<std::size_t>(y) * SOURCE_WIDTH + x)];
            p[0] = color & 0xFF;
            p[1] = color >> 8 & 0xFF;
            p[2] = color >> 16 & 0xFF;
            p[3] = 0xA5; // the unused byte, which must not show
        }
    }
    const SOURCE_IMAGE source{pixels.data(), SOURCE_WIDTH, SOURCE_HEIGHT, 4 * SOURCE_WIDTH};
    CHeadlessPort port;
    for (const STRETCH_CASE& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string error;
        PORT_WINDOW_DESC desc;
        desc.client_width = LEFT + c.side + 7;
        desc.client_height = TOP + HEIGHT + 3;
        const std::unique_ptr<CPortWindow> window = port.OpenWindow(desc, nullptr, &error);
        ASSERT_NE(window, nullptr) << error;
        const auto& screen = static_cast<CHeadlessWindow&>(*window);
        CSurface surface;
        surface.Resize(desc.client_width, desc.client_height, FACE);
        const RECTANGLE picture{LEFT, TOP, LEFT + c.side, TOP + HEIGHT};
        const RECTANGLE shown = Intersect(Intersect(picture, c.redrawn), surface.Bounds());
        {
            CTestContext dc(&surface, window.get(), c.redrawn);
            dc.StretchImage(picture, source, "the pattern");
            dc.Present();
        }
        ASSERT_FALSE(screen.PresentedRects().empty());
        EXPECT_EQ(screen.PresentedRects().back(), shown);
        for (int y = 0; y < surface.Height(); ++y)
        {
            for (int x = 0; x < surface.Width(); ++x)
            {
                const SCREEN_COLOR expected =
                    shown.Contains(x, y)
                        ? SourceColor(NearestSource(x - LEFT, SOURCE_WIDTH, c.side),
                                      NearestSource(y - TOP, SOURCE_HEIGHT, HEIGHT))
                        : FACE;
                ASSERT_EQ(surface.At(x, y), expected) << x << "," << y;
                if (shown.Contains(x, y))
                {
                    ASSERT_EQ(screen.Screen().At(x, y), expected)
                        << "on the screen at " << x << "," << y;
                }
            }
        }
    }
}
} // namespace
