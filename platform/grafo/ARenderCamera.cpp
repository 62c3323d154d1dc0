/*
 * Derives the eye, the axes and the lens values from a view and a projection matrix, and can fit a
 * camera to a box along a light's direction. The lens values are computed anew from the projection
 * at each call, so they follow whatever matrix is set. A missing matrix is replaced by a
 * default-constructed ADevMatrix.
 */
#include "ARenderCamera.h"

#include <algorithm>
#include <cmath>

#include "ADrawContext.h"

namespace Grafo::Devices {

using Objects::ADevMatrix;
using Objects::AutoPtr;
using Objects::SharedMatrix;

ARenderCamera::ARenderCamera(const AutoPtr<SharedMatrix>& view, const AutoPtr<SharedMatrix>& projection)
    : m_view(view)
    , m_projection(projection)
{
}

ADevMatrix ARenderCamera::ViewMatrix() const
{
    return m_view ? m_view->Matrix() : ADevMatrix();
}

ADevMatrix ARenderCamera::ProjectionMatrix() const
{
    return m_projection ? m_projection->Matrix() : ADevMatrix();
}

vec3<float> ARenderCamera::Eye() const
{
    // The inverse view leads from camera space to world space. With row vectors its fourth row is
    // the camera's origin there, its third row the viewing axis and its second row the up axis.
    const ADevMatrix inverse = m_view ? m_view->Inverse() : ADevMatrix();
    return {inverse.M41, inverse.M42, inverse.M43};
}

vec3<float> ARenderCamera::ViewDirection() const
{
    const ADevMatrix inverse = m_view ? m_view->Inverse() : ADevMatrix();
    return Normalize(vec3<float>(inverse.M31, inverse.M32, inverse.M33));
}

vec3<float> ARenderCamera::Up() const
{
    const ADevMatrix inverse = m_view ? m_view->Inverse() : ADevMatrix();
    return Normalize(vec3<float>(inverse.M21, inverse.M22, inverse.M23));
}

bool ARenderCamera::IsOrthographic() const
{
    const ADevMatrix p = ProjectionMatrix();
    // A perspective matrix here has M34 = 1 and M44 = 0, so that w becomes the view depth; an
    // orthographic one keeps w constant.
    return p.M34 == 0 && p.M44 != 0;
}

vec2<float> ARenderCamera::FieldOfView() const
{
    if (IsOrthographic())
        return {0, 0};
    const ADevMatrix p = ProjectionMatrix();
    // In radians, vertical angle first, then horizontal. M22 is the cotangent of half the vertical
    // angle: M22 = 1 gives 2 * atan(1), or 90 degrees.
    return {2 * std::atan(1 / p.M22), 2 * std::atan(1 / p.M11)};
}

float ARenderCamera::Aspect() const
{
    const ADevMatrix p = ProjectionMatrix();
    return p.M11 != 0 ? p.M22 / p.M11 : 1.0f;
}

float ARenderCamera::Near() const
{
    const ADevMatrix p = ProjectionMatrix();
    // Solves for the view depth that lands on clip depth 0, for both kinds of projection. With M33
    // = 1.01 and M43 = -1.01 the result is 1.
    return p.M33 != 0 ? -p.M43 / p.M33 : 0.0f;
}

float ARenderCamera::Far() const
{
    const ADevMatrix p = ProjectionMatrix();
    if (IsOrthographic())
        return p.M33 != 0 ? (1 - p.M43) / p.M33 : 0.0f;
    // Solves for clip depth 1 after the division by w: M33 = 1.01 and M43 = -1.01 give -1.01 /
    // -0.01 = 101. M33 = 1 has no finite solution and gives 0.
    return p.M33 != 1 ? p.M43 / (1 - p.M33) : 0.0f;
}

void ARenderCamera::ApplyToDrawContext(ADrawContext& context) const
{
    context.SetViewProjection(ViewMatrix(), ProjectionMatrix());
}

bool ARenderCamera::ComputeLightCamera(ARenderCamera& camera, const vec3<float>& direction, const Objects::SBox3& box)
{
    if (box.IsEmpty() || Length(direction) == 0)
        return false;
    const vec3<float> d = Normalize(direction);
    // The lower bound keeps the eye apart from the centre even when the extent is zero.
    const float radius = std::max(Length(box.Extent()) * 0.5f, 1e-3f);
    const vec3<float> eye = box.Center() - d * (2 * radius);
    // Any up that is not parallel to the direction.
    const vec3<float> up = std::fabs(d.y) < 0.99f ? vec3<float>(0, 1, 0) : vec3<float>(1, 0, 0);
    ADevMatrix view;
    if (!ADevMatrix::ComputeViewMatrix(eye, d, up, view))
        return false;
    // Inverted limits, so the first corner replaces both.
    float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
    for (int i = 0; i < 8; ++i) {
        const vec3<float> p = ADevMatrix::TransformCoord(box[i], view);
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], p[k]);
            hi[k] = std::max(hi[k], p[k]);
        }
    }
    // Centre the box on the view axis, then fit width, height and depth.
    view = ADevMatrix::Multiply(view, ADevMatrix::Translation(-(lo[0] + hi[0]) * 0.5f, -(lo[1] + hi[1]) * 0.5f, 0));
    // The shift above changes neither the widths nor the depths, so lo and hi still serve. For x
    // from 2 to 6 it moves by -4, and a width of 4 covers -2 to 2.
    const float width = std::max(hi[0] - lo[0], 1e-3f), height = std::max(hi[1] - lo[1], 1e-3f);
    // One percent of slack at each end: depths 10 to 30 give planes near 9.9 and 30.3. The lower
    // bounds keep near positive and far beyond it.
    const float nearPlane = std::max(lo[2] * 0.99f, 1e-3f), farPlane = std::max(hi[2] * 1.01f, nearPlane + 1e-3f);
    // The camera is first touched here, after the last failure exit. New matrices replace the old
    // ones, so other holders of those see no change.
    camera.SetView(new SharedMatrix(view));
    camera.SetProjection(
        new SharedMatrix(ADevMatrix::ComputeOrthoProjection(width, height, nearPlane, farPlane, false)));
    return true;
}

const Objects::Name* ARenderCamera::ClassName() const
{
    static const Objects::Name* name = Objects::Intern(L"ARenderCamera");
    return name;
}

Objects::AObject* ARenderCamera::GetInterface(const Objects::Name* name)
{
    return name == ARenderCamera::ClassName() ? this : IRenderCamera::GetInterface(name);
}

Objects::AObject* ARenderCamera::Clone() const
{
    // Copies the matrices themselves, since copying the pointers would let a change to a shared
    // matrix show in both cameras.
    return new ARenderCamera(m_view ? AutoPtr<SharedMatrix>(new SharedMatrix(m_view->Matrix())) : nullptr,
                             m_projection ? AutoPtr<SharedMatrix>(new SharedMatrix(m_projection->Matrix())) : nullptr);
}

} // namespace Grafo::Devices
