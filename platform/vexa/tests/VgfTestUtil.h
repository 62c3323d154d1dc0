#pragma once

// GDAL's own geometries and WKB, the reference the VGF codec tests compare with;
// the hand-made streams come from VgfBuilder.h.

#include "VgfBuilder.h"

#include <ogr_geometry.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace vgftest {

struct OgrDeleter {
    void operator()(OGRGeometry* g) const { OGRGeometryFactory::destroyGeometry(g); }
};
using OgrGeometryPtr = std::unique_ptr<OGRGeometry, OgrDeleter>;

inline OgrGeometryPtr FromWkt(std::string const& wkt)
{
    OGRGeometry* g = nullptr;
    if (OGRGeometryFactory::createFromWkt(wkt.c_str(), nullptr, &g) != OGRERR_NONE || !g)
        throw std::runtime_error("GDAL cannot read " + wkt);
    return OgrGeometryPtr(g);
}

// The WKB that GDAL itself writes for a geometry.
inline Bytes GdalWkb(std::string const& wkt, OGRwkbByteOrder order = wkbNDR, OGRwkbVariant variant = wkbVariantOldOgc)
{
    OgrGeometryPtr g = FromWkt(wkt);
    Bytes wkb(static_cast<size_t>(g->WkbSize()));
    if (g->exportToWkb(order, wkb.data(), variant) != OGRERR_NONE)
        throw std::runtime_error("GDAL cannot write " + wkt);
    return wkb;
}

// Geometries of every kind the converters carry, 2D and 3D.
inline std::vector<std::string> SampleWkts()
{
    return {
        "POINT (1 2)",
        "POINT Z (1 2 3)",
        "LINESTRING (0 0,1 1,2 0.5)",
        "LINESTRING Z (0 0 1,1 1 2,2 0.5 3)",
        "POLYGON ((0 0,10 0,10 10,0 10,0 0))",
        "POLYGON ((0 0,10 0,10 10,0 10,0 0),(2 2,2 4,4 4,4 2,2 2),(6 6,6 8,8 8,6 6))",
        "POLYGON Z ((0 0 5,10 0 5,10 10 6,0 10 6,0 0 5),(2 2 1,2 4 1,4 4 1,2 2 1))",
        "MULTIPOINT ((1 2),(-3 4),(5 -6))",
        "MULTIPOINT Z ((1 2 3),(4 5 6))",
        "MULTILINESTRING ((0 0,1 1),(2 2,3 3,4 5))",
        "MULTILINESTRING Z ((0 0 0,1 1 1),(2 2 2,3 3 3))",
        "MULTIPOLYGON (((0 0,1 0,1 1,0 0)),((5 5,9 5,9 9,5 9,5 5),(6 6,7 6,7 7,6 6)))",
        "MULTIPOLYGON Z (((0 0 1,1 0 1,1 1 1,0 0 1)),((5 5 2,9 5 2,9 9 2,5 5 2)))",
        "LINESTRING EMPTY",
        "POLYGON EMPTY",
        "MULTIPOINT EMPTY",
    };
}

} // namespace vgftest
