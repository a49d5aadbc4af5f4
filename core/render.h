// The image, the scene and the ray tracer: one flat-coloured sphere in front of a background.
#pragma once

#include "core/camera.h"
#include "core/vecmath.h"

inline constexpr int RENDER_WIDTH = 512;
inline constexpr int RENDER_HEIGHT = 512;

// Rows top to bottom, each row left to right, 4 bytes a pixel: red, green, blue, and a fourth
// byte that nothing changes (it stays 0).
extern unsigned char frame_buffer[RENDER_HEIGHT * RENDER_WIDTH * 4];
extern Vector3 bg_color;
extern CCamera camera;

unsigned char* GetFrameBuffer();

// Fills the image with a gradient (red 255, green rising to the right, blue downwards) and sets
// up the camera. Called once, before anything is shown.
void InitRender();
void ShutdownRender();

// Traces one ray through the centre of every pixel into bytes 0-2 of the image, on the path
// that core/render_path.h chose; every path stores the bytes of GetColor's colour.
void Render();

// Colour seen at image point (u, v): u from 0 at the left edge to 1 at the right, v from 0 at
// the top to 1 at the bottom.
Vector3* GetColor(Vector3* pOut, float u, float v);

// Colour of the ray from `ray_start` along the unit direction `ray_dir`: the sphere's where the
// ray meets it ahead of its start (or starts inside it), bg_color elsewhere.
Vector3* Trace(Vector3* pOut, const Vector4* ray_start, const Vector4* ray_dir);
