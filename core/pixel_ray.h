// One pixel's ray and its sphere test, written once for a float or a vector of float lanes.
#pragma once

#include "core/scene.h"
#include "core/vecmath.h"

#include <limits>
#include <utility>

// The terms of the transforms of a pixel's near point (z = 0) and far point (z = 1), both with
// w = 1, that are the same for every pixel. Kept as products, since 0 · ∞ is not 0. F is float,
// or a vector of floats with the value in every lane (see below).
template <class F> struct RAY_TERMS
{
    F near_z[4]; // 0 · M(3, c)
    F far_z[4];  // 1 · M(3, c)
    F w[4];      // 1 · M(4, c)
};

// Internal linkage: every file that traces compiles its own copy for its own instruction set,
// so the linker can never hand the baseline code a copy built with AVX2 instructions. For the
// same reason nothing here calls an inline library function, only the compiler's builtins.
namespace
{

constexpr float SPHERE_RADIUS_SQ = SPHERE_RADIUS * SPHERE_RADIUS;
constexpr float FLOAT_EPSILON = std::numeric_limits<float>::epsilon();
constexpr float FLOAT_MIN = std::numeric_limits<float>::min();

// `op` of each lane of the vector `v`, written out as one expression of all the lanes, which
// the compilers make one vector instruction. A loop over the lanes would do for GCC, but clang
// for WebAssembly keeps such a loop, lane by lane through memory.
template <class V, class OP, unsigned... L>
V EachLane(const V& v, OP op, std::integer_sequence<unsigned, L...>)
{
    return V{op(v[L])...};
}

template <class V, class OP> V EachLane(const V& v, OP op)
{
    return EachLane(v, op, std::make_integer_sequence<unsigned, sizeof(V) / sizeof v[0]>{});
}

// F is float or a GCC vector of floats, whose arithmetic, comparisons and selects (?:) work
// lane by lane; a comparison gives a bool, or a lane of all ones or all zeros.
template <class F> F Sqrt(F v)
{
    return EachLane(v, [](float lane) { return __builtin_sqrtf(lane); });
}

inline float Sqrt(float v)
{
    return __builtin_sqrtf(v);
}

template <class F> F Abs(F v)
{
    return EachLane(v, [](float lane) { return __builtin_fabsf(lane); });
}

inline float Abs(float v)
{
    return __builtin_fabsf(v);
}

// Over x, y and z, summed left to right.
template <class F> F Dot3(const F* a, const F* b)
{
    return (a[0] * b[0] + a[1] * b[1]) + a[2] * b[2];
}

template <class F> struct RAY
{
    F start[4]; // on the near plane, w 1 up to rounding
    F dir[4];   // unit length, w 0 up to rounding
};

// The ray of the pixel whose projection-space x and y give `xy`[c] = x · M(1, c) + y · M(2, c):
// the near and far points back in world space (the row vector times M, summed left to right),
// each divided by its w, and the normalised difference. Vec4Normalize's special cases are
// selects, so that lanes need no branches; a scale of 1 changes nothing.
template <class F> RAY<F> PixelRay(const F (&xy)[4], const RAY_TERMS<F>& terms)
{
    RAY<F> ray;
    F to[4];
    for (int c = 0; c < 4; ++c)
    {
        ray.start[c] = (xy[c] + terms.near_z[c]) + terms.w[c];
        to[c] = (xy[c] + terms.far_z[c]) + terms.w[c];
    }

    const F start_scale = 1.0f / ray.start[3];
    const F to_scale = 1.0f / to[3];
    for (int c = 0; c < 4; ++c)
    {
        ray.start[c] *= start_scale;
        ray.dir[c] = to[c] * to_scale - ray.start[c];
    }

    const F length_sq =
        ((ray.dir[0] * ray.dir[0] + ray.dir[1] * ray.dir[1]) + ray.dir[2] * ray.dir[2]) +
        ray.dir[3] * ray.dir[3];
    const auto unit = Abs(length_sq - 1.0f) <= FLOAT_EPSILON;
    const auto tiny = length_sq <= FLOAT_MIN;
    const F dir_scale = unit ? 1.0f : 1.0f / Sqrt(length_sq);
    for (int c = 0; c < 4; ++c)
    {
        const F scaled = ray.dir[c] * dir_scale;
        ray.dir[c] = tiny ? F{} : scaled;
    }
    return ray;
}

// With xc = start - centre, b = dir · xc and c = xc · xc, the distances t to the surface solve
// t² + 2bt + c - r² = 0, whose discriminant is b² - c + r². The ray meets the sphere when the
// discriminant is not negative and neither is the far root -b + √D; the latter holds exactly
// when b <= 0 (the centre lies ahead) or c <= r² (the start is inside), which needs no square
// root. Not-a-number fails every comparison: a miss. Both sides are evaluated (& and |), so
// lanes need no branches. Gives a bool, or a lane mask.
template <class F> auto HitsSphere(const F (&start)[4], const F (&dir)[4])
{
    const F xc[3] = {start[0] - SPHERE_CENTER.x, start[1] - SPHERE_CENTER.y,
                     start[2] - SPHERE_CENTER.z};
    const F b = Dot3(dir, xc);
    const F c = Dot3(xc, xc);
    const F discriminant = b * b - c + SPHERE_RADIUS_SQ;
    return (discriminant >= 0.0f) & ((b <= 0.0f) | (c <= SPHERE_RADIUS_SQ));
}

} // namespace
