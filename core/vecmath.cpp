// Camera matrix routines (double intermediates, float storage) and the tracer's 4-vector routines.
#include "core/vecmath.h"

#include <cmath>
#include <limits>

namespace
{

// Carries the look-at axes and the translation dot products in double, so that they are rounded to
// float once, when Narrow stores them.
struct Double3
{
    double x, y, z;
};

Double3 Widen(const Vector3& v)
{
    return {v.x, v.y, v.z};
}

Double3 Subtract(const Double3& a, const Double3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

// The operand order fixes the sign: Cross of (0, 1, 0) and (0, 0, 1) is (1, 0, 0), and swapping
// the two negates it.
Double3 Cross(const Double3& a, const Double3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double Dot(const Double3& a, const Double3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// A zero-length vector stays zero instead of dividing 0 by 0.
Double3 Normalize(const Double3& v)
{
    const double length = std::sqrt(Dot(v, v));
    // An exact comparison is enough for widened floats: the smallest nonzero float, about 1.4e-45,
    // squares to about 2e-90, which a double still holds, so only a vector of zeros has length 0.
    if (length == 0.0)
        return {0.0, 0.0, 0.0};
    return {v.x / length, v.y / length, v.z / length};
}

float Narrow(double value)
{
    return static_cast<float>(value);
}

} // namespace

// The axes fill the columns because a row vector times the matrix then dots the point with each
// axis. The fourth row takes the eye to the origin: with the eye at (0, 0, -5) looking at the
// origin, its third entry is 5, the view depth of the origin.
Matrix4* MatrixLookAtLH(Matrix4* out_world_to_view, const Vector3* eye, const Vector3* at,
                        const Vector3* up)
{
    const Double3 from = Widen(*eye);
    // With eye equal to at this is zero, and the two cross products below then make the other axes
    // zero too.
    const Double3 zaxis = Normalize(Subtract(Widen(*at), from));
    // Normalised because the product's length is that of `up` times the sine of its angle to the
    // view direction. An `up` along the view direction can leave this axis, and so yaxis, zero.
    const Double3 xaxis = Normalize(Cross(Widen(*up), zaxis));
    const Double3 yaxis = Cross(zaxis, xaxis); // already unit length unless xaxis is zero

    *out_world_to_view = Matrix4(                                //
        Narrow(xaxis.x), Narrow(yaxis.x), Narrow(zaxis.x), 0.0f, //
        Narrow(xaxis.y), Narrow(yaxis.y), Narrow(zaxis.y), 0.0f, //
        Narrow(xaxis.z), Narrow(yaxis.z), Narrow(zaxis.z), 0.0f, //
        Narrow(-Dot(xaxis, from)), Narrow(-Dot(yaxis, from)), Narrow(-Dot(zaxis, from)), 1.0f);
    return out_world_to_view;
}

Matrix4* MatrixPerspectiveFovLH(Matrix4* out_view_to_proj, float fovy, float aspect, float zn,
                                float zf)
{
    const double half = fovy * 0.5;
    // The cotangent of half the angle: at a fovy of 90 degrees it is 1, so a point as high as it
    // is deep lands on the edge of the picture.
    const double yscale = std::cos(half) / std::sin(half);
    const double xscale = yscale / aspect;
    // Depth after the divide is (z · q - q · zn) / z. With zn = 1 and zf = 101, q is 1.01, which
    // gives 0 at z = 1 and (102.01 - 1.01) / 101 = 1 at z = 101.
    const double q = zf / (static_cast<double>(zf) - zn);

    // The 1 in the third row copies view depth into w for the homogeneous divide.
    *out_view_to_proj = Matrix4(          //
        Narrow(xscale), 0.0f, 0.0f, 0.0f, //
        0.0f, Narrow(yscale), 0.0f, 0.0f, //
        0.0f, 0.0f, Narrow(q), 1.0f,      //
        0.0f, 0.0f, Narrow(-q * zn), 0.0f);
    return out_view_to_proj;
}

Matrix4* MatrixMultiply(Matrix4* out, const Matrix4* first, const Matrix4* second)
{
    Matrix4 product; // a temporary, so that `out` may alias an operand
    for (int i = 0; i < 4; ++i)
    {
        for (int j = 0; j < 4; ++j)
        {
            double sum = 0.0;
            // The product of two floats is exact in double, so rounding comes only from the
            // additions and the final Narrow.
            for (int k = 0; k < 4; ++k)
                sum += static_cast<double>(first->m[i][k]) * second->m[k][j];
            product.m[i][j] = Narrow(sum);
        }
    }
    *out = product;
    return out;
}

// Inverts by cofactors: the adjugate divided by the determinant, both built from twelve shared
// minors. A diagonal of 2, 2, 2, 1 has s0 = 4 and c5 = 2, so det = 8; the first cofactor is 2 · 2
// = 4 and the first entry 4 / 8 = 0.5.
Matrix4* MatrixInverse(Matrix4* out, const Matrix4* m)
{
    // The cofactors read this copy, so writing `out` cannot disturb them when it is `m` itself.
    double a[4][4];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            a[i][j] = m->m[i][j];

    // 2 x 2 minors of the top two rows (s) and of the bottom two rows (c), shared by the
    // cofactors and the determinant.
    const double s0 = a[0][0] * a[1][1] - a[1][0] * a[0][1];
    const double s1 = a[0][0] * a[1][2] - a[1][0] * a[0][2];
    const double s2 = a[0][0] * a[1][3] - a[1][0] * a[0][3];
    const double s3 = a[0][1] * a[1][2] - a[1][1] * a[0][2];
    const double s4 = a[0][1] * a[1][3] - a[1][1] * a[0][3];
    const double s5 = a[0][2] * a[1][3] - a[1][2] * a[0][3];
    const double c0 = a[2][0] * a[3][1] - a[3][0] * a[2][1];
    const double c1 = a[2][0] * a[3][2] - a[3][0] * a[2][2];
    const double c2 = a[2][0] * a[3][3] - a[3][0] * a[2][3];
    const double c3 = a[2][1] * a[3][2] - a[3][1] * a[2][2];
    const double c4 = a[2][1] * a[3][3] - a[3][1] * a[2][3];
    const double c5 = a[2][2] * a[3][3] - a[3][2] * a[2][3];

    // Each top minor meets the bottom minor of the other two columns: s0 (columns 0, 1) goes with
    // c5 (columns 2, 3). The signs follow from that pairing.
    const double det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    // Serves the test below only. A determinant of 1e-40 has the reciprocal 1e40, beyond the
    // largest float (about 3.4e38), and is refused; so is a not-a-number determinant, which
    // isfinite rejects.
    const float det_inv = Narrow(1.0 / det);
    if (det == 0.0 || !std::isfinite(det_inv))
        return nullptr;

    // The adjugate: cofactor (j, i) at (i, j).
    const double adj[4][4] = {
        {a[1][1] * c5 - a[1][2] * c4 + a[1][3] * c3, -a[0][1] * c5 + a[0][2] * c4 - a[0][3] * c3,
         a[3][1] * s5 - a[3][2] * s4 + a[3][3] * s3, -a[2][1] * s5 + a[2][2] * s4 - a[2][3] * s3},
        {-a[1][0] * c5 + a[1][2] * c2 - a[1][3] * c1, a[0][0] * c5 - a[0][2] * c2 + a[0][3] * c1,
         -a[3][0] * s5 + a[3][2] * s2 - a[3][3] * s1, a[2][0] * s5 - a[2][2] * s2 + a[2][3] * s1},
        {a[1][0] * c4 - a[1][1] * c2 + a[1][3] * c0, -a[0][0] * c4 + a[0][1] * c2 - a[0][3] * c0,
         a[3][0] * s4 - a[3][1] * s2 + a[3][3] * s0, -a[2][0] * s4 + a[2][1] * s2 - a[2][3] * s0},
        {-a[1][0] * c3 + a[1][1] * c1 - a[1][2] * c0, a[0][0] * c3 - a[0][1] * c1 + a[0][2] * c0,
         -a[3][0] * s3 + a[3][1] * s1 - a[3][2] * s0, a[2][0] * s3 - a[2][1] * s1 + a[2][2] * s0},
    };
    // Taken again in double rather than from det_inv, so that the entries are rounded to float
    // once.
    const double scale = 1.0 / det;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            out->m[i][j] = Narrow(adj[i][j] * scale);
    return out;
}

Vector4* Vec4Transform(Vector4* out, const Vector4* v, const Matrix4* m)
{
    // Summed left to right in float; the tracer's ray set-up (core/pixel_ray.h) repeats this order.
    const auto column = [&](int c)
    { return ((v->x * m->m[0][c] + v->y * m->m[1][c]) + v->z * m->m[2][c]) + v->w * m->m[3][c]; };
    *out = Vector4(column(0), column(1), column(2), column(3));
    return out;
}

Vector4* Vec4Normalize(Vector4* out, const Vector4* v)
{
    const float length_sq = ((v->x * v->x + v->y * v->y) + v->z * v->z) + v->w * v->w;
    // A vector already this close to unit length is copied, so normalising it again does not shift
    // its last bits.
    if (std::fabs(length_sq - 1.0f) <= std::numeric_limits<float>::epsilon())
    {
        *out = *v;
        return out;
    }
    // Catches the zero vector before the division below, and with it lengths up to about 1.1e-19,
    // whose squares are no larger than the smallest normal float.
    if (length_sq <= std::numeric_limits<float>::min())
    {
        *out = Vector4(0.0f, 0.0f, 0.0f, 0.0f);
        return out;
    }
    // All four components count towards the length: (3, 0, 4, 0) has the square 25 and the scale
    // 0.2, and becomes (0.6, 0, 0.8, 0).
    const float scale = 1.0f / std::sqrt(length_sq);
    *out = Vector4(v->x * scale, v->y * scale, v->z * scale, v->w * scale);
    return out;
}
