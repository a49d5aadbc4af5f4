// Tests of the image, the scene set-up and the ray tracer.
#include "core/render.h"

#include "tests/core/matrix_checks.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <ostream>
#include <vector>

namespace
{

using Rgb = std::array<int, 3>;

const Rgb SPHERE = {255, 230, 127};
const Rgb BACKGROUND = {63, 102, 127};
constexpr int PIXELS = RENDER_WIDTH * RENDER_HEIGHT;

const unsigned char* Pixel(int column, int row)
{
    return GetFrameBuffer() + (row * RENDER_WIDTH + column) * 4;
}

Rgb ColourAt(int column, int row)
{
    const unsigned char* p = Pixel(column, row);
    return {p[0], p[1], p[2]};
}

bool IsSphere(int column, int row)
{
    return ColourAt(column, row) == SPHERE;
}

std::vector<unsigned char> Snapshot()
{
    return std::vector<unsigned char>(GetFrameBuffer(), GetFrameBuffer() + PIXELS * 4);
}

// The tests share the one image and camera, so each starts from the start-up state.
class RenderTest : public testing::Test
{
protected:
    void SetUp() override { InitRender(); }
};

TEST_F(RenderTest, InitRenderLeavesAGradient)
{
    struct Sample
    {
        int column, row;
        Rgb rgb;
    };
    const Sample samples[] = {
        {0, 0, {255, 0, 0}},         {511, 0, {255, 255, 0}},    {0, 511, {255, 0, 255}},
        {511, 511, {255, 255, 255}}, {300, 100, {255, 150, 50}}, {1, 3, {255, 0, 1}},
    };
    for (const Sample& s : samples)
    {
        EXPECT_EQ(ColourAt(s.column, s.row), s.rgb) << s.column << ", " << s.row;
        EXPECT_EQ(Pixel(s.column, s.row)[3], 0);
    }
}

// The near and far planes show in no pixel, so the camera is checked where they are: the
// projection's near and far centres map back to 0.01 and 100 in front of the eye at z = 5.
// Tolerances as for the camera's own worked values: a few ulps of 5 at the near plane; at the
// far plane the inverse's rounding amplified by zf / zn.
TEST_F(RenderTest, InitRenderSetsUpTheCamera)
{
    const Matrix4& proj_to_world = *camera.GetViewProjInverse();
    ExpectPointNear(TransformPoint(Vector4(0, 0, 0, 1), proj_to_world), Vector4(0, 1, 4.99f, 1),
                    1e-5f);
    ExpectPointNear(TransformPoint(Vector4(0, 0, 1, 1), proj_to_world), Vector4(0, 1, -95, 1),
                    0.06f);
    // Projection +x is world -x at the near plane's half width, 0.01 tan 30 degrees: the
    // field of view and the aspect.
    const float w = static_cast<float>(0.01 / std::sqrt(3.0));
    ExpectPointNear(TransformPoint(Vector4(1, 1, 0, 1), proj_to_world),
                    Vector4(-w, 1 + w, 4.99f, 1), 1e-5f);
}

TEST_F(RenderTest, SamplePixels)
{
    Render();
    struct Sample
    {
        int column, row;
        Rgb rgb;
    };
    const Sample samples[] = {
        {0, 0, BACKGROUND},     // D about -9
        {255, 255, SPHERE},     // straight through the centre, D just under 1
        {256, 256, SPHERE},     //
        {0, 256, BACKGROUND},   // D about -5
        {511, 256, BACKGROUND}, //
        {511, 511, BACKGROUND}, //
    };
    for (const Sample& s : samples)
        EXPECT_EQ(ColourAt(s.column, s.row), s.rgb) << s.column << ", " << s.row;
}

TEST_F(RenderTest, EveryPixelIsSphereOrBackground)
{
    Render();
    for (int row = 0; row < RENDER_HEIGHT; ++row)
        for (int column = 0; column < RENDER_WIDTH; ++column)
            ASSERT_TRUE(IsSphere(column, row) || ColourAt(column, row) == BACKGROUND)
                << column << ", " << row;
}

// The sphere subtends asin(1/5) against a half field of view of 30 degrees: a disc of radius
// 256 tan(asin 0.2) / tan 30° = 90.5 pixels, centred between pixels 255 and 256.
TEST_F(RenderTest, DiscIsCentredSymmetricAndOfTheExpectedSize)
{
    Render();
    int count = 0;
    for (int row = 0; row < RENDER_HEIGHT; ++row)
    {
        for (int column = 0; column < RENDER_WIDTH; ++column)
        {
            count += IsSphere(column, row);
            ASSERT_EQ(IsSphere(column, row), IsSphere(RENDER_WIDTH - 1 - column, row))
                << column << ", " << row;
            ASSERT_EQ(IsSphere(column, row), IsSphere(column, RENDER_HEIGHT - 1 - row))
                << column << ", " << row;
        }
    }
    const double radius = 256 * std::tan(std::asin(0.2)) / std::tan(std::numbers::pi / 6);
    EXPECT_NEAR(count, std::numbers::pi * radius * radius,
                2 * std::numbers::pi * radius); // within a pixel of the rim

    int left = 0;
    while (!IsSphere(left, 256))
        ++left;
    int top = 0;
    while (!IsSphere(256, top))
        ++top;
    EXPECT_NEAR(255.5 - left, radius, 1.0);
    EXPECT_NEAR(255.5 - top, radius, 1.0);
}

TEST_F(RenderTest, NeverWritesTheFourthByte)
{
    unsigned char* frame = GetFrameBuffer();
    for (int k = 0; k < PIXELS; ++k)
        frame[k * 4 + 3] = static_cast<unsigned char>(k * 7 + 1);
    Render();
    int changed = 0;
    for (int k = 0; k < PIXELS; ++k)
        changed += frame[k * 4 + 3] != static_cast<unsigned char>(k * 7 + 1);
    for (int k = 0; k < PIXELS; ++k)
        frame[k * 4 + 3] = 0; // as the rest of the process expects it
    EXPECT_EQ(changed, 0);
}

TEST_F(RenderTest, RendersTheSameImageOverAnyPreviousContents)
{
    Render();
    const std::vector<unsigned char> first = Snapshot();
    InitRender();
    Render();
    EXPECT_EQ(Snapshot(), first);
}

// The row loop must give, for every pixel, the bytes of GetColor's colour for that pixel.
TEST_F(RenderTest, MatchesGetColorOnEveryPixel)
{
    Render();
    int mismatches = 0;
    for (int row = 0; row < RENDER_HEIGHT; ++row)
    {
        const float v = static_cast<float>((row + 0.5) / RENDER_HEIGHT);
        for (int column = 0; column < RENDER_WIDTH; ++column)
        {
            const float u = static_cast<float>((column + 0.5) / RENDER_WIDTH);
            Vector3 col;
            ASSERT_EQ(GetColor(&col, u, v), &col);
            const Rgb expected = {static_cast<int>(col.x * 255.9) & 0xFF,
                                  static_cast<int>(col.y * 255.9) & 0xFF,
                                  static_cast<int>(col.z * 255.9) & 0xFF};
            mismatches += ColourAt(column, row) != expected;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// The scene straight from its geometry, in double and without the matrix routines: a pinhole at
// (0, 1, 5) looking down -z with a 60 degree field of view; image right is world +x.
double ReferenceDiscriminant(int column, int row)
{
    const double tan_half = std::tan(std::numbers::pi / 6);
    const double dx = (2 * (column + 0.5) / RENDER_WIDTH - 1) * tan_half;
    const double dy = (1 - 2 * (row + 0.5) / RENDER_HEIGHT) * tan_half;
    const double length = std::sqrt(dx * dx + dy * dy + 1);
    // From the eye, xc = (0, 0, 5): b = dir · xc, c = 25, radius 1.
    const double b = -5 / length;
    return b * b - 25 + 1;
}

// The float pipeline gets D right to about 1e-4: the far points come through an inverse whose
// w is ill-conditioned (zf / zn = 1e4 turns float rounding into 2e-4 relative), which turns a
// ray by about 1e-5 radians, and at the rim D changes by about 10 a radian. Pixel centres sit
// on a lattice, so D takes few values near 0: 32 pixels at |D| = 5.9e-5, the next at 1.8e-4.
constexpr double RIM_BAND = 1e-4;

TEST_F(RenderTest, AgreesWithADoublePrecisionReferenceAwayFromTheRim)
{
    Render();
    int in_band = 0;
    for (int row = 0; row < RENDER_HEIGHT; ++row)
    {
        for (int column = 0; column < RENDER_WIDTH; ++column)
        {
            const double d = ReferenceDiscriminant(column, row);
            if (std::fabs(d) < RIM_BAND)
            {
                ++in_band;
                continue;
            }
            ASSERT_EQ(ColourAt(column, row), d >= 0 ? SPHERE : BACKGROUND)
                << column << ", " << row << ", D " << d;
        }
    }
    EXPECT_LE(in_band, 64); // the band must not swallow the rim
}

struct RayCase
{
    const char* name;
    Vector4 start;
    Vector4 dir;
    bool hit;
};

void PrintTo(const RayCase& k, std::ostream* os)
{
    *os << k.name;
}

class TraceTest : public testing::TestWithParam<RayCase>
{
};

const float NOT_A_NUMBER = std::numeric_limits<float>::quiet_NaN();

TEST_P(TraceTest, HitsOnlyASphereAheadOrAroundTheStart)
{
    const RayCase& k = GetParam();
    Vector3 col;
    ASSERT_EQ(Trace(&col, &k.start, &k.dir), &col);
    const Vector3 expected = k.hit ? Vector3(1.0f, 0.9f, 0.5f) : bg_color;
    EXPECT_EQ(col.x, expected.x);
    EXPECT_EQ(col.y, expected.y);
    EXPECT_EQ(col.z, expected.z);
}

// The sphere has centre (0, 1, 0) and radius 1.
INSTANTIATE_TEST_SUITE_P(
    Rays, TraceTest,
    testing::Values(RayCase{"Ahead", {0, 1, 5, 1}, {0, 0, -1, 0}, true},
                    RayCase{"Behind", {0, 1, 5, 1}, {0, 0, 1, 0}, false},
                    RayCase{"Beside", {2, 1, 5, 1}, {0, 0, -1, 0}, false},
                    RayCase{"GrazingAhead", {1, 1, 5, 1}, {0, 0, -1, 0}, true}, // D exactly 0
                    RayCase{"GrazingBehind", {1, 1, 5, 1}, {0, 0, 1, 0}, false},
                    RayCase{"FromInside", {0, 1, 0.5f, 1}, {0, 0, 1, 0}, true},
                    RayCase{"LeavingTheSurface", {0, 1, 1, 1}, {0, 0, 1, 0}, true}, // far root 0
                    RayCase{"NotANumberDirection", {0, 1, 5, 1}, {NOT_A_NUMBER, 0, -1, 0}, false},
                    RayCase{"NotANumberStart", {0, NOT_A_NUMBER, 5, 1}, {0, 0, -1, 0}, false}),
    [](const testing::TestParamInfo<RayCase>& info) { return info.param.name; });

} // namespace
