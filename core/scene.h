// The scene every frame shows: the sphere, its colours and the camera InitRender sets up. The
// tracer and its tests read these, so that each value is written down once.
#pragma once

#include "core/vecmath.h"

inline constexpr Vector3 SPHERE_CENTER(0.0f, 1.0f, 0.0f);
inline constexpr float SPHERE_RADIUS = 1.0f;
inline constexpr Vector3 SPHERE_COLOR(1.0f, 0.9f, 0.5f);
inline constexpr Vector3 BACKGROUND_COLOR(0.25f, 0.4f, 0.5f);

inline constexpr Vector3 CAMERA_FROM(0.0f, 1.0f, 5.0f);
inline constexpr Vector3 CAMERA_LOOKAT(0.0f, 1.0f, 0.0f);
inline constexpr Vector3 CAMERA_UP(0.0f, 1.0f, 0.0f);
inline constexpr float CAMERA_FOVY = 1.0471976f; // 60 degrees
inline constexpr float CAMERA_ASPECT = 1.0f;
inline constexpr float CAMERA_NEAR = 0.01f;
inline constexpr float CAMERA_FAR = 100.0f;
