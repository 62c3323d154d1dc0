#pragma once

#include <cstdint>
#include <vector>

#include "RS_Bounds.h"
#include "VgfFormat.h"
#include "tezora_export.h"

namespace tezora {

class LineBufferPool;
class RS_OutputStream;

// The VGF geometry type codes and dimensionality flags, under the names the
// buffer's callers use.
enum LineBufferGeometryType {
    GeometryType_None = VexaGeometryType_None,
    GeometryType_Point = VexaGeometryType_Point,
    GeometryType_LineString = VexaGeometryType_LineString,
    GeometryType_Polygon = VexaGeometryType_Polygon,
    GeometryType_MultiPoint = VexaGeometryType_MultiPoint,
    GeometryType_MultiLineString = VexaGeometryType_MultiLineString,
    GeometryType_MultiPolygon = VexaGeometryType_MultiPolygon,
    GeometryType_MultiGeometry = VexaGeometryType_MultiGeometry,
    GeometryType_CurveString = VexaGeometryType_CurveString,
    GeometryType_CurvePolygon = VexaGeometryType_CurvePolygon,
    GeometryType_MultiCurveString = VexaGeometryType_MultiCurveString,
    GeometryType_MultiCurvePolygon = VexaGeometryType_MultiCurvePolygon
};
enum {
    Dimensionality_XY = VexaDimensionality_XY,
    Dimensionality_Z = VexaDimensionality_Z,
    Dimensionality_M = VexaDimensionality_M
};

// Kinds of geometric operation: the centroid of points, of lines and of areas,
// and the clip of an area to a rectangle.
enum GeomOperationType {
    GeomOperationType_None = 0,
    GeomOperationType_Point = 1,
    GeomOperationType_Line = 2,
    GeomOperationType_Area = 3,
    GeomOperationType_AreaClip = 4
};

// A path buffer: points (a type byte, 0 starts a contour and 1 continues it,
// and x, y, z), contours (first point and point count) and geometries (their
// contour counts; the contours of geometry g follow those of g-1), with a
// geometry type, a dimensionality, the has-z/ignore-z flags and stored bounds.
// Bounds are "not known" (see RS_Bounds) until ComputeBounds fills them or a
// VGF load sets them. A buffer belongs to one thread at a time.
class TEZORA_EXPORT LineBuffer {
public:
    enum SegType : unsigned char { stMoveTo = 0, stLineTo = 1 };

    // A buffer with z when the dimensionality has z and ignoreZ is false.
    LineBuffer(int capacity, int dimensionality, bool ignoreZ);
    LineBuffer(const LineBuffer& other) = default;
    LineBuffer& operator=(const LineBuffer& other) = default;
    virtual ~LineBuffer();

    // Empties the buffer; it takes the new dimensionality and ignore-z state.
    void Reset(int dimensionality, bool ignoreZ);

    // A move starts a contour in the current geometry (the first geometry
    // when there is none); a line continues it (or starts one when the
    // geometry has no contour yet).
    void MoveTo(double x, double y, double z = 0.0);
    void LineTo(double x, double y, double z = 0.0);
    // Closes the current contour by repeating its first point when its last
    // point differs from it.
    void Close();
    // Starts a geometry; a current geometry without contours is reused.
    void NewGeometry();

    void SetGeometryType(int type) { m_geomType = type; }
    int geom_type() const { return m_geomType; }
    bool hasZ() const { return m_hasZ; }
    bool ignoreZ() const { return m_ignoreZ; }
    int dimensionality() const { return m_dimensionality; }
    // Direct state changes for the derived geometry classes.
    void SetHasZ(bool on) { m_hasZ = on; }
    void SetIgnoreZ(bool on) { m_ignoreZ = on; }
    void SetDimensionality(int dimensionality) { m_dimensionality = dimensionality; }

    int point_count() const { return static_cast<int>(m_types.size()); }
    // The point storage: x, y, z per point; its size in points.
    const double* points() const { return m_pts.data(); }
    double* points() { return m_pts.data(); }
    int point_capacity() const { return static_cast<int>(m_pts.capacity() / 3); }
    unsigned char point_type(int i) const { return m_types[i]; }
    double x_coord(int i) const { return m_pts[3 * i]; }
    double y_coord(int i) const { return m_pts[3 * i + 1]; }
    double z_coord(int i) const { return m_pts[3 * i + 2]; }
    void set_point(int i, double x, double y, double z)
    {
        m_pts[3 * i] = x;
        m_pts[3 * i + 1] = y;
        m_pts[3 * i + 2] = z;
    }

    int cntr_count() const { return static_cast<int>(m_cntrStart.size()); }
    int cntr_size(int c) const { return m_cntrSize[c]; }
    int contour_start_point(int c) const { return m_cntrStart[c]; }
    int contour_end_point(int c) const { return m_cntrStart[c] + m_cntrSize[c] - 1; }
    // Last point equals first point in x, y, and z when the buffer has z.
    bool contour_closed(int c) const;

    int geom_count() const { return static_cast<int>(m_geomCntrs.size()); }
    int geom_size(int g) const { return m_geomCntrs[g]; }

    // The stored bounds (read and written directly by the geometry classes).
    RS_Bounds& bounds() { return m_bounds; }
    const RS_Bounds& bounds() const { return m_bounds; }
    // Extends b over all points; z is left as it was when the buffer has no z.
    void ComputeBounds(RS_Bounds& b) const;

    // Replaces the content by the geometry of the VGF bytes; the dimensionality
    // comes from the bytes, z is kept unless ignoreZ is set, and the stored
    // bounds are computed. Curves are flattened into line pieces and their
    // types become the linear ones. False (and an empty buffer) for bytes that
    // are not one complete VGF geometry.
    bool LoadFromVgf(const unsigned char* data, int length);
    // As LoadFromVgf, but a geometry collection (a VGF multi-geometry) keeps
    // only its parts of the highest dimension it holds, at any depth (its
    // areas, polygons and curve polygons; else its lines; else its points),
    // and becomes the single or multi type of them (Polygon or MultiPolygon,
    // LineString or MultiLineString, Point or MultiPoint), which every
    // geometry class reads; leftOut is how many parts of a lower dimension
    // were left out (0 for a geometry that is no collection, which loads as
    // LoadFromVgf loads it).
    bool LoadCollectionFromVgf(const unsigned char* data, int length, int& leftOut);
    // Writes the content as VGF according to the geometry type.
    void ToVgf(RS_OutputStream* os) const;

    // Signed area of a contour in x and y (counter-clockwise positive); the
    // contour is taken as closed. PolygonArea is the same value.
    double PolygonSignedArea(int contour) const;
    double PolygonArea(int contour) const { return PolygonSignedArea(contour); }
    // Length of a contour in x and y.
    double PolylineLength(int contour) const;
    // Even-odd test over all contours (each taken as closed): an edge counts
    // when y0 < y <= y1 (its ends sorted by y) and its x at height y is >= x.
    bool PointInPolygon(double x, double y) const;
    // Centroid by operation kind: points (mean), lines (middle of the
    // longest contour) or areas (area-weighted, falling back to the mean of
    // the points for a zero area). False for an empty buffer.
    bool Centroid(GeomOperationType type, double* x, double* y, double* slope) const;

    // Clips to a rectangle. Operation GeomOperationType_AreaClip clips every
    // contour as a polygon ring; others clip the contours as polylines.
    // Returns this buffer when nothing lies outside, nullptr when nothing
    // lies inside, else a new buffer from the pool (LineBufferPool::FreeLineBuffer
    // gives it back).
    LineBuffer* Clip(const RS_Bounds& b, GeomOperationType op, LineBufferPool* pool);

private:
    void AddPoint(double x, double y, double z, unsigned char type);
    bool Load(const unsigned char* data, int length, bool collection, int& leftOut);

    std::vector<double> m_pts;
    std::vector<unsigned char> m_types;
    std::vector<int> m_cntrStart;
    std::vector<int> m_cntrSize;
    std::vector<int> m_geomCntrs;
    RS_Bounds m_bounds;
    int m_geomType = GeometryType_None;
    int m_dimensionality = Dimensionality_XY;
    bool m_hasZ = false;
    bool m_ignoreZ = true;
};

} // namespace tezora
