// Tests of the camera: the start-up matrices, and how Update settles degenerate parameters.
#include "core/camera.h"

#include "tests/core/matrix_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>

namespace
{

const Vector3 EYE(0, 1, 5);
const Vector3 TARGET(0, 1, 0);
const Vector3 UP(0, 1, 0);
const float FOVY = 1.0471976f; // the float nearest pi / 3
const float ZNEAR = 0.01f;
const float ZFAR = 100.0f;

const double SQRT3 = std::sqrt(3.0);
const double Q = 100.0 / (100.0 - 0.01);

void SetStartUp(CCamera& cam)
{
    cam.SetFrom(EYE);
    cam.SetLookAt(TARGET);
    cam.SetUp(UP);
    cam.SetFovY(FOVY);
    cam.SetAspect(1.0f);
    cam.SetNear(ZNEAR);
    cam.SetFar(ZFAR);
}

Matrix4 StartUpViewProj()
{
    Matrix4 world_to_view;
    Matrix4 view_to_proj;
    Matrix4 world_to_proj;
    MatrixLookAtLH(&world_to_view, &EYE, &TARGET, &UP);
    MatrixPerspectiveFovLH(&view_to_proj, FOVY, 1.0f, ZNEAR, ZFAR);
    return *MatrixMultiply(&world_to_proj, &world_to_view, &view_to_proj);
}

TEST(CameraWorkedValues, ViewIsExact)
{
    Matrix4 world_to_view;
    MatrixLookAtLH(&world_to_view, &EYE, &TARGET, &UP);
    // Every axis is a signed unit vector, so there is nothing to round.
    ExpectMatrixNear(world_to_view, Matrix4(-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, -1, 5, 1),
                     0.0f);
}

// Tolerance 2e-7 (under 2 ulps of sqrt 3): the float fovy is 3e-8 off pi / 3, which moves the
// cotangent by less than an ulp, and each entry is rounded once more to float.
TEST(CameraWorkedValues, ProjectionAndViewProjection)
{
    Matrix4 view_to_proj;
    MatrixPerspectiveFovLH(&view_to_proj, FOVY, 1.0f, ZNEAR, ZFAR);
    const float s = static_cast<float>(SQRT3);
    const float q = static_cast<float>(Q);
    ExpectMatrixNear(
        view_to_proj,
        Matrix4(s, 0, 0, 0, 0, s, 0, 0, 0, 0, q, 1, 0, 0, static_cast<float>(-0.01 * Q), 0), 2e-7f);
    ExpectMatrixNear(
        StartUpViewProj(),
        Matrix4(-s, 0, 0, 0, 0, s, 0, 0, 0, 0, -q, -1, 0, -s, static_cast<float>(4.99 * Q), 5),
        1e-6f); // 4.99 q is about 5: a few ulps of 5
}

TEST(CameraWorkedValues, InverseTakesProjectionPointsBackToTheWorld)
{
    CCamera cam{};
    SetStartUp(cam);
    cam.Update();
    const Matrix4& proj_to_world = *cam.GetViewProjInverse();

    // The view-projection's depth and w columns nearly coincide (q = 1.0001), so the float
    // rounding of the inverse (2^-24 of each entry) is amplified by about zf / zn = 1e4: 6e-4
    // relative in depth, which makes 1e-3 here and 0.06 at the far plane (depth 95).
    Matrix4 product;
    const Matrix4 world_to_proj = StartUpViewProj();
    MatrixMultiply(&product, &world_to_proj, &proj_to_world);
    ExpectMatrixNear(product, Matrix4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1), 1e-3f);
    ExpectPointNear(TransformPoint(Vector4(0, 0, 1, 1), proj_to_world), Vector4(0, 1, -95, 1),
                    0.06f);
    // Near-plane points lie 0.01 from the eye, where that error is a few ulps of 5.
    ExpectPointNear(TransformPoint(Vector4(0, 0, 0, 1), proj_to_world), Vector4(0, 1, 4.99f, 1),
                    1e-5f);
    // The near plane, not the eye, holds every pixel's ray origin; projection +x is world -x.
    const double half_width = 0.01 / SQRT3; // near distance times tan 30 degrees
    const float w = static_cast<float>(half_width);
    ExpectPointNear(TransformPoint(Vector4(1, 1, 0, 1), proj_to_world),
                    Vector4(-w, 1 + w, 4.99f, 1), 1e-5f);
    ExpectPointNear(TransformPoint(Vector4(-1, -1, 0, 1), proj_to_world),
                    Vector4(w, 1 - w, 4.99f, 1), 1e-5f);
}

TEST(Camera, NoInverseUntilOneSucceeds)
{
    CCamera cam{}; // zeros, like the static instance
    SetStartUp(cam);
    cam.SetFrom(TARGET);
    cam.Update();
    EXPECT_TRUE(SameBits(*cam.GetViewProjInverse(),
                         Matrix4(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)));
}

struct DegenerateCase
{
    const char* name;
    std::function<void(CCamera&)> spoil;
};

void PrintTo(const DegenerateCase& k, std::ostream* os)
{
    *os << k.name;
}

class CameraDegenerateTest : public testing::TestWithParam<DegenerateCase>
{
};

// Each of these makes the view-projection singular or not-a-number; nothing reports it, and the
// inverse of the last good Update stays in place.
TEST_P(CameraDegenerateTest, UpdateKeepsThePreviousInverse)
{
    CCamera cam{};
    SetStartUp(cam);
    cam.Update();
    const Matrix4 before = *cam.GetViewProjInverse();

    GetParam().spoil(cam);
    cam.Update();
    EXPECT_TRUE(SameBits(*cam.GetViewProjInverse(), before));
}

INSTANTIATE_TEST_SUITE_P(
    Parameters, CameraDegenerateTest,
    testing::Values(DegenerateCase{"EyeAtTarget", [](CCamera& c) { c.SetFrom(TARGET); }},
                    DegenerateCase{"UpAlongTheView",
                                   [](CCamera& c) { c.SetUp(Vector3(0, 0, -3)); }},
                    DegenerateCase{"AspectZero", [](CCamera& c) { c.SetAspect(0); }},
                    DegenerateCase{"FarAtNear", [](CCamera& c) { c.SetFar(ZNEAR); }}),
    [](const testing::TestParamInfo<DegenerateCase>& info) { return info.param.name; });

TEST(Camera, SettersDoNotRecompute)
{
    const std::function<void(CCamera&)> changes[] = {
        [](CCamera& c) { c.SetFrom(Vector3(1, 2, 6)); },
        [](CCamera& c) { c.SetLookAt(Vector3(1, 0, 0)); },
        [](CCamera& c) { c.SetUp(Vector3(1, 1, 0)); },
        [](CCamera& c) { c.SetFovY(0.5f); },
        [](CCamera& c) { c.SetAspect(2.0f); },
        [](CCamera& c) { c.SetNear(0.5f); },
        [](CCamera& c) { c.SetFar(10.0f); },
    };
    for (const auto& change : changes)
    {
        CCamera cam{};
        SetStartUp(cam);
        cam.Update();
        const Matrix4 before = *cam.GetViewProjInverse();
        change(cam);
        EXPECT_TRUE(SameBits(*cam.GetViewProjInverse(), before));
        cam.Update();
        EXPECT_FALSE(SameBits(*cam.GetViewProjInverse(), before));
    }
}

} // namespace
