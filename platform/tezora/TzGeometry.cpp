/*
 * Runs area, text, overlay and comparison operations on one owned GEOS geometry. Calls into GEOS
 * use the calling thread's context from TzGeosHandle, and the results of Buffer and Difference
 * pass through Wrap, whose object then frees them. When such an operation fails, TzGeosFail throws
 * with the message stored for the same thread, so it has to run there.
 */
#include "TzGeometry.h"

#include <geos_c.h>

#include <cmath>

#include "TzException.h"
#include "TzGeosContext.h"

namespace tezora {

TzGeometry* TzGeometry::Wrap(GEOSGeometry* geometry)
{
    if (!geometry)
        return nullptr;
    return new TzGeometry(geometry);
}

TzGeometry::~TzGeometry()
{
    // The last Release may come on another thread than the creating one; that thread's context
    // then does the freeing.
    GEOSGeom_destroy_r(TzGeosHandle(), m_geom);
}

TzGeometry* TzGeometry::Buffer(double distance, TzMeasure*)
{
    // GEOS crashes on a distance that is no finite number.
    if (!std::isfinite(distance))
        throw TzException::Create(L"Buffer failed: the distance is no finite number");
    // Eight segments stand for a quarter circle: a point buffered by 1 becomes a 32-sided polygon
    // of area about 3.12 instead of 3.14.
    GEOSGeometry* r = GEOSBuffer_r(TzGeosHandle(), m_geom, distance, 8);
    if (!r)
        TzGeosFail(L"Buffer");
    return Wrap(r);
}

TzGeometry* TzGeometry::Difference(TzGeometry* other)
{
    if (!other)
        throw TzException::Create(L"Difference failed: no geometry");
    GEOSGeometry* r = GEOSDifference_r(TzGeosHandle(), m_geom, other->m_geom);
    if (!r)
        TzGeosFail(L"Difference");
    return Wrap(r);
}

bool TzGeometry::IsEmpty() const
{
    // GEOS answers 2 on an exception, which counts as not empty here.
    return GEOSisEmpty_r(TzGeosHandle(), m_geom) == 1;
}

double TzGeometry::GetArea() const
{
    double area = 0.0;
    if (!GEOSArea_r(TzGeosHandle(), m_geom, &area))
        TzGeosFail(L"Area");
    return area;
}

namespace {

// GEOS 3.11's trimmed WKT writer formats each number into a fixed stack
// buffer that numbers beyond about 1e120 overrun; such geometries are
// written untrimmed.
const double kTrimmedLimit = 1e100;

bool FitsTrimmedText(GEOSContextHandle_t h, const GEOSCoordSequence* s)
{
    unsigned n = 0, dims = 0;
    if (!s || !GEOSCoordSeq_getSize_r(h, s, &n) || !GEOSCoordSeq_getDimensions_r(h, s, &dims))
        return true;
    for (unsigned i = 0; i < n; ++i) {
        for (unsigned d = 0; d < dims && d < 3; ++d) {
            double v = 0.0;
            // Infinities and NaN do not count against the limit; -1e100 does, as the magnitude is
            // compared.
            if (GEOSCoordSeq_getOrdinate_r(h, s, i, d, &v) && std::isfinite(v) && std::fabs(v) >= kTrimmedLimit)
                return false;
        }
    }
    return true;
}

bool FitsTrimmedText(GEOSContextHandle_t h, const GEOSGeometry* g)
{
    switch (GEOSGeomTypeId_r(h, g)) {
    case GEOS_POINT:
    case GEOS_LINESTRING:
    case GEOS_LINEARRING: return GEOSisEmpty_r(h, g) == 1 || FitsTrimmedText(h, GEOSGeom_getCoordSeq_r(h, g));
    case GEOS_POLYGON: {
        if (GEOSisEmpty_r(h, g) == 1)
            return true;
        if (!FitsTrimmedText(h, GEOSGetExteriorRing_r(h, g)))
            return false;
        for (int i = 0; i < GEOSGetNumInteriorRings_r(h, g); ++i)
            if (!FitsTrimmedText(h, GEOSGetInteriorRingN_r(h, g, i)))
                return false;
        return true;
    }
    // Multi-geometries and collections recurse into their parts, so one large ordinate at any
    // depth makes the whole text untrimmed.
    default:
        for (int i = 0; i < GEOSGetNumGeometries_r(h, g); ++i)
            if (!FitsTrimmedText(h, GEOSGetGeometryN_r(h, g, i)))
                return false;
        return true;
    }
}

} // namespace

std::wstring TzGeometry::ToAwkt() const
{
    GEOSContextHandle_t h = TzGeosHandle();
    GEOSWKTWriter* w = GEOSWKTWriter_create_r(h);
    GEOSWKTWriter_setTrim_r(h, w, FitsTrimmedText(h, m_geom) ? 1 : 0);
    char* text = GEOSWKTWriter_write_r(h, w, m_geom);
    GEOSWKTWriter_destroy_r(h, w);
    // Checked only after the writer is destroyed, so that the throw does not leak it.
    if (!text)
        TzGeosFail(L"ToAwkt");
    std::string s(text);
    GEOSFree_r(h, text);
    return std::wstring(s.begin(), s.end());
}

bool TzGeometry::EqualsWithin(TzGeometry* other, double tolerance) const
{
    if (!other)
        return false;
    double d = 0.0;
    if (!GEOSHausdorffDistance_r(TzGeosHandle(), m_geom, other->m_geom, &d))
        TzGeosFail(L"Distance");
    // The bound is inclusive: a unit square and its copy shifted by 0.5 along x match at tolerance
    // 0.5.
    return d <= tolerance;
}

} // namespace tezora
