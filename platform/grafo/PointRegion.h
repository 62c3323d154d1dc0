#pragma once

#include "AObject.h"
#include "Vectors.h"
#include "grafo_export.h"

namespace Grafo::Devices {

// The pixel a pick looks through. Coordinates are in pixels of a window of
// WindowSize, x from the left and y from the BOTTOM row (the callers pass
// height - row - 1). The tolerance (pixels) widens the region for the
// coarse box test only; facets are hit by the ray through the pixel centre.
class GRAFO_EXPORT PointRegion : public Objects::AObject {
public:
    PointRegion() = default;
    PointRegion(float x, float y, int tolerance) : m_point(x, y), m_tolerance(tolerance) {}

    const vec2<float>& Point() const { return m_point; }
    void Point(float x, float y) { m_point = vec2<float>(x, y); }
    int Tolerance() const { return m_tolerance; }
    void Tolerance(int pixels) { m_tolerance = pixels < 0 ? 0 : pixels; }
    const vec2<float>& WindowSize() const { return m_window; }
    void WindowSize(float width, float height) { m_window = vec2<float>(width, height); }

    // The pixel centre in normalised device coordinates (y up); false
    // without a window size.
    bool DeviceCoordinates(float& x, float& y) const;
    // Whether the pixel rectangle [x0, x1] x [y0, y1] (same coordinates as
    // Point) comes within the tolerance of the point.
    bool Overlaps(float x0, float y0, float x1, float y1) const;

    const Objects::Name* ClassName() const override;
    Objects::AObject* GetInterface(const Objects::Name* name) override;
    Objects::AObject* Clone() const override { return new PointRegion(*this); }

private:
    vec2<float> m_point{0, 0};
    int m_tolerance = 0;
    vec2<float> m_window{0, 0};
};

} // namespace Grafo::Devices
