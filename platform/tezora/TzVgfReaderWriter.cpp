/*
 * Converts between VGF bytes and GEOS geometries. Read loads the bytes into a LineBuffer, whose
 * flat list of contours FromLineBuffer regroups into points, lines, polygons and collections.
 * Until a parent or the caller takes them over, finished geometries sit in Owned, so a failure
 * halfway frees what was built. Write goes the other way: Writer walks the GEOS geometry
 * recursively and appends type, dimension, counts and coordinates in the order VGF expects. GEOS
 * calls go through the handle from TzGeosHandle.
 */
#include "TzVgfReaderWriter.h"

#include <geos_c.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "LineBuffer.h"
#include "TzByteReader.h"
#include "TzException.h"
#include "TzGeometry.h"
#include "TzGeosContext.h"
#include "TzMimeType.h"
#include "VgfByteWriter.h"

namespace tezora {

namespace {

// Owns GEOS geometries until they are handed to a parent or to the caller.
class Owned {
public:
    explicit Owned(GEOSGeometry* g = nullptr) : m_g(g) {}
    Owned(const Owned&) = delete;
    // Leaves the source empty, so the geometry is destroyed once when a vector of Owned grows or a
    // part is moved out.
    Owned(Owned&& o) noexcept : m_g(o.m_g) { o.m_g = nullptr; }
    ~Owned()
    {
        if (m_g)
            GEOSGeom_destroy_r(TzGeosHandle(), m_g);
    }
    GEOSGeometry* get() const { return m_g; }
    // Gives up ownership without destroying; the receiver must free the geometry or pass it on.
    GEOSGeometry* release()
    {
        GEOSGeometry* g = m_g;
        m_g = nullptr;
        return g;
    }

private:
    GEOSGeometry* m_g;
};

// Copies one contour into a new coordinate sequence, which the GEOS create call it is passed to
// takes over. With closeRing, an open contour gets its first point again at the end, because GEOS
// refuses an unclosed ring: an open triangle of 3 points becomes a sequence of 4.
GEOSCoordSequence* Sequence(const LineBuffer& lb, int contour, bool closeRing)
{
    GEOSContextHandle_t h = TzGeosHandle();
    int f = lb.contour_start_point(contour), n = lb.cntr_size(contour);
    bool addClose = closeRing && !lb.contour_closed(contour);
    unsigned dims = lb.hasZ() ? 3 : 2;
    GEOSCoordSequence* s = GEOSCoordSeq_create_r(h, n + (addClose ? 1 : 0), dims);
    if (!s)
        TzGeosFail(L"Read VGF");
    for (int i = 0; i < n; ++i) {
        GEOSCoordSeq_setXY_r(h, s, i, lb.x_coord(f + i), lb.y_coord(f + i));
        if (dims == 3)
            GEOSCoordSeq_setZ_r(h, s, i, lb.z_coord(f + i));
    }
    if (addClose) {
        GEOSCoordSeq_setXY_r(h, s, n, lb.x_coord(f), lb.y_coord(f));
        if (dims == 3)
            GEOSCoordSeq_setZ_r(h, s, n, lb.z_coord(f));
    }
    return s;
}

// Sends a null result from GEOS to TzGeosFail and puts a geometry under ownership at once.
Owned Check(GEOSGeometry* g)
{
    if (!g)
        TzGeosFail(L"Read VGF");
    return Owned(g);
}

Owned Point(const LineBuffer& lb, int contour)
{
    GEOSContextHandle_t h = TzGeosHandle();
    GEOSCoordSequence* s = GEOSCoordSeq_create_r(h, 1, lb.hasZ() ? 3 : 2);
    int i = lb.contour_start_point(contour);
    GEOSCoordSeq_setXY_r(h, s, 0, lb.x_coord(i), lb.y_coord(i));
    if (lb.hasZ())
        GEOSCoordSeq_setZ_r(h, s, 0, lb.z_coord(i));
    return Check(GEOSGeom_createPoint_r(h, s));
}

Owned Line(const LineBuffer& lb, int contour)
{
    return Check(GEOSGeom_createLineString_r(TzGeosHandle(), Sequence(lb, contour, false)));
}

// The first contour is the shell and the count - 1 after it are holes; a count of 0 gives an empty
// polygon.
Owned Polygon(const LineBuffer& lb, int firstContour, int count)
{
    GEOSContextHandle_t h = TzGeosHandle();
    if (count == 0)
        return Check(GEOSGeom_createEmptyPolygon_r(h));
    Owned shell = Check(GEOSGeom_createLinearRing_r(h, Sequence(lb, firstContour, true)));
    std::vector<Owned> holes;
    // The rings stay in Owned while later ones are built, so a hole that GEOS refuses does not
    // leak the shell or the earlier holes.
    for (int c = firstContour + 1; c < firstContour + count; ++c)
        holes.push_back(Check(GEOSGeom_createLinearRing_r(h, Sequence(lb, c, true))));
    // GEOS owns the rings from the call on, also when it fails (it has freed
    // them then), so they are released first.
    std::vector<GEOSGeometry*> raw;
    for (auto& hole : holes)
        raw.push_back(hole.release());
    GEOSGeometry* p = GEOSGeom_createPolygon_r(h, shell.release(), raw.data(), static_cast<unsigned>(raw.size()));
    if (!p)
        TzGeosFail(L"Read VGF");
    return Owned(p);
}

// Afterwards parts still has its elements, but they own nothing.
Owned Collection(int type, std::vector<Owned>& parts)
{
    // GEOS owns the parts from the call on, also when it fails (it has
    // freed them then), so they are released first.
    std::vector<GEOSGeometry*> raw;
    for (auto& p : parts)
        raw.push_back(p.release());
    GEOSGeometry* c = GEOSGeom_createCollection_r(TzGeosHandle(), type, raw.data(), static_cast<unsigned>(raw.size()));
    if (!c)
        TzGeosFail(L"Read VGF");
    return Owned(c);
}

Owned FromLineBuffer(const LineBuffer& lb)
{
    std::vector<Owned> parts;
    int type = lb.geom_type();
    switch (type) {
    case GeometryType_Point:
    case GeometryType_MultiPoint:
        for (int c = 0; c < lb.cntr_count(); ++c)
            parts.push_back(Point(lb, c));
        // A single type is returned bare only when it has exactly one part; with none or several
        // the result is the multi type, so no point is dropped.
        if (type == GeometryType_Point && parts.size() == 1)
            return std::move(parts[0]);
        return Collection(GEOS_MULTIPOINT, parts);
    case GeometryType_LineString:
    case GeometryType_MultiLineString:
        for (int c = 0; c < lb.cntr_count(); ++c)
            parts.push_back(Line(lb, c));
        if (type == GeometryType_LineString && parts.size() == 1)
            return std::move(parts[0]);
        return Collection(GEOS_MULTILINESTRING, parts);
    case GeometryType_Polygon:
    case GeometryType_MultiPolygon: {
        int first = 0;
        // Contours are numbered through the whole buffer, and geom_size tells how many belong to a
        // polygon. With sizes 2, 1 and 3 the polygons start at contours 0, 2 and 3.
        for (int g = 0; g < lb.geom_count(); ++g) {
            parts.push_back(Polygon(lb, first, lb.geom_size(g)));
            first += lb.geom_size(g);
        }
        if (type == GeometryType_Polygon && parts.size() == 1)
            return std::move(parts[0]);
        // Without this a polygon that holds no rings would come back as an empty multipolygon.
        if (type == GeometryType_Polygon && parts.empty())
            return Check(GEOSGeom_createEmptyPolygon_r(TzGeosHandle()));
        return Collection(GEOS_MULTIPOLYGON, parts);
    }
    default: {
        // Members of a collection, by their shape.
        int first = 0;
        for (int g = 0; g < lb.geom_count(); ++g) {
            int n = lb.geom_size(g);
            // The shape alone decides: a member is a polygon when its contours are all closed and
            // have at least 4 points, the fewest a ring can have. Closed contours of 5 and 4
            // points make a shell with one hole; a closed line of 4 points also becomes a polygon.
            bool polygon = n > 0;
            for (int c = first; c < first + n; ++c)
                if (lb.cntr_size(c) < 4 || !lb.contour_closed(c))
                    polygon = false;
            // One contour of one point is a point. What is neither point nor polygon becomes one
            // line per contour, so a member with two open contours adds two parts.
            if (n == 1 && lb.cntr_size(first) == 1)
                parts.push_back(Point(lb, first));
            else if (polygon)
                parts.push_back(Polygon(lb, first, n));
            else
                for (int c = first; c < first + n; ++c)
                    parts.push_back(Line(lb, c));
            // Must advance by the member's full contour count whichever branch ran, or the
            // following members would read the wrong contours.
            first += n;
        }
        return Collection(GEOS_GEOMETRYCOLLECTION, parts);
    }
    }
}

class Writer : public vgf::ByteWriter {
public:
    // Appends one geometry with its own type header. Multi types call this again for their
    // members, so the dimension is chosen and written per member and not for the whole.
    void Geometry(const GEOSGeometry* g)
    {
        GEOSContextHandle_t h = TzGeosHandle();
        int type = GEOSGeomTypeId_r(h, g);
        bool z = GEOSHasZ_r(h, g) == 1;
        switch (type) {
        case GEOS_POINT:
            // An empty point has no position to write, so it goes out as a multi-point with a
            // count of 0, which Read turns into an empty multi-point.
            if (GEOSisEmpty_r(h, g) == 1) {
                I32(VexaGeometryType_MultiPoint);
                I32(0);
                return;
            }
            I32(VexaGeometryType_Point);
            I32(Dim(z));
            // A point has exactly one position, so no count precedes it; lines and rings need
            // theirs.
            Positions(GEOSGeom_getCoordSeq_r(h, g), z, false);
            return;
        case GEOS_LINESTRING:
        case GEOS_LINEARRING:
            I32(VexaGeometryType_LineString);
            I32(Dim(z));
            Positions(GEOSGeom_getCoordSeq_r(h, g), z, true);
            return;
        case GEOS_POLYGON: {
            I32(VexaGeometryType_Polygon);
            I32(Dim(z));
            if (GEOSisEmpty_r(h, g) == 1) {
                I32(0);
                return;
            }
            int holes = GEOSGetNumInteriorRings_r(h, g);
            // The exterior ring counts too: a polygon with 2 holes writes 3, then the exterior
            // ring, then the holes.
            I32(holes + 1);
            Positions(GEOSGeom_getCoordSeq_r(h, GEOSGetExteriorRing_r(h, g)), z, true);
            for (int i = 0; i < holes; ++i)
                Positions(GEOSGeom_getCoordSeq_r(h, GEOSGetInteriorRingN_r(h, g, i)), z, true);
            return;
        }
        default: {
            int vgfType = type == GEOS_MULTIPOINT        ? VexaGeometryType_MultiPoint
                          : type == GEOS_MULTILINESTRING ? VexaGeometryType_MultiLineString
                          : type == GEOS_MULTIPOLYGON    ? VexaGeometryType_MultiPolygon
                                                         : VexaGeometryType_MultiGeometry;
            int n = GEOSGetNumGeometries_r(h, g);
            I32(vgfType);
            I32(n);
            for (int i = 0; i < n; ++i)
                Geometry(GEOSGetGeometryN_r(h, g, i));
            return;
        }
        }
    }

private:
    static int32_t Dim(bool z) { return z ? VexaDimensionality_Z : VexaDimensionality_XY; }
    void Positions(const GEOSCoordSequence* s, bool z, bool counted)
    {
        GEOSContextHandle_t h = TzGeosHandle();
        unsigned n = 0;
        if (!s || !GEOSCoordSeq_getSize_r(h, s, &n))
            TzGeosFail(L"Write VGF");
        if (counted)
            I32(static_cast<int32_t>(n));
        for (unsigned i = 0; i < n; ++i) {
            double x = 0, y = 0, zz = 0;
            GEOSCoordSeq_getXY_r(h, s, i, &x, &y);
            F64(x);
            F64(y);
            if (z) {
                GEOSCoordSeq_getZ_r(h, s, i, &zz);
                // A sequence may lack a Z at some vertices, which GEOS reports as NaN; 0 is
                // written there so that the position keeps its three values.
                F64(std::isnan(zz) ? 0.0 : zz);
            }
        }
    }
};

} // namespace

TzVgfReaderWriter::~TzVgfReaderWriter() = default;

TzGeometry* TzVgfReaderWriter::Read(TzByteReader* reader)
{
    if (!reader || reader->GetMimeType() != TzMimeType::Vgf)
        return nullptr;
    std::vector<unsigned char> bytes(reader->GetLength());
    reader->Read(bytes.data(), bytes.size());
    LineBuffer lb(8, Dimensionality_Z, false);
    // The length is tested before the cast to int, so a size above 2147483647 is refused and never
    // reaches LoadFromVgf as a negative number. The exception is thrown as a pointer: handlers
    // catch TzException* and release it.
    if (bytes.size() > 0x7fffffff || !lb.LoadFromVgf(bytes.data(), static_cast<int>(bytes.size())))
        throw TzException::Create(L"Read VGF failed: the bytes are not a VGF geometry");
    // release() keeps the temporary Owned from destroying the geometry that the returned object
    // wraps.
    return TzGeometry::Wrap(FromLineBuffer(lb).release());
}

TzByteReader* TzVgfReaderWriter::Write(TzGeometry* geometry)
{
    if (!geometry)
        return nullptr;
    Writer w;
    w.Geometry(geometry->Geos());
    return TzByteReader::Create(w.bytes.data(), w.bytes.size(), TzMimeType::Vgf);
}

} // namespace tezora
