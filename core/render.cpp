// The image, the scene set-up and the ray tracer that fills the image row by row.
#include "core/render.h"

#include <cmath>
#include <cstdint>
#include <limits>

unsigned char frame_buffer[RENDER_HEIGHT * RENDER_WIDTH * 4];
// Defined before camera so that it is constructed first.
Vector3 bg_color(0.25f, 0.4f, 0.5f);
CCamera camera;

namespace
{

constexpr int PIXEL_BYTES = 4;
constexpr Vector4 SPHERE_CENTER(0.0f, 1.0f, 0.0f, 1.0f);
constexpr float SPHERE_RADIUS_SQ = 1.0f;
constexpr Vector3 SPHERE_COLOR(1.0f, 0.9f, 0.5f);
// 255.9 rather than 256 maps a component of exactly 1 to 255 instead of wrapping to 0.
constexpr double QUANTISE_SCALE = 255.9;

// Pixels traced together by the row loop: four floats fill one SSE2 register; wider lanes run
// out of registers on baseline x86-64 and are slower.
constexpr int LANES = 4;
static_assert(RENDER_WIDTH % LANES == 0);

// A pixel's red, green and blue in bits 0-7, 8-15 and 16-23: as wide as a float lane.
using PixelWord = std::uint32_t;

// Image coordinate (0 to 1) of the centre of pixel `index` of `count`.
float PixelCentre(int index, int count)
{
    return static_cast<float>((index + 0.5) / count);
}

// Projection-space coordinate of image coordinate t: +1 at t = 0, -1 at t = 1.
float ProjCoordinate(float t)
{
    return -2.0f * t + 1.0f;
}

float Dot3(float ax, float ay, float az, float bx, float by, float bz)
{
    return (ax * bx + ay * by) + az * bz;
}

// Ray from P along unit D, sphere of centre C and radius r: with xc = P - C, b = D·xc and
// c = xc·xc, the distances t to the surface solve t² + 2bt + c - r² = 0, whose discriminant is
// b² - c + r². The ray meets the sphere when the discriminant is not negative and neither is the
// far root -b + √D; the latter holds exactly when b <= 0 (the centre lies ahead) or c <= r² (the
// start is inside), which needs no square root. Not-a-number fails every comparison: a miss.
// Both sides are evaluated (& and |), so the row loop stays branch-free.
bool HitsSphere(float b, float c)
{
    const float discriminant = b * b - c + SPHERE_RADIUS_SQ;
    return (discriminant >= 0.0f) & ((b <= 0.0f) | (c <= SPHERE_RADIUS_SQ));
}

unsigned char QuantiseComponent(float component)
{
    return static_cast<unsigned char>(static_cast<int>(component * QUANTISE_SCALE));
}

PixelWord Quantise(const Vector3& col)
{
    return QuantiseComponent(col.x) | QuantiseComponent(col.y) << 8 |
           QuantiseComponent(col.z) << 16;
}

void DivideByW(Vector4* v)
{
    const float scale = 1.0f / v->w;
    *v = Vector4(v->x * scale, v->y * scale, v->z * scale, v->w * scale);
}

} // namespace

unsigned char* GetFrameBuffer()
{
    return frame_buffer;
}

void InitRender()
{
    for (int i = 0; i < RENDER_HEIGHT; ++i)
    {
        for (int j = 0; j < RENDER_WIDTH; ++j)
        {
            unsigned char* p = frame_buffer + (i * RENDER_WIDTH + j) * PIXEL_BYTES;
            p[0] = 255;
            p[1] = static_cast<unsigned char>((j * 256) / RENDER_WIDTH);
            p[2] = static_cast<unsigned char>((i * 256) / RENDER_HEIGHT);
        }
    }

    camera.SetFrom(Vector3(0.0f, 1.0f, 5.0f));
    camera.SetLookAt(Vector3(0.0f, 1.0f, 0.0f));
    camera.SetUp(Vector3(0.0f, 1.0f, 0.0f));
    camera.SetFovY(1.0471976f); // 60 degrees
    camera.SetAspect(1.0f);
    camera.SetNear(0.01f);
    camera.SetFar(100.0f);
    camera.Update();
}

void ShutdownRender() {}

Vector3* Trace(Vector3* pOut, const Vector4* ray_start, const Vector4* ray_dir)
{
    const Vector4 xc(ray_start->x - SPHERE_CENTER.x, ray_start->y - SPHERE_CENTER.y,
                     ray_start->z - SPHERE_CENTER.z, ray_start->w - SPHERE_CENTER.w);
    const float c = Dot3(xc.x, xc.y, xc.z, xc.x, xc.y, xc.z);
    const float b = Dot3(ray_dir->x, ray_dir->y, ray_dir->z, xc.x, xc.y, xc.z);
    *pOut = HitsSphere(b, c) ? SPHERE_COLOR : bg_color;
    return pOut;
}

Vector3* GetColor(Vector3* pOut, float u, float v)
{
    // The pixel's points on the near (depth 0) and far (depth 1) planes, back in world space.
    const float x = ProjCoordinate(u);
    const float y = ProjCoordinate(v);
    const Vector4 ray_start_proj(x, y, 0.0f, 1.0f);
    const Vector4 ray_start_far(x, y, 1.0f, 1.0f);
    const Matrix4* proj_to_world = camera.GetViewProjInverse();
    Vector4 ray_start;
    Vector4 ray_to;
    Vec4Transform(&ray_start, &ray_start_proj, proj_to_world);
    Vec4Transform(&ray_to, &ray_start_far, proj_to_world);
    DivideByW(&ray_start);
    DivideByW(&ray_to);

    Vector4 ray_dir(ray_to.x - ray_start.x, ray_to.y - ray_start.y, ray_to.z - ray_start.z,
                    ray_to.w - ray_start.w);
    Vec4Normalize(&ray_dir, &ray_dir);
    return Trace(pOut, &ray_start, &ray_dir);
}

// The arithmetic of GetColor for every pixel, operation for operation, so that each pixel gets
// the bytes GetColor's colour gives; laid out as lanes of pixels so the compiler vectorises it.
void Render()
{
    const Matrix4& proj_to_world = *camera.GetViewProjInverse();
    const float(&m)[4][4] = proj_to_world.m;

    // Terms of Vec4Transform that do not depend on the pixel: z is 0 on the near plane and 1 on
    // the far plane, w is 1. Kept as products, since 0 · ∞ is not 0.
    float near_z_term[4];
    float far_z_term[4];
    float w_term[4];
    for (int c = 0; c < 4; ++c)
    {
        near_z_term[c] = 0.0f * m[2][c];
        far_z_term[c] = 1.0f * m[2][c];
        w_term[c] = 1.0f * m[3][c];
    }
    // x · M(1, c) depends only on the column.
    float column_x_term[4][RENDER_WIDTH];
    for (int j = 0; j < RENDER_WIDTH; ++j)
    {
        const float x = ProjCoordinate(PixelCentre(j, RENDER_WIDTH));
        for (int c = 0; c < 4; ++c)
            column_x_term[c][j] = x * m[0][c];
    }

    const PixelWord sphere = Quantise(SPHERE_COLOR);
    const PixelWord background = Quantise(bg_color);

    for (int i = 0; i < RENDER_HEIGHT; ++i)
    {
        const float y = ProjCoordinate(PixelCentre(i, RENDER_HEIGHT));
        float y_term[4];
        for (int c = 0; c < 4; ++c)
            y_term[c] = y * m[1][c];
        unsigned char* row = frame_buffer + i * RENDER_WIDTH * PIXEL_BYTES;

        for (int j0 = 0; j0 < RENDER_WIDTH; j0 += LANES)
        {
            PixelWord col[LANES];
            for (int l = 0; l < LANES; ++l)
            {
                float start[4];
                float to[4];
                for (int c = 0; c < 4; ++c)
                {
                    const float xy = column_x_term[c][j0 + l] + y_term[c];
                    start[c] = (xy + near_z_term[c]) + w_term[c];
                    to[c] = (xy + far_z_term[c]) + w_term[c];
                }

                const float start_scale = 1.0f / start[3];
                const float to_scale = 1.0f / to[3];
                float dir[4];
                for (int c = 0; c < 4; ++c)
                {
                    start[c] *= start_scale;
                    dir[c] = to[c] * to_scale - start[c];
                }

                // Vec4Normalize, its special cases as selects (a scale of 1 changes nothing).
                const float length_sq =
                    ((dir[0] * dir[0] + dir[1] * dir[1]) + dir[2] * dir[2]) + dir[3] * dir[3];
                const bool unit =
                    std::fabs(length_sq - 1.0f) <= std::numeric_limits<float>::epsilon();
                const bool tiny = length_sq <= std::numeric_limits<float>::min();
                const float length_inv = 1.0f / std::sqrt(length_sq);
                const float dir_scale = unit ? 1.0f : length_inv;
                for (int c = 0; c < 3; ++c)
                {
                    const float scaled = dir[c] * dir_scale;
                    dir[c] = tiny ? 0.0f : scaled;
                }

                const float xc_x = start[0] - SPHERE_CENTER.x;
                const float xc_y = start[1] - SPHERE_CENTER.y;
                const float xc_z = start[2] - SPHERE_CENTER.z;
                const float c = Dot3(xc_x, xc_y, xc_z, xc_x, xc_y, xc_z);
                const float b = Dot3(dir[0], dir[1], dir[2], xc_x, xc_y, xc_z);
                col[l] = HitsSphere(b, c) ? sphere : background;
            }

            // Three bytes a pixel: the fourth is never written.
            for (int l = 0; l < LANES; ++l)
            {
                unsigned char* p = row + (j0 + l) * PIXEL_BYTES;
                p[0] = static_cast<unsigned char>(col[l]);
                p[1] = static_cast<unsigned char>(col[l] >> 8);
                p[2] = static_cast<unsigned char>(col[l] >> 16);
            }
        }
    }
}
