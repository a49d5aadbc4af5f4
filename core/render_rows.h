// Render's row loop, a vector register of pixels at a time, and the per-frame values it reads.
#pragma once

#include "core/pixel_ray.h"
#include "core/render.h"
#include "core/render_path.h"

#include <cstdint>
#include <cstring>

// What the row loop needs of the camera, worked out once a frame (the products are the ones
// GetColor forms for each pixel), and the two pixel values it stores.
struct FRAME_TERMS
{
    RAY_TERMS<float> ray;
    float column_x[4][RENDER_WIDTH]; // x · M(1, c) of each column's centre
    float row_y[RENDER_HEIGHT][4];   // y · M(2, c) of each row's centre
    // A pixel's four bytes as the frame holds them (red, green, blue, 0), loaded as one word:
    // its value differs between little- and big-endian machines, its bytes do not.
    std::int32_t sphere;
    std::int32_t background;
};

// The terms of the frame that the camera's current matrices give.
void FillFrameTerms(FRAME_TERMS* terms);

// Render's row loop for each register width, over the whole frame: 128 bits (SSE2 on x86,
// NEON on arm64), AVX2 and AVX-512 on x86. Each architecture's build has only its own, and
// the wider x86 ones may only be called where the CPU has them.
void RenderRows128(const FRAME_TERMS& terms, unsigned char* frame);
void RenderRowsAvx2(const FRAME_TERMS& terms, unsigned char* frame);
void RenderRowsAvx512(const FRAME_TERMS& terms, unsigned char* frame);

// The row loop of `path`, one of RunnableRenderPaths() other than the scalar path, from the
// file of the build's architecture.
using ROW_LOOP = void (*)(const FRAME_TERMS& terms, unsigned char* frame);
ROW_LOOP RowLoop(RENDER_PATH path);

namespace // internal linkage, as in core/pixel_ray.h
{

template <class V> V LoadLanes(const void* from)
{
    V lanes;
    std::memcpy(&lanes, from, sizeof lanes);
    return lanes;
}

template <class V> void StoreLanes(void* to, const V& lanes)
{
    std::memcpy(to, &lanes, sizeof lanes);
}

// Every lane `value`: a true copy, where adding it to zeros would turn -0 into +0.
template <class V, class T> V Splat(T value)
{
    return EachLane(V{}, [value](T) { return value; });
}

// F is a GCC vector of floats as wide as the instruction set's registers.
template <class F> void RenderRows(const FRAME_TERMS& terms, unsigned char* frame)
{
    using Words = decltype(F{} < F{}); // as many 32-bit integers, one pixel each
    constexpr int LANES = sizeof(F) / sizeof(float);
    static_assert(RENDER_WIDTH % LANES == 0);
    RAY_TERMS<F> ray_terms;
    for (int c = 0; c < 4; ++c)
    {
        ray_terms.near_z[c] = Splat<F>(terms.ray.near_z[c]);
        ray_terms.far_z[c] = Splat<F>(terms.ray.far_z[c]);
        ray_terms.w[c] = Splat<F>(terms.ray.w[c]);
    }
    const Words sphere = Splat<Words>(terms.sphere);
    const Words background = Splat<Words>(terms.background);
    // Byte 3 of a pixel, which the loop keeps as it finds it: a whole pixel is loaded and
    // stored, so that the colour bytes need no separate stores. A word of bytes, as above.
    const unsigned char unused_bytes[4] = {0, 0, 0, 0xFF};
    const Words unused_byte = Splat<Words>(LoadLanes<std::int32_t>(unused_bytes));

    for (int i = 0; i < RENDER_HEIGHT; ++i)
    {
        F y_term[4];
        for (int c = 0; c < 4; ++c)
            y_term[c] = Splat<F>(terms.row_y[i][c]);
        unsigned char* row = frame + i * RENDER_WIDTH * 4;

        for (int j = 0; j < RENDER_WIDTH; j += LANES)
        {
            F xy[4];
            for (int c = 0; c < 4; ++c)
                xy[c] = LoadLanes<F>(&terms.column_x[c][j]) + y_term[c];
            const RAY<F> ray = PixelRay(xy, ray_terms);
            const Words colour = HitsSphere(ray.start, ray.dir) ? sphere : background;
            unsigned char* pixels = row + j * 4;
            StoreLanes(pixels, (LoadLanes<Words>(pixels) & unused_byte) | colour);
        }
    }
}

} // namespace
