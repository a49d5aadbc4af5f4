// Vector and matrix types of the ray tracer, the camera's matrix routines, and the 4-vector
// routines whose arithmetic the tracer's ray set-up (core/pixel_ray.h) follows.
//
// Conventions, for every routine below:
// - Matrices are stored row by row; points are row vectors multiplied on the left, p' = p · M,
//   so a translation sits in the fourth row and A · B applies A first.
// - Coordinates are left-handed (...LH): the viewer looks along +z in view space.
// - Projection space has depth 0 at the near plane and 1 at the far plane.
// - Routines write their result through the first argument and return it (nullptr on failure).
#pragma once

struct Vector3
{
    float x, y, z;

    // Trivial, so that static instances start as zeros and locals hold no defined values.
    Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
};

struct Vector4
{
    float x, y, z, w;

    Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
};

struct Matrix4
{
    float m[4][4]; // m[row][column]

    Matrix4() = default;
    constexpr Matrix4(float m11, float m12, float m13, float m14, float m21, float m22, float m23,
                      float m24, float m31, float m32, float m33, float m34, float m41, float m42,
                      float m43, float m44)
        : m{{m11, m12, m13, m14}, {m21, m22, m23, m24}, {m31, m32, m33, m34}, {m41, m42, m43, m44}}
    {
    }
};

// World-to-view matrix of a viewer at `eye` looking at `at`; `up` need be neither unit length
// nor orthogonal to the view direction. A zero-length axis becomes the zero vector.
Matrix4* MatrixLookAtLH(Matrix4* out_world_to_view, const Vector3* eye, const Vector3* at,
                        const Vector3* up);

// View-to-projection matrix for a vertical field of view `fovy` (radians). The arguments are not
// checked: aspect 0, fovy 0 or zf == zn give infinite or not-a-number entries.
Matrix4* MatrixPerspectiveFovLH(Matrix4* out_view_to_proj, float fovy, float aspect, float zn,
                                float zf);

// out = first · second; `out` may be either operand.
Matrix4* MatrixMultiply(Matrix4* out, const Matrix4* first, const Matrix4* second);

// out = inverse of `m`; `out` may be `m`. Returns nullptr and leaves `out` as it was when the
// determinant is exactly 0 or its reciprocal does not fit a finite float.
Matrix4* MatrixInverse(Matrix4* out, const Matrix4* m);

// out = v · m, no divide by w; `out` may be `v`.
Vector4* Vec4Transform(Vector4* out, const Vector4* v, const Matrix4* m);

// out = v scaled to unit length; `out` may be `v`. A squared length within 2^-23 of 1 is left
// as it is; one at or below the smallest normal float gives the zero vector.
Vector4* Vec4Normalize(Vector4* out, const Vector4* v);
