#pragma once

#include <memory>
#include <string>

#include "BBox.h"
#include "LineBuffer.h"
#include "TzDisposable.h"
#include "Vec.h"
#include "VexaTypes.h"
#include "pvcore_export.h"

namespace tezora {
class RS_OutputStream;
class TzGeometry;
} // namespace tezora

namespace zyl {

// The system's geometry: points, polylines and polygons, 2D or 3D, with
// several parts, over the path buffer of the stylization layer. It adds no
// data: everything it holds is LineBuffer state (points with move/line types,
// contours, geometries, geometry type, has-z/ignore-z, stored bounds). Copies
// are deep. A buffer belongs to one thread at a time.
class PVCORE_EXPORT GeometryBuffer : public tezora::LineBuffer {
public:
    GeometryBuffer(int capacity = 8, VexaDimensionality dimensionality = VexaDimensionality_Z, bool ignoreZ = false);
    GeometryBuffer(const tezora::LineBuffer& other);
    GeometryBuffer(const GeometryBuffer& other);
    // The closed rectangle polygon of the box (2D).
    explicit GeometryBuffer(const BBox<2, double>& box);
    // The closed triangle a, b, c (3D).
    GeometryBuffer(const Vec<3, double>& a, const Vec<3, double>& b, const Vec<3, double>& c);
    GeometryBuffer& operator=(const GeometryBuffer& other);
    ~GeometryBuffer() override;

    using tezora::LineBuffer::Reset;
    void Reset(VexaDimensionality dimensionality, bool ignoreZ);

    bool Is3D() const { return hasZ() && !ignoreZ(); }
    // Drops z from the model (the points keep their z values).
    void To2D();
    // Makes the buffer 3D with every point at height z.
    void To3D(double z);
    Vec<3, double> GetPoint(int i) const;
    // Does not touch the bounds; i must be below the point count.
    void SetPoint(int i, const Vec<3, double>& p);
    // Moves every point (z only when 3D) and recomputes the bounds.
    void Translate(const Vec<3, double>& d);

    // Bounds: RecomputeBBox fills the stored bounds from the points; the
    // getters read the stored bounds and give the empty box (+inf/-inf) when
    // they were never computed.
    void RecomputeBBox();
    BBox<2, double> GetBBox2d() const;
    BBox<3, double> GetBBox3d() const;

    using tezora::LineBuffer::LineTo;
    using tezora::LineBuffer::MoveTo;
    void MoveTo(const Vec<2, double>& p) { LineBuffer::MoveTo(p.x, p.y, 0.0); }
    void MoveTo(const Vec<3, double>& p) { LineBuffer::MoveTo(p.x, p.y, p.z); }
    void LineTo(const Vec<2, double>& p) { LineBuffer::LineTo(p.x, p.y, 0.0); }
    void LineTo(const Vec<3, double>& p) { LineBuffer::LineTo(p.x, p.y, p.z); }
    void AddPoint(bool newContour, double x, double y, double z);
    void AddPoint(bool newContour, const Vec<2, double>& p) { AddPoint(newContour, p.x, p.y, 0.0); }
    void AddPoint(bool newContour, const Vec<3, double>& p) { AddPoint(newContour, p.x, p.y, p.z); }

    // Curves from the last point (there must be one), flattened in 100 steps:
    // a point is written whenever the running step measure reaches the
    // tolerance, and the end point always.
    void QuadTo(double cx, double cy, double ex, double ey, double tolerance);
    void QuadTo(const Vec<3, double>& control, const Vec<3, double>& end, double tolerance);
    void QuadTo3D(double cx, double cy, double cz, double ex, double ey, double ez, double tolerance);
    void CubicTo(double c1x, double c1y, double c2x, double c2y, double ex, double ey, double tolerance);
    void CubicTo(const Vec<3, double>& c1, const Vec<3, double>& c2, const Vec<3, double>& end, double tolerance);

    // Encodings.
    bool LoadFromVgf(const unsigned char* data, unsigned long long length);
    // A geometry collection as its parts of its highest dimension
    // (tezora::LineBuffer::LoadCollectionFromVgf).
    bool LoadCollectionFromVgf(const unsigned char* data, unsigned long long length, int& leftOut);
    void ToVgf(tezora::RS_OutputStream* os) const;
    tezora::Ptr<tezora::TzGeometry> toTzGeometry() const;
    // The data access layer's text of a geometry value: GeomFromText('<WKT>').
    std::wstring ToWKT() const;
    // A new 3D buffer from such a text; empty when the text is no geometry value.
    static std::shared_ptr<GeometryBuffer> FromWKT(const std::wstring& text);
    // Appends a 2D copy of all contours (or of one geometry's) of source.
    static void CopyLineBuffer(tezora::LineBuffer& target, const tezora::LineBuffer& source);
    static void CopyLineBuffer(tezora::LineBuffer& target, const tezora::LineBuffer& source, int geometry);

    // Geometric operations; targets are appended to.
    void InvertWinding(int contour);
    // Polygons only: outer rings to area >= 0 and holes to < 0 (positiveOuter)
    // or outer rings to <= 0 and holes to > 0.
    void OrientPolygons(bool positiveOuter);
    bool ClipPolyline(tezora::LineBuffer& target, const BBox<2, double>& box) const;
    static std::shared_ptr<GeometryBuffer> ClipPoly(const std::shared_ptr<GeometryBuffer>& geometry,
                                                    const BBox<2, double>& box);
    static void SmoothPolygon(GeometryBuffer& target, const tezora::LineBuffer& source, double cutRatio,
                              double tolerance);
    static void OffsetPolygon(tezora::LineBuffer& target, const tezora::LineBuffer& source, double width);
    static bool BufferGeometry(tezora::LineBuffer& target, const tezora::LineBuffer& source, double distance);
    static bool SubtractGeometry(tezora::LineBuffer& target, const tezora::LineBuffer& a, const tezora::LineBuffer& b);
    static bool SubtractGeometry(tezora::LineBuffer& target, const tezora::LineBuffer& a,
                                 tezora::Ptr<tezora::TzGeometry> b);
    bool Generalize(tezora::LineBuffer& target, double tolerance) const;
    bool Tessellate(tezora::LineBuffer& target, double maximumLength) const;
    bool SmoothHeightChanges(tezora::LineBuffer& target, double maximumSlopePercent) const;
};

} // namespace zyl
