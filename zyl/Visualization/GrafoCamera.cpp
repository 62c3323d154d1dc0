/*
 * Adapts a reference-counted render camera to the program's camera interface. Changes flow one
 * way: a new view point is copied into the owned ViewPoint, whose change callback arrives in
 * ViewPointChanged, which computes a view matrix and hands it to the render camera. The getters
 * ask the render camera itself, so they report its current state and not the stored view point.
 * Without a render camera they return false, 0 or a default vector.
 */
#include "GrafoCamera.h"

#include "AutoPtr.h"
#include "GrafoUtil.h"
#include "IRenderCamera.h"
#include "SharedMatrix.h"

namespace zyl {

GrafoCamera::GrafoCamera(Grafo::Devices::IRenderCamera* renderCamera)
    : m_renderCamera(renderCamera)
    , m_viewPoint(new ViewPoint<float>())
{
    // Paired with the Release in the destructor, so the render camera stays alive when its creator
    // drops its own reference.
    if (m_renderCamera)
        m_renderCamera->AddRef();
    m_viewPoint->SetChangedCallBack(this);
}

GrafoCamera::~GrafoCamera()
{
    if (m_renderCamera)
        m_renderCamera->Release();
    delete m_viewPoint;
}

void GrafoCamera::SetViewPoint(const ViewPoint<float>& viewPoint)
{
    // The assignment keeps our callback and tells it: ViewPointChanged.
    *m_viewPoint = viewPoint;
}

void GrafoCamera::ViewPointChanged()
{
    if (!m_renderCamera)
        return;
    // The view matrix takes a direction, not a target, so the direction is derived from the view
    // point here.
    const ViewPoint<float>& vp = *m_viewPoint;
    const Vec<3, float> d = vp.Direction();
    Grafo::Objects::ADevMatrix view;
    if (!GrafoUtil::ComputeSceneViewMatrix(Grafo::vec3<float>(vp.eye.x, vp.eye.y, vp.eye.z),
                                           Grafo::vec3<float>(d.x, d.y, d.z),
                                           Grafo::vec3<float>(vp.up.x, vp.up.y, vp.up.z), view))
        return;
    // An eye on its target gives a zero direction, which the cross product
    // test above already refuses.
    Grafo::Objects::AutoPtr<Grafo::Objects::SharedMatrix> shared(new Grafo::Objects::SharedMatrix(view));
    m_renderCamera->SetView(shared);
}

bool GrafoCamera::IsOrthographic() const
{
    return m_renderCamera && m_renderCamera->IsOrthographic();
}

float GrafoCamera::GetAspect() const
{
    return m_renderCamera ? m_renderCamera->Aspect() : 0.f;
}

Vec<2, float> GrafoCamera::GetNearFar() const
{
    return Vec<2, float>(GetNearPlane(), GetFarPlane());
}

float GrafoCamera::GetFovVertical() const
{
    // GetFov keeps the vertical angle in x and the horizontal one in y.
    return GetFov().x;
}

float GrafoCamera::GetFovHorizontal() const
{
    return GetFov().y;
}

Vec<2, float> GrafoCamera::GetFov() const
{
    if (!m_renderCamera)
        return Vec<2, float>();
    const Grafo::vec2<float> fov = m_renderCamera->FieldOfView();
    return Vec<2, float>(fov.x, fov.y);
}

Vec<3, float> GrafoCamera::GetEyePosition() const
{
    if (!m_renderCamera)
        return Vec<3, float>();
    const Grafo::vec3<float> e = m_renderCamera->Eye();
    return Vec<3, float>(e.x, e.y, e.z);
}

Vec<3, float> GrafoCamera::GetViewDirection() const
{
    if (!m_renderCamera)
        return Vec<3, float>();
    const Grafo::vec3<float> d = m_renderCamera->ViewDirection();
    return Vec<3, float>(d.x, d.y, d.z);
}

float GrafoCamera::GetNearPlane() const
{
    return m_renderCamera ? m_renderCamera->Near() : 0.f;
}

float GrafoCamera::GetFarPlane() const
{
    return m_renderCamera ? m_renderCamera->Far() : 0.f;
}

} // namespace zyl
