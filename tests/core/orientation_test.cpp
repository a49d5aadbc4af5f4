// The picture's orientation: cameras that do not look straight at the sphere must show it where
// their geometry says, which no symmetric picture of the start-up scene can show.
#include "core/render.h"
#include "core/scene.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <ostream>

namespace
{

using Rgb = std::array<int, 3>;
using Vec = std::array<double, 3>;

const Rgb SPHERE = {255, 230, 127};
const Rgb BACKGROUND = {63, 102, 127};
const Vec SPHERE_CENTRE = {SPHERE_CENTER.x, SPHERE_CENTER.y, SPHERE_CENTER.z};

enum SIDE
{
    BEFORE = -1, // left of the image's centre, or above it
    CENTRED = 0,
    AFTER = 1, // right of the centre, or below it
};

struct CAMERA_CASE
{
    const char* name;
    Vector3 eye, target, up;
    float aspect;
    SIDE across, down; // where the disc must lie, worked out by hand from the geometry
};

void PrintTo(const CAMERA_CASE& c, std::ostream* os)
{
    *os << c.name;
}

Vec Minus(const Vec& a, const Vec& b)
{
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

double Dot(const Vec& a, const Vec& b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

Vec Cross(const Vec& a, const Vec& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

Vec Unit(const Vec& a)
{
    const double length = std::sqrt(Dot(a, a));
    return {a[0] / length, a[1] / length, a[2] / length};
}

Vec ToVec(const Vector3& v)
{
    return {v.x, v.y, v.z};
}

// A pinhole at the eye, built from the camera's parameters alone, in double and without the
// matrix routines: image right is forward × up, image up is right × forward, and the image
// spans the field of view vertically and aspect times as much horizontally. Returns the
// discriminant of the ray through the centre of pixel (column, row) against the unit sphere.
double ReferenceDiscriminant(const CAMERA_CASE& c, int column, int row)
{
    const Vec eye = ToVec(c.eye);
    const Vec forward = Unit(Minus(ToVec(c.target), eye));
    const Vec right = Unit(Cross(forward, ToVec(c.up)));
    const Vec up = Cross(right, forward);
    const double tan_half = std::tan(CAMERA_FOVY / 2.0);
    const double across = (2 * (column + 0.5) / RENDER_WIDTH - 1) * tan_half * c.aspect;
    const double above = (1 - 2 * (row + 0.5) / RENDER_HEIGHT) * tan_half;
    const Vec dir = Unit({forward[0] + across * right[0] + above * up[0],
                          forward[1] + across * right[1] + above * up[1],
                          forward[2] + across * right[2] + above * up[2]});
    const Vec xc = Minus(eye, SPHERE_CENTRE);
    const double b = Dot(dir, xc);
    return b * b - Dot(xc, xc) + static_cast<double>(SPHERE_RADIUS) * SPHERE_RADIUS;
}

// As for the start-up camera: the far points come through an inverse whose w is
// ill-conditioned (zf / zn = 1e4), which leaves D right to about 1e-4 near the rim.
constexpr double RIM_BAND = 1e-4;

Rgb ColourAt(int column, int row)
{
    const unsigned char* p = GetFrameBuffer() + (row * RENDER_WIDTH + column) * 4;
    return {p[0], p[1], p[2]};
}

Rgb Quantised(const Vector3& col)
{
    return {static_cast<int>(col.x * 255.9) & 0xFF, static_cast<int>(col.y * 255.9) & 0xFF,
            static_cast<int>(col.z * 255.9) & 0xFF};
}

class Orientation : public testing::TestWithParam<CAMERA_CASE>
{
protected:
    void SetUp() override
    {
        InitRender();
        const CAMERA_CASE& c = GetParam();
        camera.SetFrom(c.eye);
        camera.SetLookAt(c.target);
        camera.SetUp(c.up);
        camera.SetFovY(CAMERA_FOVY);
        camera.SetAspect(c.aspect);
        camera.SetNear(CAMERA_NEAR);
        camera.SetFar(CAMERA_FAR);
        camera.Update();
    }
};

TEST_P(Orientation, DiscLiesWhereTheCameraGeometryPutsIt)
{
    const CAMERA_CASE& c = GetParam();
    Render();
    long long pixels = 0;
    double column_sum = 0;
    double row_sum = 0;
    int in_band = 0;
    for (int row = 0; row < RENDER_HEIGHT; ++row)
    {
        const float v = static_cast<float>((row + 0.5) / RENDER_HEIGHT);
        for (int column = 0; column < RENDER_WIDTH; ++column)
        {
            const float u = static_cast<float>((column + 0.5) / RENDER_WIDTH);
            Vector3 col;
            GetColor(&col, u, v);
            const Rgb rendered = ColourAt(column, row);
            if (rendered == SPHERE)
            {
                ++pixels;
                column_sum += column;
                row_sum += row;
            }
            const double d = ReferenceDiscriminant(c, column, row);
            if (std::fabs(d) < RIM_BAND)
            {
                ++in_band;
                continue;
            }
            const Rgb expected = d >= 0 ? SPHERE : BACKGROUND;
            ASSERT_EQ(rendered, expected) << "Render at " << column << ", " << row << ", D " << d;
            ASSERT_EQ(Quantised(col), expected)
                << "GetColor at " << column << ", " << row << ", D " << d;
        }
    }
    ASSERT_GT(pixels, 0) << "the sphere is nowhere in the picture";
    EXPECT_LE(in_band, 64); // the band must not swallow the rim

    // A disc moved off the centre is clearly moved: the cases put it 60 pixels or more away.
    // One left centred is so to a pixel, as the scene is symmetric about that axis.
    const auto expect_side = [](double offset, SIDE side, const char* axis)
    {
        if (side == CENTRED)
            EXPECT_NEAR(offset, 0, 1) << axis;
        else
            EXPECT_GT(offset * static_cast<int>(side), 40) << axis << " offset " << offset;
    };
    const double centre = (RENDER_WIDTH - 1) / 2.0;
    expect_side(column_sum / pixels - centre, c.across, "across");
    expect_side(row_sum / pixels - centre, c.down, "down");
}

// The sphere has centre (0, 1, 0) and radius 1. Each camera is 5 from the sphere's plane of
// view; a 1.5 offset is 16.7 degrees against a half field of view of 30.
INSTANTIATE_TEST_SUITE_P(
    Cameras, Orientation,
    testing::Values(
        // Moved to the right, looking parallel to the start-up view: the sphere is on the left.
        CAMERA_CASE{"EyeRight", {1.5f, 1, 5}, {1.5f, 1, 0}, {0, 1, 0}, 1, BEFORE, CENTRED},
        // Raised: the sphere is below the centre.
        CAMERA_CASE{"EyeRaised", {0, 2.5f, 5}, {0, 2.5f, 0}, {0, 1, 0}, 1, CENTRED, AFTER},
        // Lowered and moved left: above and to the right.
        CAMERA_CASE{
            "EyeLowLeft", {-1.5f, -0.5f, 5}, {-1.5f, -0.5f, 0}, {0, 1, 0}, 1, AFTER, BEFORE},
        // Turned to look right of the sphere: the sphere is on the left.
        CAMERA_CASE{"TurnedRight", {0, 1, 5}, {2, 1, 0}, {0, 1, 0}, 1, BEFORE, CENTRED},
        // From the other side, looking along +z: world -x is now on the right.
        CAMERA_CASE{"FromBehind", {1.5f, 1, -5}, {1.5f, 1, 0}, {0, 1, 0}, 1, AFTER, CENTRED},
        // Rolled so that world +x is up: the sphere, at lower x, is below the centre.
        CAMERA_CASE{"Rolled", {1.5f, 1, 5}, {1.5f, 1, 0}, {1, 0, 0}, 1, CENTRED, AFTER},
        // Twice as wide a view in the same square: the disc is left, nearer the centre.
        CAMERA_CASE{"WideAspect", {1.5f, 1, 5}, {1.5f, 1, 0}, {0, 1, 0}, 2, BEFORE, CENTRED}),
    [](const testing::TestParamInfo<CAMERA_CASE>& info) { return info.param.name; });

} // namespace
