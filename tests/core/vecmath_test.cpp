// Tests of the vector and matrix routines: their formulas, degenerate inputs and rounding order.
#include "core/vecmath.h"

#include "tests/core/matrix_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

namespace
{

const Matrix4 IDENTITY(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
const float INF = std::numeric_limits<float>::infinity();
const float NOT_A_NUMBER = std::numeric_limits<float>::quiet_NaN();

Matrix4 Product(const Matrix4& a, const Matrix4& b)
{
    Matrix4 out;
    MatrixMultiply(&out, &a, &b);
    return out;
}

Vector4 Transform(const Vector4& v, const Matrix4& m)
{
    Vector4 out;
    Vec4Transform(&out, &v, &m);
    return out;
}

struct LookAtCase
{
    Vector3 eye, at, up;
};

void PrintTo(const LookAtCase& k, std::ostream* os)
{
    *os << "eye (" << k.eye.x << ", " << k.eye.y << ", " << k.eye.z << ")";
}

class LookAtTest : public testing::TestWithParam<LookAtCase>
{
};

// The eye goes to the view origin, the target onto +z at its distance, and the axes stay
// orthonormal whatever the length and slant of up. Tolerance: entries are rounded to float once,
// and a float transform of coordinates up to about 10 adds a few ulps of 10.
TEST_P(LookAtTest, MapsEyeToOriginAndTargetOntoPlusZ)
{
    const LookAtCase& k = GetParam();
    Matrix4 world_to_view;
    ASSERT_EQ(MatrixLookAtLH(&world_to_view, &k.eye, &k.at, &k.up), &world_to_view);

    const Vector4 eye = Transform(Vector4(k.eye.x, k.eye.y, k.eye.z, 1), world_to_view);
    const Vector4 at = Transform(Vector4(k.at.x, k.at.y, k.at.z, 1), world_to_view);
    const float distance = std::hypot(k.at.x - k.eye.x, k.at.y - k.eye.y, k.at.z - k.eye.z);
    ExpectPointNear(eye, Vector4(0, 0, 0, 1), 1e-5f);
    ExpectPointNear(at, Vector4(0, 0, distance, 1), 1e-5f);

    Matrix4 transposed = world_to_view;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            transposed.m[i][j] = i < 3 && j < 3 ? world_to_view.m[j][i] : IDENTITY.m[i][j];
    Matrix4 rotation = world_to_view;
    rotation.m[3][0] = rotation.m[3][1] = rotation.m[3][2] = 0;
    ExpectMatrixNear(Product(rotation, transposed), IDENTITY, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Cases, LookAtTest,
                         testing::Values(LookAtCase{{0, 1, 5}, {0, 1, 0}, {0, 1, 0}},
                                         LookAtCase{{1, 2, 3}, {4, 6, 3}, {0, 0, 7}},
                                         LookAtCase{{-2, 0.5f, 1}, {3, -1, -4}, {0.3f, 1, 0.2f}},
                                         LookAtCase{{0, 0, 0}, {0, -3, 0}, {1, 0, 0}}));

TEST(LookAt, EyeAtTargetLeavesOnlyTheFourthRow)
{
    const Vector3 eye(1, 2, 3);
    Matrix4 world_to_view;
    MatrixLookAtLH(&world_to_view, &eye, &eye, &eye);
    ExpectMatrixNear(world_to_view, Matrix4(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1), 0.0f);
}

TEST(LookAt, UpAlongTheViewLeavesOnlyTheDepthColumn)
{
    const Vector3 eye(0, 0, 2);
    const Vector3 at(0, 0, 0);
    const Vector3 up(0, 0, 5);
    Matrix4 world_to_view;
    MatrixLookAtLH(&world_to_view, &eye, &at, &up);
    ExpectMatrixNear(world_to_view, Matrix4(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, 0, 0, 0, 2, 1), 0.0f);
}

// Depth zn goes to 0 and zf to 1 after the divide, and a point on the edge of the field of view
// to x or y = 1. Tolerance: a few ulps of the divided coordinates.
TEST(PerspectiveFov, MapsNearToZeroFarToOneAndFieldEdgeToOne)
{
    const float fovy = 0.8f;
    const float aspect = 1.5f;
    Matrix4 view_to_proj;
    ASSERT_EQ(MatrixPerspectiveFovLH(&view_to_proj, fovy, aspect, 0.5f, 40.0f), &view_to_proj);

    const float tan_half = std::tan(fovy / 2);
    const Vector4 near_top = TransformPoint(Vector4(0, 0.5f * tan_half, 0.5f, 1), view_to_proj);
    const Vector4 far_right =
        TransformPoint(Vector4(40 * tan_half * aspect, 0, 40, 1), view_to_proj);
    ExpectPointNear(near_top, Vector4(0, 1, 0, 1), 1e-6f);
    ExpectPointNear(far_right, Vector4(1, 0, 1, 1), 1e-6f);
    EXPECT_EQ(Transform(Vector4(1, 2, 3, 1), view_to_proj).w, 3.0f); // w carries view depth
}

// Nothing is checked: the arithmetic settles aspect 0, fovy 0 and zf == zn.
TEST(PerspectiveFov, UncheckedArgumentsGiveInfiniteOrNotANumberEntries)
{
    Matrix4 m;
    MatrixPerspectiveFovLH(&m, 1.0f, 0.0f, 0.01f, 100.0f);
    EXPECT_EQ(m.m[0][0], INF);
    MatrixPerspectiveFovLH(&m, 0.0f, 1.0f, 0.01f, 100.0f);
    EXPECT_EQ(m.m[1][1], INF);
    MatrixPerspectiveFovLH(&m, 1.0f, 1.0f, 2.0f, 2.0f);
    EXPECT_EQ(m.m[2][2], INF);
    EXPECT_EQ(m.m[3][2], -INF);
    MatrixPerspectiveFovLH(&m, 1.0f, 1.0f, 0.0f, 0.0f);
    EXPECT_TRUE(std::isnan(m.m[2][2]));
}

TEST(Multiply, AppliesTheFirstMatrixFirstAndMayAliasEitherOperand)
{
    const Matrix4 scale(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1);
    const Matrix4 move(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1);
    const Matrix4 scale_then_move = Product(scale, move);
    ExpectPointNear(Transform(Vector4(1, 1, 1, 1), scale_then_move), Vector4(12, 23, 34, 1), 0.0f);

    Matrix4 first = scale;
    MatrixMultiply(&first, &first, &move);
    EXPECT_TRUE(SameBits(first, scale_then_move));
    Matrix4 second = move;
    MatrixMultiply(&second, &scale, &second);
    EXPECT_TRUE(SameBits(second, scale_then_move));
}

TEST(Multiply, SumsInDoubleAndRoundsOnce)
{
    // In float, 1e8 + 1 - 1e8 would lose the 1.
    const Matrix4 a(1e8f, 1, -1e8f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    const Matrix4 b(1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(Product(a, b).m[0][0], 1.0f);
}

class InverseTest : public testing::TestWithParam<Matrix4>
{
};

// Tolerance: each inverse entry is rounded to float once; with entries of these matrices up to
// about 10 the products stay within a few float ulps of 1.
TEST_P(InverseTest, UndoesTheMatrixOnEitherSide)
{
    const Matrix4& m = GetParam();
    Matrix4 inverse;
    ASSERT_EQ(MatrixInverse(&inverse, &m), &inverse);
    ExpectMatrixNear(Product(inverse, m), IDENTITY, 1e-5f);
    ExpectMatrixNear(Product(m, inverse), IDENTITY, 1e-5f);

    Matrix4 in_place = m;
    MatrixInverse(&in_place, &in_place);
    EXPECT_TRUE(SameBits(in_place, inverse));
}

INSTANTIATE_TEST_SUITE_P(
    Matrices, InverseTest,
    testing::Values(IDENTITY, Matrix4(2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 8, 0, 1, 2, 3, 1),
                    Matrix4(0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 5, -6, 7, 1),
                    Matrix4(3, 1, -2, 0.5f, 0, 2, 1, -1, 4, -3, 2, 1, 1, 1, 1, 2),
                    // Determinant 1e-36: tiny, but its reciprocal still fits a float.
                    Matrix4(1e-9f, 0, 0, 0, 0, 1e-9f, 0, 0, 0, 0, 1e-9f, 0, 0, 0, 0, 1e-9f)));

struct SingularCase
{
    const char* name;
    Matrix4 m;
};

void PrintTo(const SingularCase& k, std::ostream* os)
{
    *os << k.name;
}

class InverseFailureTest : public testing::TestWithParam<SingularCase>
{
};

TEST_P(InverseFailureTest, ReportsFailureAndLeavesTheDestination)
{
    const Matrix4 before(7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7);
    Matrix4 out = before;
    EXPECT_EQ(MatrixInverse(&out, &GetParam().m), nullptr);
    EXPECT_TRUE(SameBits(out, before));
}

INSTANTIATE_TEST_SUITE_P(
    Matrices, InverseFailureTest,
    testing::Values(
        SingularCase{"Zero", Matrix4(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)},
        SingularCase{"EqualRows", Matrix4(1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 0, 0, 0, 1)},
        // Determinant 1e-40 is not 0, but its reciprocal overflows a float.
        SingularCase{"ReciprocalOverflows",
                     Matrix4(1e-10f, 0, 0, 0, 0, 1e-10f, 0, 0, 0, 0, 1e-10f, 0, 0, 0, 0, 1e-10f)},
        SingularCase{"NotANumber",
                     Matrix4(NOT_A_NUMBER, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)},
        // inf · 0 in the 2 × 2 minors makes the determinant NaN, not infinite.
        SingularCase{"InfiniteEntry", Matrix4(INF, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)}),
    [](const testing::TestParamInfo<SingularCase>& info) { return info.param.name; });

TEST(Transform, MultipliesARowVectorOnTheLeftWithoutDividing)
{
    const Matrix4 m(1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 3, 0, 10, 20, 30, 4);
    ExpectPointNear(Transform(Vector4(1, 1, 1, 1), m), Vector4(11, 22, 33, 4), 0.0f);
    ExpectPointNear(Transform(Vector4(1, 1, 1, 0), m), Vector4(1, 2, 3, 0), 0.0f);

    Vector4 v(1, 1, 1, 1);
    Vec4Transform(&v, &v, &m);
    ExpectPointNear(v, Vector4(11, 22, 33, 4), 0.0f);
}

// The tracer's row loop repeats this order bit for bit, so it is fixed: ((x + y) + z) + w.
TEST(Transform, SumsLeftToRightInFloat)
{
    const Matrix4 m(1, 0, 0, 0, 1e8f, 0, 0, 0, -1e8f, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(Transform(Vector4(1, 1, 1, 1), m).x, 0.0f); // 1 + 1e8 rounds to 1e8
}

struct NormalizeCase
{
    const char* name;
    Vector4 in;
    Vector4 expected;
};

void PrintTo(const NormalizeCase& k, std::ostream* os)
{
    *os << k.name;
}

class NormalizeTest : public testing::TestWithParam<NormalizeCase>
{
};

TEST_P(NormalizeTest, ScalesToUnitLengthWithTwoSpecialCases)
{
    const NormalizeCase& k = GetParam();
    Vector4 out(9, 9, 9, 9);
    ASSERT_EQ(Vec4Normalize(&out, &k.in), &out);
    // Exact: these inputs need no rounding beyond that of the expected values.
    EXPECT_EQ(out.x, k.expected.x);
    EXPECT_EQ(out.y, k.expected.y);
    EXPECT_EQ(out.z, k.expected.z);
    EXPECT_EQ(out.w, k.expected.w);

    Vector4 in_place = k.in;
    Vec4Normalize(&in_place, &in_place);
    EXPECT_EQ(in_place.x, k.expected.x);
}

const float BELOW_ONE = 1.0f - 0x1p-24f; // the float just below 1
const float SQRT_FLT_MIN = 0x1p-63f;     // squares exactly to the smallest normal float

INSTANTIATE_TEST_SUITE_P(
    Vectors, NormalizeTest,
    testing::Values(
        NormalizeCase{"Plain", {0, 3, 0, 4}, {0, 3 * 0.2f, 0, 4 * 0.2f}},
        NormalizeCase{"PowerOfTwo", {0, 0, -8, 0}, {0, 0, -1, 0}},
        // Squared length 1 - 2^-23: left as it is (scaling would round x up to 1).
        NormalizeCase{"WithinRoundingOfUnit", {BELOW_ONE, 0, 0, 0}, {BELOW_ONE, 0, 0, 0}},
        NormalizeCase{"JustAboveUnitBand", {1 + 0x1p-23f, 0, 0, 0}, {1, 0, 0, 0}},
        NormalizeCase{"Zero", {0, 0, 0, 0}, {0, 0, 0, 0}},
        NormalizeCase{"SmallestNormalSquare", {0, 0, -SQRT_FLT_MIN, 0}, {0, 0, 0, 0}},
        NormalizeCase{"SubnormalSquare", {0x1p-64f, 0, 0, -0x1p-64f}, {0, 0, 0, 0}},
        NormalizeCase{"JustAboveSmallestNormal", {0, 2 * SQRT_FLT_MIN, 0, 0}, {0, 1, 0, 0}}),
    [](const testing::TestParamInfo<NormalizeCase>& info) { return info.param.name; });

} // namespace
