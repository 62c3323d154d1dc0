#pragma once

#include <string>

#include "TzDisposable.h"

struct GEOSGeom_t;

namespace tezora {

class TzMeasure;

// A geometry of the engine, over a GEOS geometry. Operations return a new
// object with one reference for the caller; a failure of GEOS is thrown as a
// TzException*. GEOS is used through its reentrant API with one context per
// thread; an object may move between threads but is used by one at a time.
class TEZORA_EXPORT TzGeometry : public TzDisposable {
public:
    // The area within the distance of this geometry (no measure is
    // supported: distances are in the coordinate units).
    TzGeometry* Buffer(double distance, TzMeasure* measure);
    // This geometry minus the other.
    TzGeometry* Difference(TzGeometry* other);

    bool IsEmpty() const;
    double GetArea() const;
    // The text form (WKT), for diagnostics and tests.
    std::wstring ToAwkt() const;
    // Whether the two geometries cover the same point set within the
    // tolerance (Hausdorff distance).
    bool EqualsWithin(TzGeometry* other, double tolerance) const;

    // Takes ownership of a GEOS geometry (internal).
    static TzGeometry* Wrap(GEOSGeom_t* geometry);
    const GEOSGeom_t* Geos() const { return m_geom; }

private:
    explicit TzGeometry(GEOSGeom_t* geometry) : m_geom(geometry) {}
    ~TzGeometry() override;

    GEOSGeom_t* m_geom;
};

} // namespace tezora
