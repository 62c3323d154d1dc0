#include "TzGeometry.h"

#include <geos_c.h>

#include "TzException.h"
#include "TzGeosContext.h"

namespace tezora {

TzGeometry* TzGeometry::Wrap(GEOSGeometry* geometry)
{
    if (!geometry) return nullptr;
    return new TzGeometry(geometry);
}

TzGeometry::~TzGeometry()
{
    GEOSGeom_destroy_r(TzGeosHandle(), m_geom);
}

TzGeometry* TzGeometry::Buffer(double distance, TzMeasure*)
{
    GEOSGeometry* r = GEOSBuffer_r(TzGeosHandle(), m_geom, distance, 8);
    if (!r) TzGeosFail(L"Buffer");
    return Wrap(r);
}

TzGeometry* TzGeometry::Difference(TzGeometry* other)
{
    if (!other) throw TzException::Create(L"Difference failed: no geometry");
    GEOSGeometry* r = GEOSDifference_r(TzGeosHandle(), m_geom, other->m_geom);
    if (!r) TzGeosFail(L"Difference");
    return Wrap(r);
}

bool TzGeometry::IsEmpty() const
{
    return GEOSisEmpty_r(TzGeosHandle(), m_geom) == 1;
}

double TzGeometry::GetArea() const
{
    double area = 0.0;
    if (!GEOSArea_r(TzGeosHandle(), m_geom, &area)) TzGeosFail(L"Area");
    return area;
}

std::wstring TzGeometry::ToAwkt() const
{
    GEOSContextHandle_t h = TzGeosHandle();
    GEOSWKTWriter* w = GEOSWKTWriter_create_r(h);
    GEOSWKTWriter_setTrim_r(h, w, 1);
    char* text = GEOSWKTWriter_write_r(h, w, m_geom);
    GEOSWKTWriter_destroy_r(h, w);
    if (!text) TzGeosFail(L"ToAwkt");
    std::string s(text);
    GEOSFree_r(h, text);
    return std::wstring(s.begin(), s.end());
}

bool TzGeometry::EqualsWithin(TzGeometry* other, double tolerance) const
{
    if (!other) return false;
    double d = 0.0;
    if (!GEOSHausdorffDistance_r(TzGeosHandle(), m_geom, other->m_geom, &d)) TzGeosFail(L"Distance");
    return d <= tolerance;
}

} // namespace tezora
