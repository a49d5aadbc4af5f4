// Tests of the image, the scene set-up and the ray tracer.
#include "core/render.h"

#include "core/render_path.h"
#include "core/render_rows.h"
#include "core/scene.h"

#include "tests/core/matrix_checks.h"
#include "tests/re_exec.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <iostream>
#include <limits>
#include <memory>
#include <numbers>
#include <ostream>
#include <string>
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

// The first sphere pixel along a row or a column, or -1 when the sphere is not in it.
int FirstSphereColumn(int row)
{
    for (int column = 0; column < RENDER_WIDTH; ++column)
        if (IsSphere(column, row))
            return column;
    return -1;
}

int FirstSphereRow(int column)
{
    for (int row = 0; row < RENDER_HEIGHT; ++row)
        if (IsSphere(column, row))
            return row;
    return -1;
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

    const int left = FirstSphereColumn(256);
    const int top = FirstSphereRow(256);
    ASSERT_GE(left, 0) << "no sphere in row 256";
    ASSERT_GE(top, 0) << "no sphere in column 256";
    EXPECT_NEAR(255.5 - left, radius, 1.0);
    EXPECT_NEAR(255.5 - top, radius, 1.0);
}

// The paths this CPU runs, in order.
std::vector<RENDER_PATH> RunnablePaths()
{
    std::vector<RENDER_PATH> paths;
    for (int p = 0; p < RENDER_PATH_COUNT; ++p)
        if (RunnableRenderPaths() >> p & 1u)
            paths.push_back(static_cast<RENDER_PATH>(p));
    return paths;
}

// The row loops store whole pixels: they must put back the fourth byte they loaded.
TEST_F(RenderTest, NoPathChangesTheFourthByte)
{
    const RENDER_PATH start = GetRenderPath();
    unsigned char* frame = GetFrameBuffer();
    for (const RENDER_PATH p : RunnablePaths())
    {
        ASSERT_TRUE(SetRenderPath(p));
        for (int k = 0; k < PIXELS; ++k)
            frame[k * 4 + 3] = static_cast<unsigned char>(k * 7 + p + 1);
        Render();
        int changed = 0;
        for (int k = 0; k < PIXELS; ++k)
            changed += frame[k * 4 + 3] != static_cast<unsigned char>(k * 7 + p + 1);
        EXPECT_EQ(changed, 0) << RenderPathName(p);
    }
    for (int k = 0; k < PIXELS; ++k)
        frame[k * 4 + 3] = 0; // as the rest of the process expects it
    SetRenderPath(start);
}

// The row loop that every vector path instantiates, here on the compiler's portable vector of
// 4 lanes on whatever architecture runs the test (as scalar code where it has no such
// registers): on a big-endian machine, too, the pixel words it stores must hold the scalar
// path's bytes in the frame's order.
TEST_F(RenderTest, PortableRowLoopStoresTheScalarPathsBytesOnAnyArchitecture)
{
    const RENDER_PATH start = GetRenderPath();
    ASSERT_TRUE(SetRenderPath(RENDER_PATH_SCALAR));
    Render();
    SetRenderPath(start);
    const std::vector<unsigned char> scalar = Snapshot();

    InitRender();
    const auto terms = std::make_unique<FRAME_TERMS>();
    FillFrameTerms(terms.get());
    RenderRows<float __attribute__((vector_size(16)))>(*terms, GetFrameBuffer());
    EXPECT_EQ(Snapshot(), scalar);
}

TEST_F(RenderTest, RendersTheSameImageOverAnyPreviousContents)
{
    Render();
    const std::vector<unsigned char> first = Snapshot();
    InitRender();
    Render();
    EXPECT_EQ(Snapshot(), first);
}

// The scene straight from its geometry, in double and without the matrix routines: a pinhole at
// the camera's eye looking down -z at the sphere's centre, with the camera's vertical field of
// view; image right is world +x.
double ReferenceDiscriminant(int column, int row)
{
    const double tan_half = std::tan(CAMERA_FOVY / 2.0);
    const double dx = (2 * (column + 0.5) / RENDER_WIDTH - 1) * tan_half;
    const double dy = (1 - 2 * (row + 0.5) / RENDER_HEIGHT) * tan_half;
    const double length = std::sqrt(dx * dx + dy * dy + 1);
    // From the eye, xc = (0, 0, d): b = dir · xc, c = d².
    const double d = static_cast<double>(CAMERA_FROM.z) - SPHERE_CENTER.z;
    const double b = -d / length;
    return b * b - d * d + static_cast<double>(SPHERE_RADIUS) * SPHERE_RADIUS;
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

// The colour bytes GetColor gives pixel (column, row).
Rgb GetColorAt(int column, int row)
{
    const float u = static_cast<float>((column + 0.5) / RENDER_WIDTH);
    const float v = static_cast<float>((row + 0.5) / RENDER_HEIGHT);
    Vector3 col;
    EXPECT_EQ(GetColor(&col, u, v), &col);
    return {static_cast<int>(col.x * 255.9) & 0xFF, static_cast<int>(col.y * 255.9) & 0xFF,
            static_cast<int>(col.z * 255.9) & 0xFF};
}

// The colour through pixel (column, row) by the definition's own steps on the vector routines:
// near and far points through the inverse, each divided by its w, the difference normalised.
Rgb DefinitionAt(int column, int row)
{
    const float x = -2.0f * static_cast<float>((column + 0.5) / RENDER_WIDTH) + 1.0f;
    const float y = -2.0f * static_cast<float>((row + 0.5) / RENDER_HEIGHT) + 1.0f;
    const Matrix4* proj_to_world = camera.GetViewProjInverse();
    const Vector4 near_proj(x, y, 0.0f, 1.0f);
    const Vector4 far_proj(x, y, 1.0f, 1.0f);
    Vector4 start;
    Vector4 to;
    Vec4Transform(&start, &near_proj, proj_to_world);
    Vec4Transform(&to, &far_proj, proj_to_world);
    const float start_scale = 1.0f / start.w;
    const float to_scale = 1.0f / to.w;
    start = Vector4(start.x * start_scale, start.y * start_scale, start.z * start_scale,
                    start.w * start_scale);
    to = Vector4(to.x * to_scale, to.y * to_scale, to.z * to_scale, to.w * to_scale);
    Vector4 dir(to.x - start.x, to.y - start.y, to.z - start.z, to.w - start.w);
    Vec4Normalize(&dir, &dir);
    Vector3 col;
    Trace(&col, &start, &dir);
    return {static_cast<int>(col.x * 255.9) & 0xFF, static_cast<int>(col.y * 255.9) & 0xFF,
            static_cast<int>(col.z * 255.9) & 0xFF};
}

enum COVERAGE
{
    SPHERE_NOWHERE,
    SPHERE_IN_PART,
    SPHERE_EVERYWHERE,
};

struct CameraCase
{
    const char* name;
    Vector3 from, lookat, up;
    float fovy, aspect, znear, zfar;
    COVERAGE coverage; // of the picture, so that no case compares two empty pictures
};

void PrintTo(const CameraCase& k, std::ostream* os)
{
    *os << k.name;
}

const float DEGREE = static_cast<float>(std::numbers::pi / 180);

// Each path's loop against the per-pixel definition, over the whole image, for cameras that
// put the rim, the far-root test and infinities through it. The aspect ratio is the shape of
// the window the image would fill.
const CameraCase CAMERAS[] = {
    {"StartUp", CAMERA_FROM, CAMERA_LOOKAT, CAMERA_UP, CAMERA_FOVY, CAMERA_ASPECT, CAMERA_NEAR,
     CAMERA_FAR, SPHERE_IN_PART},
    {"Window640By480",
     {0, 1, 5},
     {0, 1, 0},
     {0, 1, 0},
     60 * DEGREE,
     640.0f / 480,
     0.01f,
     100,
     SPHERE_IN_PART},
    {"Window1920By1080Wide",
     {0, 1, 3},
     {0, 1, 0},
     {0, 1, 0},
     100 * DEGREE,
     16.0f / 9,
     0.1f,
     10,
     SPHERE_IN_PART},
    {"Window300By600",
     {0, 1, 5},
     {0, 1, 0},
     {0, 1, 0},
     45 * DEGREE,
     0.5f,
     0.01f,
     100,
     SPHERE_IN_PART},
    {"ObliqueAndRolled",
     {3, 2.5f, 4},
     {0.3f, 0.8f, 0},
     {0.3f, 1, 0.1f},
     30 * DEGREE,
     1.3f,
     0.05f,
     50,
     SPHERE_IN_PART},
    // The near plane cuts the sphere in front of its centre, then behind it: there, rays that
    // start outside the sphere miss although their line meets it (an empty ring).
    {"NearPlaneBeforeTheCentre",
     {0, 1, 5},
     {0, 1, 0},
     {0, 1, 0},
     60 * DEGREE,
     1,
     4.5f,
     100,
     SPHERE_IN_PART},
    {"NearPlanePastTheCentre",
     {0, 1, 5},
     {0, 1, 0},
     {0, 1, 0},
     60 * DEGREE,
     1,
     5.5f,
     100,
     SPHERE_IN_PART},
    {"FromInside",
     {0.2f, 1.1f, 0.3f},
     {0, 1, -5},
     {0, 1, 0},
     90 * DEGREE,
     1,
     0.01f,
     100,
     SPHERE_EVERYWHERE},
    // A hundredth of a degree of the rim where it runs diagonally (5 tan(asin 0.2) from the
    // centre, at 45 degrees): each row crosses it at its own phase within a few roundings of
    // D = 0, so that the least change in arithmetic (one fused multiply-add) moves pixels.
    {"ZoomedOnTheRim",
     {0, 1, 5},
     {0.7216878f, 1.7216878f, 0},
     {0, 1, 0},
     0.01f * DEGREE,
     1,
     0.01f,
     100,
     SPHERE_IN_PART},
    {"LookingAway", {0, 1, 5}, {0, 1, 10}, {0, 1, 0}, 60 * DEGREE, 1, 0.01f, 100, SPHERE_NOWHERE},
    // zf / zn = 10^7: the inverse's w column is ill-conditioned, which moves rim pixels.
    {"FarPlaneTenMillionNearPlanesAway",
     {0, 1, 5},
     {0, 1, 0},
     {0, 1, 0},
     60 * DEGREE,
     1,
     0.001f,
     1e4f,
     SPHERE_IN_PART},
    // The far points' w rounds to 0: they are infinite, and every ray is not-a-number, a miss.
    {"FarPointsAtInfinity",
     {0, 1, 5},
     {0, 1, 0},
     {0, 1, 0},
     60 * DEGREE,
     1,
     0.001f,
     1e6f,
     SPHERE_NOWHERE},
};

void SetCamera(const CameraCase& k)
{
    camera.SetFrom(k.from);
    camera.SetLookAt(k.lookat);
    camera.SetUp(k.up);
    camera.SetFovY(k.fovy);
    camera.SetAspect(k.aspect);
    camera.SetNear(k.znear);
    camera.SetFar(k.zfar);
    camera.Update();
}

class RenderPathTest : public testing::TestWithParam<CameraCase>
{
protected:
    void SetUp() override
    {
        InitRender();
        SetCamera(GetParam());
    }
    void TearDown() override
    {
        SetRenderPath(m_start_path);
        InitRender();
    }

private:
    RENDER_PATH m_start_path = GetRenderPath();
};

TEST_P(RenderPathTest, EveryPathStoresGetColorsBytesInEveryPixel)
{
    std::vector<Rgb> expected(PIXELS);
    int sphere_pixels = 0;
    for (int row = 0; row < RENDER_HEIGHT; ++row)
        for (int column = 0; column < RENDER_WIDTH; ++column)
            sphere_pixels +=
                (expected[row * RENDER_WIDTH + column] = GetColorAt(column, row)) == SPHERE;
    ASSERT_EQ(sphere_pixels == 0        ? SPHERE_NOWHERE
              : sphere_pixels == PIXELS ? SPHERE_EVERYWHERE
                                        : SPHERE_IN_PART,
              GetParam().coverage);

    for (const RENDER_PATH path : RunnablePaths())
    {
        ASSERT_TRUE(SetRenderPath(path));
        InitRender(); // the gradient back, so that every pixel has to be written again
        SetCamera(GetParam());
        Render();
        int mismatches = 0;
        for (int row = 0; row < RENDER_HEIGHT; ++row)
            for (int column = 0; column < RENDER_WIDTH; ++column)
                mismatches += ColourAt(column, row) != expected[row * RENDER_WIDTH + column];
        EXPECT_EQ(mismatches, 0) << RenderPathName(path);
    }
}

// GetColor, which every path follows, against the same steps on the vector routines.
TEST_P(RenderPathTest, GetColorFollowsTheVectorRoutines)
{
    int mismatches = 0;
    for (int row = 0; row < RENDER_HEIGHT; ++row)
        for (int column = 0; column < RENDER_WIDTH; ++column)
            mismatches += GetColorAt(column, row) != DefinitionAt(column, row);
    EXPECT_EQ(mismatches, 0);
}

INSTANTIATE_TEST_SUITE_P(Cameras, RenderPathTest, testing::ValuesIn(CAMERAS),
                         [](const testing::TestParamInfo<CameraCase>& info)
                         { return info.param.name; });

constexpr RENDER_PATHS Paths(std::initializer_list<RENDER_PATH> paths)
{
    RENDER_PATHS set = 0;
    for (const RENDER_PATH p : paths)
        set |= 1u << p;
    return set;
}

const RENDER_PATHS X86_AVX512 =
    Paths({RENDER_PATH_SCALAR, RENDER_PATH_SSE2, RENDER_PATH_AVX2, RENDER_PATH_AVX512});
const RENDER_PATHS X86_AVX2 = Paths({RENDER_PATH_SCALAR, RENDER_PATH_SSE2, RENDER_PATH_AVX2});
const RENDER_PATHS X86_SSE2 = Paths({RENDER_PATH_SCALAR, RENDER_PATH_SSE2});
const RENDER_PATHS ARM64 = Paths({RENDER_PATH_SCALAR, RENDER_PATH_NEON});
const RENDER_PATHS SCALAR_ONLY = Paths({RENDER_PATH_SCALAR});

struct PathRequest
{
    const char* requested;
    RENDER_PATHS runnable;
    RENDER_PATH chosen;
    bool refused;
};

TEST(RenderPathChoice, HonoursANamedPathTheCpuRunsAndOtherwiseTakesTheBest)
{
    const PathRequest requests[] = {
        {nullptr, X86_AVX512, RENDER_PATH_AVX512, false},
        {nullptr, X86_AVX2, RENDER_PATH_AVX2, false},
        {"", X86_SSE2, RENDER_PATH_SSE2, false},
        {nullptr, ARM64, RENDER_PATH_NEON, false},
        {nullptr, SCALAR_ONLY, RENDER_PATH_SCALAR, false},
        {"scalar", X86_AVX512, RENDER_PATH_SCALAR, false},
        {"sse2", X86_AVX512, RENDER_PATH_SSE2, false},
        {"avx2", X86_AVX512, RENDER_PATH_AVX2, false},
        {"avx512", X86_AVX512, RENDER_PATH_AVX512, false},
        {"scalar", X86_SSE2, RENDER_PATH_SCALAR, false},
        {"neon", ARM64, RENDER_PATH_NEON, false},
        {"scalar", ARM64, RENDER_PATH_SCALAR, false},
        {"avx2", X86_SSE2, RENDER_PATH_SSE2, true},     // the CPU lacks it
        {"avx512", X86_AVX2, RENDER_PATH_AVX2, true},   //
        {"neon", X86_AVX512, RENDER_PATH_AVX512, true}, // another architecture's
        {"sse2", ARM64, RENDER_PATH_NEON, true},        //
        {"neon", SCALAR_ONLY, RENDER_PATH_SCALAR, true},
        {"AVX2", X86_AVX2, RENDER_PATH_AVX2, true}, // names are lower case
        {"avx", X86_AVX2, RENDER_PATH_AVX2, true},
        {"avx51", X86_AVX512, RENDER_PATH_AVX512, true},
        {"sse2 ", X86_AVX2, RENDER_PATH_AVX2, true},
        {"fast", X86_SSE2, RENDER_PATH_SSE2, true},
    };
    for (const PathRequest& r : requests)
    {
        bool refused = !r.refused;
        EXPECT_EQ(ChooseRenderPath(r.requested, r.runnable, &refused), r.chosen)
            << (r.requested ? r.requested : "(unset)") << " among " << RenderPathNames(r.runnable);
        EXPECT_EQ(refused, r.refused) << (r.requested ? r.requested : "(unset)");
    }
}

TEST(RenderPathChoice, NamesEachPathOfASetInOrder)
{
    EXPECT_EQ(RenderPathNames(X86_AVX512), "scalar, sse2, avx2, avx512");
    EXPECT_EQ(RenderPathNames(ARM64), "scalar, neon");
    EXPECT_EQ(RenderPathNames(SCALAR_ONLY), "scalar");
}

// Every CPU runs the scalar path; the rest are the architecture's own, in order.
TEST(RenderPathChoice, TheCpuRunsTheScalarPathAndOneArchitecturesPaths)
{
    const RENDER_PATHS runnable = RunnableRenderPaths();
    EXPECT_TRUE(runnable & 1u << RENDER_PATH_SCALAR);
    const bool x86 = (runnable & ~SCALAR_ONLY & X86_AVX512) != 0;
    const bool arm64 = (runnable & ~SCALAR_ONLY & ARM64) != 0;
    EXPECT_FALSE(x86 && arm64) << RenderPathNames(runnable);
    // A CPU that runs one x86 path runs every one before it.
    const RENDER_PATH x86_order[] = {RENDER_PATH_SSE2, RENDER_PATH_AVX2, RENDER_PATH_AVX512};
    for (int k = 1; k < 3; ++k)
        EXPECT_TRUE(!(runnable & 1u << x86_order[k]) || runnable & 1u << x86_order[k - 1])
            << RenderPathNames(runnable);
    std::cout << "This CPU runs " << RenderPathNames(runnable) << "\n";
}

TEST(RenderPathChoice, SetRenderPathRefusesOnlyWhatTheCpuLacks)
{
    const RENDER_PATH start = GetRenderPath();
    for (int p = 0; p < RENDER_PATH_COUNT; ++p)
    {
        const RENDER_PATH path = static_cast<RENDER_PATH>(p);
        const RENDER_PATH before = GetRenderPath();
        const bool runs = (RunnableRenderPaths() >> p & 1u) != 0;
        EXPECT_EQ(SetRenderPath(path), runs) << RenderPathName(path);
        EXPECT_EQ(GetRenderPath(), runs ? path : before) << RenderPathName(path);
    }
    SetRenderPath(start);
}

// The variable is read when a path is first needed: each case runs in a new copy of this
// program started with it set. The core prints nothing; the program reports a refusal. A
// GoogleTest that cannot start such a copy at all (WebAssembly's) has none of these cases.
#if GTEST_HAS_DEATH_TEST
class RenderPathStartTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (const char* why = ReExecUnavailable())
            GTEST_SKIP() << why;
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
    void TearDown() override
    {
        static char unset[] = "QUORLE_RENDER_PATH=";
        putenv(unset);
    }
};

TEST_F(RenderPathStartTest, ANamedPathIsTakenSilently)
{
    static char request[] = "QUORLE_RENDER_PATH=scalar";
    putenv(request);
    EXPECT_EXIT(
        std::exit(
            GetRenderPath() == RENDER_PATH_SCALAR && RefusedRenderPathRequest() == nullptr ? 0 : 1),
        testing::ExitedWithCode(0), "^$");
}

TEST_F(RenderPathStartTest, AnUnknownPathIsKeptForTheProgramToReportAndTheBestTaken)
{
    static char request[] = "QUORLE_RENDER_PATH=fastest";
    putenv(request);
    EXPECT_EXIT(std::exit(GetRenderPath() == BestRenderPath() &&
                                  std::string(RefusedRenderPathRequest()) == "fastest"
                              ? 0
                              : 1),
                testing::ExitedWithCode(0), "^$");
}
#endif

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
    const Vector3 expected = k.hit ? SPHERE_COLOR : BACKGROUND_COLOR;
    EXPECT_EQ(col.x, expected.x);
    EXPECT_EQ(col.y, expected.y);
    EXPECT_EQ(col.z, expected.z);
}

// The sphere has centre (0, 1, 0) and radius 1.
static_assert(SPHERE_CENTER.x == 0 && SPHERE_CENTER.y == 1 && SPHERE_CENTER.z == 0 &&
              SPHERE_RADIUS == 1);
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
