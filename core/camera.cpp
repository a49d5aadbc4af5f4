// The scene's viewer: parameter setters and the matrix recompute step.
#include "core/camera.h"

void CCamera::SetFrom(const Vector3& from)
{
    m_from = from;
}

void CCamera::SetLookAt(const Vector3& lookat)
{
    m_lookat = lookat;
}

void CCamera::SetUp(const Vector3& up)
{
    m_up = up;
}

void CCamera::SetFovY(float fovy)
{
    m_fovy = fovy;
}

void CCamera::SetAspect(float aspect)
{
    m_aspect = aspect;
}

void CCamera::SetNear(float znear)
{
    m_znear = znear;
}

void CCamera::SetFar(float zfar)
{
    m_zfar = zfar;
}

void CCamera::Update()
{
    MatrixLookAtLH(&m_view, &m_from, &m_lookat, &m_up);
    MatrixPerspectiveFovLH(&m_proj, m_fovy, m_aspect, m_znear, m_zfar);
    MatrixMultiply(&m_view_proj, &m_view, &m_proj);
    // Failure is not reported: the inverse then keeps its previous contents.
    MatrixInverse(&m_view_proj_inv, &m_view_proj);
}

const Matrix4* CCamera::GetViewProjInverse() const
{
    return &m_view_proj_inv;
}
