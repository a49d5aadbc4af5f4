// Comparison helpers for the core's matrix and vector tests.
#pragma once

#include "core/vecmath.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>

// Rows in order, for test names and failure messages.
inline void PrintTo(const Matrix4& m, std::ostream* os)
{
    for (int i = 0; i < 4; ++i)
        *os << (i ? " " : "") << "(" << m.m[i][0] << ", " << m.m[i][1] << ", " << m.m[i][2] << ", "
            << m.m[i][3] << ")";
}

inline void ExpectMatrixNear(const Matrix4& actual, const Matrix4& expected, float tolerance)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(actual.m[i][j], expected.m[i][j], tolerance)
                << "entry (" << i + 1 << ", " << j + 1 << ")";
}

inline bool SameBits(const Matrix4& a, const Matrix4& b)
{
    return std::memcmp(&a, &b, sizeof(Matrix4)) == 0;
}

// p · m followed by the homogeneous divide.
inline Vector4 TransformPoint(const Vector4& p, const Matrix4& m)
{
    Vector4 out;
    Vec4Transform(&out, &p, &m);
    return Vector4(out.x / out.w, out.y / out.w, out.z / out.w, 1.0f);
}

inline void ExpectPointNear(const Vector4& actual, const Vector4& expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
    EXPECT_NEAR(actual.w, expected.w, tolerance);
}
