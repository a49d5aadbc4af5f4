// The image, the scene set-up, the per-pixel tracer and Render's choice of loop.
#include "core/render.h"

#include "core/pixel_ray.h"
#include "core/render_path.h"
#include "core/render_rows.h"
#include "core/scene.h"

#include <cstdint>
#include <cstring>

unsigned char frame_buffer[RENDER_HEIGHT * RENDER_WIDTH * 4];
// Defined before camera so that it is constructed first.
Vector3 bg_color = BACKGROUND_COLOR;
CCamera camera;

namespace
{

constexpr int PIXEL_BYTES = 4;
// 255.9 rather than 256 maps a component of exactly 1 to 255 instead of wrapping to 0.
constexpr double QUANTISE_SCALE = 255.9;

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

RAY_TERMS<float> RayTerms(const Matrix4& proj_to_world)
{
    RAY_TERMS<float> terms;
    for (int c = 0; c < 4; ++c)
    {
        terms.near_z[c] = 0.0f * proj_to_world.m[2][c];
        terms.far_z[c] = 1.0f * proj_to_world.m[2][c];
        terms.w[c] = 1.0f * proj_to_world.m[3][c];
    }
    return terms;
}

unsigned char QuantiseComponent(float component)
{
    return static_cast<unsigned char>(static_cast<int>(component * QUANTISE_SCALE));
}

// Red, green and blue in bits 0-7, 8-15 and 16-23.
std::int32_t Quantise(const Vector3& col)
{
    return QuantiseComponent(col.x) | QuantiseComponent(col.y) << 8 |
           QuantiseComponent(col.z) << 16;
}

// The pixel of colour `rgb` (as Quantise gives it) as a word of the frame's bytes, in the
// machine's own byte order.
std::int32_t PixelWord(std::int32_t rgb)
{
    const unsigned char bytes[PIXEL_BYTES] = {static_cast<unsigned char>(rgb),
                                              static_cast<unsigned char>(rgb >> 8),
                                              static_cast<unsigned char>(rgb >> 16), 0};
    std::int32_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// The definition itself: GetColor at the centre of every pixel, its colour bytes stored one by
// one (the fourth is never written).
void RenderEachPixel()
{
    for (int i = 0; i < RENDER_HEIGHT; ++i)
    {
        for (int j = 0; j < RENDER_WIDTH; ++j)
        {
            Vector3 col;
            GetColor(&col, PixelCentre(j, RENDER_WIDTH), PixelCentre(i, RENDER_HEIGHT));
            const std::int32_t word = Quantise(col);
            unsigned char* p = frame_buffer + (i * RENDER_WIDTH + j) * PIXEL_BYTES;
            p[0] = static_cast<unsigned char>(word);
            p[1] = static_cast<unsigned char>(word >> 8);
            p[2] = static_cast<unsigned char>(word >> 16);
        }
    }
}

} // namespace

// The products GetColor forms for each pixel, once for the frame: x · M(1, c) depends only on
// the column and y · M(2, c) only on the row.
void FillFrameTerms(FRAME_TERMS* terms)
{
    const Matrix4& proj_to_world = *camera.GetViewProjInverse();
    terms->ray = RayTerms(proj_to_world);
    for (int j = 0; j < RENDER_WIDTH; ++j)
    {
        const float x = ProjCoordinate(PixelCentre(j, RENDER_WIDTH));
        for (int c = 0; c < 4; ++c)
            terms->column_x[c][j] = x * proj_to_world.m[0][c];
    }
    for (int i = 0; i < RENDER_HEIGHT; ++i)
    {
        const float y = ProjCoordinate(PixelCentre(i, RENDER_HEIGHT));
        for (int c = 0; c < 4; ++c)
            terms->row_y[i][c] = y * proj_to_world.m[1][c];
    }
    terms->sphere = PixelWord(Quantise(SPHERE_COLOR));
    terms->background = PixelWord(Quantise(bg_color));
}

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

    camera.SetFrom(CAMERA_FROM);
    camera.SetLookAt(CAMERA_LOOKAT);
    camera.SetUp(CAMERA_UP);
    camera.SetFovY(CAMERA_FOVY);
    camera.SetAspect(CAMERA_ASPECT);
    camera.SetNear(CAMERA_NEAR);
    camera.SetFar(CAMERA_FAR);
    camera.Update();
}

void ShutdownRender() {}

Vector3* Trace(Vector3* pOut, const Vector4* ray_start, const Vector4* ray_dir)
{
    const float start[4] = {ray_start->x, ray_start->y, ray_start->z, ray_start->w};
    const float dir[4] = {ray_dir->x, ray_dir->y, ray_dir->z, ray_dir->w};
    *pOut = HitsSphere(start, dir) ? SPHERE_COLOR : bg_color;
    return pOut;
}

Vector3* GetColor(Vector3* pOut, float u, float v)
{
    // The pixel's points on the near (depth 0) and far (depth 1) planes, (x, y, 0, 1) and
    // (x, y, 1, 1), back in world space: the terms of x and y here, the rest in PixelRay.
    const float x = ProjCoordinate(u);
    const float y = ProjCoordinate(v);
    const Matrix4& proj_to_world = *camera.GetViewProjInverse();
    float xy[4];
    for (int c = 0; c < 4; ++c)
        xy[c] = x * proj_to_world.m[0][c] + y * proj_to_world.m[1][c];
    const RAY<float> ray = PixelRay(xy, RayTerms(proj_to_world));

    const Vector4 ray_start(ray.start[0], ray.start[1], ray.start[2], ray.start[3]);
    const Vector4 ray_dir(ray.dir[0], ray.dir[1], ray.dir[2], ray.dir[3]);
    return Trace(pOut, &ray_start, &ray_dir);
}

// The row loops do GetColor's arithmetic operation for operation, lanes of pixels at a time.
void Render()
{
    const RENDER_PATH path = GetRenderPath();
    if (path == RENDER_PATH_SCALAR)
    {
        RenderEachPixel();
        return;
    }
    FRAME_TERMS terms;
    FillFrameTerms(&terms);
    RowLoop(path)(terms, frame_buffer);
}
