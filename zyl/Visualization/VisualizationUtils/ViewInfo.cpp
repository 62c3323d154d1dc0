#include "ViewInfo.h"

#include "ADrawContext.h"
#include "SoftCheck.h"

namespace zyl {

ViewInfo::ViewInfo() : m_farthestCorners{0, 0, 0, 0, 0, 0}, m_initialized(false) {}

void ViewInfo::update(const Grafo::Devices::ADrawContext& context)
{
    m_initialized = true;
    auto planes = std::make_shared<Grafo::XPlaneSet<float>>(context.ViewPlanes());
    // The corner of a box that is farthest along the plane's inner normal
    // (the SBox3 corner numbering: bit 0 maximum x, bit 1 y, bit 2 z): if
    // even that corner lies behind the plane, the whole box does.
    for (int i = 0; i < 6; ++i) {
        const Grafo::vec4<float>& p = (*planes)[i];
        m_farthestCorners[i] = (p.x >= 0.f ? 1 : 0) | (p.y >= 0.f ? 2 : 0) | (p.z >= 0.f ? 4 : 0);
    }
    m_planes = std::move(planes);
    m_position = context.ViewPosition();
    m_direction = context.ViewDirection();
}

bool ViewInfo::isVisible(const Grafo::Objects::SBox3& box, bool skipFirstAndLast) const
{
    if (!m_initialized || !m_planes) {
        ZYL_SOFT_WARNING(L"false", L"view info must be initialized to perform frustum test");
        return false;
    }
    const int first = skipFirstAndLast ? 1 : 0;
    const int last = skipFirstAndLast ? 4 : 5;
    for (int i = first; i <= last; ++i) {
        const Grafo::vec4<float>& p = (*m_planes)[i];
        const Grafo::vec3<float> c = box[m_farthestCorners[i]];
        if (p.x * c.x + p.y * c.y + p.z * c.z + p.w < 0.f)
            return false;
    }
    return true;
}

} // namespace zyl
