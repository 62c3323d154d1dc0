/*
 * Keeps the camera state of a drawing pass and derives what depends on it. SetViewProjection works
 * out the combined matrix, planes, mirror flag, eye and direction in one go, while the world
 * matrix is set separately and multiplied in on demand. Each view or scheme change takes a new
 * stamp, by which programs tell whether their uploaded values are stale.
 */
#include "ADrawContext.h"

#include <atomic>

#include "AVirtualDevice.h"

namespace Grafo::Devices {

using Objects::ADevMatrix;

namespace {

uint64_t NextStamp()
{
    // Counting starts at 1, so no stamp equals the 0 that m_schemeStamp holds before a scheme is
    // set. Relaxed order is enough because only uniqueness matters.
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

} // namespace

ADrawContext::ADrawContext(AVirtualDevice* device) : m_device(device)
{
    SetViewProjection(ADevMatrix(), ADevMatrix());
}

void ADrawContext::SetViewProjection(const mat4<float>& view, const mat4<float>& projection)
{
    m_viewStamp = NextStamp();
    m_view = view;
    m_projection = projection;
    m_viewProjection = ADevMatrix::Multiply(view, projection);
    // A view that mirrors (a negative determinant of its 3 x 3 part); a
    // projection's own mirror is its drawer's business (the overlays wind
    // their geometry for it).
    const mat4<float>& m = view;
    const float det = m(0, 0) * (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) -
                      m(0, 1) * (m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0)) +
                      m(0, 2) * (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0));
    // A view of Scaling(1, 1, -1) gives -1 and counts as mirrored.
    m_mirrored = det < 0;
    m_planes = XPlaneSet<float>::FromViewProjection(m_viewProjection);
    ADevMatrix inverse;
    // With row vectors, row 4 of the inverse view is the eye in world space and row 3 the view's z
    // axis. A singular view leaves the previous eye and direction in place.
    if (ADevMatrix::Invert(view, inverse)) {
        m_eye = {inverse.M41, inverse.M42, inverse.M43};
        m_direction = Normalize(vec3<float>(inverse.M31, inverse.M32, inverse.M33));
    }
}

ADevMatrix ADrawContext::WorldViewProjection() const
{
    return ADevMatrix::Multiply(m_world, m_viewProjection);
}

void ADrawContext::ViewPlaneFarthestCorners(vec3<float> corners[4]) const
{
    ADevMatrix inverse;
    if (!ADevMatrix::Invert(m_viewProjection, inverse)) {
        for (int i = 0; i < 4; ++i)
            corners[i] = m_eye;
        return;
    }
    // Clip depth 1 is the far plane; i = 0 gives (-1, 1, 1), the top-left corner.
    const float xs[4] = {-1, 1, -1, 1}, ys[4] = {1, 1, -1, -1};
    for (int i = 0; i < 4; ++i)
        corners[i] = ADevMatrix::TransformCoord(vec3<float>(xs[i], ys[i], 1), inverse);
}

void ADrawContext::GlobalGraphicScheme(GraphicScheme* scheme)
{
    m_scheme = scheme;
    m_schemeStamp = NextStamp();
}

void ADrawContext::SetClippingPlanes(const std::vector<vec4<float>>& planes)
{
    m_clipPlanes.assign(planes.begin(), planes.begin() + std::min<size_t>(planes.size(), 8));
}

const Objects::Name* ADrawContext::ClassName() const
{
    static const Objects::Name* name = Objects::Intern(L"ADrawContext");
    return name;
}

Objects::AObject* ADrawContext::GetInterface(const Objects::Name* name)
{
    return name == ADrawContext::ClassName() ? this : Objects::AObject::GetInterface(name);
}

} // namespace Grafo::Devices
