// The scene's viewer: viewing parameters and the matrices derived from them by Update.
#pragma once

#include "core/vecmath.h"

class CCamera
{
public:
    // Initialises nothing: the one static instance starts as zeros, and the matrices mean
    // something only after Update has run with every parameter set.
    CCamera() = default;

    void SetFrom(const Vector3& from);
    void SetLookAt(const Vector3& lookat);
    void SetUp(const Vector3& up);
    void SetFovY(float fovy);
    void SetAspect(float aspect);
    void SetNear(float znear);
    void SetFar(float zfar);

    // Recomputes the view, projection, view-projection and inverse view-projection matrices.
    // A singular view-projection leaves the previous inverse in place.
    void Update();

    // Projection space to world space.
    const Matrix4* GetViewProjInverse() const;

private:
    Matrix4 m_view;          // world to view
    Matrix4 m_proj;          // view to projection
    Matrix4 m_view_proj;     // world to projection
    Matrix4 m_view_proj_inv; // projection to world
    Vector3 m_from;          // eye position
    Vector3 m_lookat;        // point looked at
    Vector3 m_up;            // need be neither unit length nor orthogonal to the view direction
    float m_fovy;            // vertical field of view, radians
    float m_aspect;          // width / height
    float m_znear;
    float m_zfar;
};
