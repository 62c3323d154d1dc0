/*
 * Maps a picked pixel to device coordinates and tests pixel rectangles against the square around
 * it.
 */
#include "PointRegion.h"

namespace Grafo::Devices {

bool PointRegion::DeviceCoordinates(float& x, float& y) const
{
    if (!(m_window.x > 0 && m_window.y > 0))
        return false;
    x = (m_point.x + 0.5f) / m_window.x * 2.0f - 1.0f;
    y = (m_point.y + 0.5f) / m_window.y * 2.0f - 1.0f;
    return true;
}

bool PointRegion::Overlaps(float x0, float y0, float x1, float y1) const
{
    // Half a pixel is added even at tolerance 0; with tolerance 2, a point at x 10 meets
    // rectangles reaching into 7.5 to 12.5.
    const float t = float(m_tolerance) + 0.5f;
    return x0 <= m_point.x + t && x1 >= m_point.x - t && y0 <= m_point.y + t && y1 >= m_point.y - t;
}

const Objects::Name* PointRegion::ClassName() const
{
    static const Objects::Name* name = Objects::Intern(L"PointRegion");
    return name;
}

Objects::AObject* PointRegion::GetInterface(const Objects::Name* name)
{
    return name == PointRegion::ClassName() ? this : AObject::GetInterface(name);
}

} // namespace Grafo::Devices
