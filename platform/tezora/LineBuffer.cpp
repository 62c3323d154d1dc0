/*
 * Holds a geometry as flat arrays of points, contours and geometries, and reads it from VGF bytes,
 * writes it back, measures it and clips it to a box. Loading runs VgfLoader over a VgfReader; its
 * calls to NewGeometry, MoveTo and LineTo fill the arrays, and arcs become short lines on the way.
 * ToVgf walks the same arrays through VgfWriter. The contours of a geometry and the points of a
 * contour are consecutive, so loops over geometries carry a running first contour. MoveTo and
 * LineTo leave m_bounds alone; Load and Clip compute it once the points are in.
 */
#include "LineBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <utility>

#include "LineBufferPool.h"
#include "RS_OutputStream.h"
#include "VgfByteCursor.h"
#include "VgfByteWriter.h"

namespace tezora {

namespace {

constexpr double kPi = 3.14159265358979323846;

// A VGF read that ran past its bytes or met a code it does not know; caught
// in LoadFromVgf, which then reports failure.
struct VgfRefused {};

// VGF bytes read through the shared bounded cursor.
class VgfReader final : public vgf::ByteCursor {
public:
    VgfReader(const unsigned char* data, size_t length) : ByteCursor(data, length) {}

private:
    // Leaves by exception from however deep the recursion is; Load catches it and empties the
    // partly filled buffer.
    [[noreturn]] void Raise(Fault) const override { throw VgfRefused{}; }
};

struct Pos {
    double x = 0, y = 0, z = 0;
};

// What a buffer held before a part was read: a part left out is rolled back
// to it.
struct PartMark {
    // The contour count of the last geometry is needed besides the totals, because NewGeometry
    // reuses an empty last geometry: a part to be dropped can add its contours to an entry that
    // was there before it.
    int points = 0, contours = 0, geoms = 0, lastGeomContours = 0;
};

// The dimension of a part that is no collection: 0 points, 1 lines, 2
// areas (-1 for a code that is none of them).
int PartDimension(int type)
{
    switch (type) {
    case VexaGeometryType_Point: return 0;
    case VexaGeometryType_LineString:
    case VexaGeometryType_CurveString: return 1;
    case VexaGeometryType_Polygon:
    case VexaGeometryType_CurvePolygon: return 2;
    default: return -1;
    }
}

class VgfLoader {
public:
    // With a roll-back and a dimension to keep, the parts of a geometry
    // collection of a lower dimension are read and left out again (counted
    // in leftOut).
    VgfLoader(LineBuffer& lb, VgfReader& r, std::function<void(const PartMark&)> rollBack = nullptr, int keep = -1)
        : m_lb(lb)
        , m_r(r)
        , m_rollBack(std::move(rollBack))
        , m_keep(keep)
    {
    }
    // Dimensionality of the first part read; -1 as long as none was, which after a successful read
    // means the bytes held only empty collections.
    int firstDim = -1;
    int topType = VexaGeometryType_None;
    int leftOut = 0;
    // The dimensions of the parts read, a bit each (1 points, 2 lines, 4
    // areas).
    int dimensions = 0;

    void Geometry(int depth)
    {
        // Collections may nest, and every level is a recursive call, so the depth is bounded to
        // keep crafted or broken bytes from using up the stack. Depths 0 to 32 are accepted.
        if (depth > 32)
            m_r.Fail();
        int32_t type = m_r.I32();
        if (depth == 0)
            topType = type;
        if (vgf::IsMulti(type)) {
            // Eight bytes is the least a part can take: its type and one more 32-bit number.
            size_t count = m_r.SignedCount(8);
            for (size_t i = 0; i < count; ++i)
                Geometry(depth + 1);
            return;
        }
        const int dimension = PartDimension(type);
        if (dimension >= 0)
            dimensions |= 1 << dimension;
        // Applies on the second read of a mixed collection only; the first read passes no
        // roll-back. With areas to keep (2), points (0) and lines (1) are dropped.
        if (m_rollBack && dimension < m_keep && topType == VexaGeometryType_MultiGeometry) {
            const PartMark mark{m_lb.point_count(), m_lb.cntr_count(), m_lb.geom_count(),
                                m_lb.geom_count() > 0 ? m_lb.geom_size(m_lb.geom_count() - 1) : 0};
            // The part is read in full even though it is dropped, because its length is known only
            // by reading it and the cursor must stand at the next part afterwards.
            Part(type);
            m_rollBack(mark);
            ++leftOut;
            return;
        }
        Part(type);
    }

private:
    // A geometry that is no collection.
    void Part(int32_t type)
    {
        switch (type) {
        case VexaGeometryType_Point: {
            int dim = Dim();
            Pos p = Position(dim);
            m_lb.NewGeometry();
            m_lb.MoveTo(p.x, p.y, p.z);
            return;
        }
        case VexaGeometryType_LineString: {
            int dim = Dim();
            m_lb.NewGeometry();
            Line(dim);
            return;
        }
        case VexaGeometryType_Polygon: {
            int dim = Dim();
            size_t rings = m_r.SignedCount(4);
            m_lb.NewGeometry();
            for (size_t i = 0; i < rings; ++i)
                Line(dim);
            return;
        }
        case VexaGeometryType_CurveString: {
            int dim = Dim();
            m_lb.NewGeometry();
            CurveRing(dim);
            return;
        }
        case VexaGeometryType_CurvePolygon: {
            int dim = Dim();
            size_t rings = m_r.SignedCount(8);
            m_lb.NewGeometry();
            for (size_t i = 0; i < rings; ++i)
                CurveRing(dim);
            return;
        }
        default: m_r.Fail();
        }
    }

    int Dim()
    {
        int32_t dim = m_r.I32();
        // Checked before use, since the dimensionality decides how many ordinates each position
        // takes; a wrong one would shift everything read after it.
        if (dim < VexaDimensionality_XY || dim > (VexaDimensionality_Z | VexaDimensionality_M))
            m_r.Fail();
        if (firstDim < 0)
            firstDim = dim;
        return dim;
    }
    Pos Position(int dim)
    {
        Pos p;
        p.x = m_r.F64();
        p.y = m_r.F64();
        if (dim & VexaDimensionality_Z)
            p.z = m_r.F64();
        // The measure is not stored, but it has to be read so that the cursor reaches the next
        // position.
        if (dim & VexaDimensionality_M)
            m_r.F64();
        return p;
    }
    void Line(int dim)
    {
        size_t n = m_r.SignedCount(8 * vgf::Ordinates(dim));
        for (size_t i = 0; i < n; ++i) {
            Pos p = Position(dim);
            // The first position opens the contour. A count of 0 opens none, so an empty line
            // leaves its geometry without contours.
            if (i == 0)
                m_lb.MoveTo(p.x, p.y, p.z);
            else
                m_lb.LineTo(p.x, p.y, p.z);
        }
    }
    void CurveRing(int dim)
    {
        // The end of the segment read last. An arc stores only its middle and end point, so its
        // start has to be carried over from here.
        Pos last = Position(dim);
        size_t segments = m_r.SignedCount(4);
        m_lb.MoveTo(last.x, last.y, last.z);
        for (size_t s = 0; s < segments; ++s) {
            int32_t kind = m_r.I32();
            if (kind == VgfSegmentType_CircularArc) {
                // Two separate statements because the bytes must be read in this order; as
                // arguments of one call, their order of evaluation would be unspecified.
                Pos mid = Position(dim);
                Pos end = Position(dim);
                Arc(last, mid, end);
                last = end;
            } else if (kind == VgfSegmentType_LineString) {
                size_t n = m_r.SignedCount(8 * vgf::Ordinates(dim));
                for (size_t i = 0; i < n; ++i) {
                    last = Position(dim);
                    m_lb.LineTo(last.x, last.y, last.z);
                }
            } else {
                m_r.Fail();
            }
        }
    }
    // The circular arc from a through b to c, as line pieces of at most 5
    // degrees; z follows the angle linearly. Collinear points give lines.
    void Arc(const Pos& a, const Pos& b, const Pos& c)
    {
        // Twice the cross product of the sides at a: 0 for collinear points, positive when a, b, c
        // turn counter-clockwise. It is also the divisor of the centre below.
        double d = 2.0 * (a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y));
        double scale = std::max(
            {std::fabs(a.x), std::fabs(a.y), std::fabs(b.x), std::fabs(b.y), std::fabs(c.x), std::fabs(c.y), 1.0});
        // The cross product grows with the square of the ordinates, so the tolerance does too; a
        // fixed one would judge the same arc differently far from the origin.
        if (!std::isfinite(d) || std::fabs(d) <= 1e-12 * scale * scale) {
            m_lb.LineTo(b.x, b.y, b.z);
            m_lb.LineTo(c.x, c.y, c.z);
            return;
        }
        double a2 = a.x * a.x + a.y * a.y, b2 = b.x * b.x + b.y * b.y, c2 = c.x * c.x + c.y * c.y;
        // Centre of the circle through the three points. For (1,0), (0,1), (-1,0), d is 4 and both
        // numerators are 0, so the centre is the origin and the radius 1.
        double ux = (a2 * (b.y - c.y) + b2 * (c.y - a.y) + c2 * (a.y - b.y)) / d;
        double uy = (a2 * (c.x - b.x) + b2 * (a.x - c.x) + c2 * (b.x - a.x)) / d;
        double r = std::hypot(a.x - ux, a.y - uy);
        if (!std::isfinite(ux) || !std::isfinite(uy) || !std::isfinite(r)) {
            // The centre is out of range (huge ordinates): no step count can
            // be taken from the angles; straight pieces as for collinear points.
            m_lb.LineTo(b.x, b.y, b.z);
            m_lb.LineTo(c.x, c.y, c.z);
            return;
        }
        double t0 = std::atan2(a.y - uy, a.x - ux);
        double t1 = std::atan2(b.y - uy, b.x - ux);
        double t2 = std::atan2(c.y - uy, c.x - ux);
        // d > 0: a, b, c run counter-clockwise.
        auto ccw = [](double from, double to) {
            // The angles come from atan2 and jump at 180 degrees; adding full turns undoes that.
            // From 170 to -170 degrees the difference is -340, which becomes 20.
            double s = to - from;
            while (s < 0)
                s += 2 * kPi;
            return s;
        };
        double sweepMid = ccw(t0, t1), sweep = ccw(t0, t2);
        // Clockwise arcs measure the way back from c to a and negate it: from 10 to -10 degrees
        // the sweep is -20, not 340.
        if (d < 0) {
            sweepMid = -ccw(t1, t0);
            sweep = -ccw(t2, t0);
        }
        (void)sweepMid;
        // A sweep of 12 degrees gives ceil(2.4) = 3 pieces. At least 2 keep a very short arc from
        // collapsing into its chord.
        int n = std::max(2, static_cast<int>(std::ceil(std::fabs(sweep) / (kPi / 36.0))));
        // Starts at 1 because a is already in the buffer as the last point. Point b only fixes the
        // centre and the direction and need not become a vertex itself.
        for (int i = 1; i < n; ++i) {
            double f = static_cast<double>(i) / n;
            double t = t0 + sweep * f;
            m_lb.LineTo(ux + r * std::cos(t), uy + r * std::sin(t), a.z + (c.z - a.z) * f);
        }
        // The stored end point is used instead of one computed from the angle, so that rounding
        // opens no gap to the next segment and closed rings stay exactly closed.
        m_lb.LineTo(c.x, c.y, c.z);
    }

    LineBuffer& m_lb;
    VgfReader& m_r;
    std::function<void(const PartMark&)> m_rollBack;
    int m_keep;
};

class VgfWriter : public vgf::ByteWriter {
public:
    explicit VgfWriter(bool z) : m_z(z) {}
    // Must agree with what Point writes, since a reader takes the number of ordinates per position
    // from this value. Measures are not written.
    void Dim() { I32(m_z ? Dimensionality_Z : Dimensionality_XY); }
    void Point(const LineBuffer& lb, int i)
    {
        F64(lb.x_coord(i));
        F64(lb.y_coord(i));
        if (m_z)
            F64(lb.z_coord(i));
    }
    void Contour(const LineBuffer& lb, int c)
    {
        I32(lb.cntr_size(c));
        for (int i = lb.contour_start_point(c); i <= lb.contour_end_point(c); ++i)
            Point(lb, i);
    }

private:
    bool m_z;
};

} // namespace

LineBuffer::LineBuffer(int capacity, int dimensionality, bool ignoreZ)
{
    if (capacity > 0) {
        // Each point takes three doubles, also without z.
        m_pts.reserve(3 * static_cast<size_t>(capacity));
        m_types.reserve(capacity);
    }
    Reset(dimensionality, ignoreZ);
}

LineBuffer::~LineBuffer() = default;

void LineBuffer::Reset(int dimensionality, bool ignoreZ)
{
    m_pts.clear();
    m_types.clear();
    m_cntrStart.clear();
    m_cntrSize.clear();
    m_geomCntrs.clear();
    m_bounds = RS_Bounds();
    m_geomType = GeometryType_None;
    m_dimensionality = dimensionality;
    m_ignoreZ = ignoreZ;
    // Z counts only if the dimensionality has it and the buffer was not told to ignore it;
    // ComputeBounds, contour_closed and ToVgf go by this flag.
    m_hasZ = (dimensionality & Dimensionality_Z) != 0 && !ignoreZ;
}

// The only place that adds points: three ordinates and one type each, which keeps m_pts three
// times as long as m_types. The callers keep the contour counts.
void LineBuffer::AddPoint(double x, double y, double z, unsigned char type)
{
    m_pts.push_back(x);
    m_pts.push_back(y);
    m_pts.push_back(z);
    m_types.push_back(type);
}

void LineBuffer::MoveTo(double x, double y, double z)
{
    // Lets a caller draw without calling NewGeometry first.
    if (m_geomCntrs.empty())
        m_geomCntrs.push_back(0);
    // Taken before the point is added, so that it is the index of that point.
    m_cntrStart.push_back(point_count());
    m_cntrSize.push_back(1);
    ++m_geomCntrs.back();
    AddPoint(x, y, z, stMoveTo);
}

void LineBuffer::LineTo(double x, double y, double z)
{
    // Without an open contour in the current geometry, the point starts one; otherwise it would
    // lengthen the last contour of the geometry before.
    if (m_geomCntrs.empty() || m_geomCntrs.back() == 0) {
        MoveTo(x, y, z);
        return;
    }
    ++m_cntrSize.back();
    AddPoint(x, y, z, stLineTo);
}

void LineBuffer::Close()
{
    if (m_cntrStart.empty())
        return;
    int c = cntr_count() - 1;
    // A contour that already ends at its start, or has a single point, stays as it is, so closing
    // twice adds nothing.
    if (m_cntrSize[c] >= 2 && !contour_closed(c)) {
        int f = m_cntrStart[c];
        LineTo(x_coord(f), y_coord(f), z_coord(f));
    }
}

void LineBuffer::NewGeometry()
{
    // An empty last geometry is reused, so only the last entry can ever be empty. Load and Clip
    // rely on this: parts that yield nothing leave no gaps in the list.
    if (m_geomCntrs.empty() || m_geomCntrs.back() != 0)
        m_geomCntrs.push_back(0);
}

bool LineBuffer::contour_closed(int c) const
{
    int f = m_cntrStart[c], l = contour_end_point(c);
    // Compares exactly, without a tolerance; z takes part only if the buffer has it.
    return x_coord(f) == x_coord(l) && y_coord(f) == y_coord(l) && (!m_hasZ || z_coord(f) == z_coord(l));
}

void LineBuffer::ComputeBounds(RS_Bounds& b) const
{
    // Widens the box it is given and does not clear it first, so the caller passes a fresh one or
    // gathers several buffers in one. An empty buffer leaves it unchanged.
    for (int i = 0; i < point_count(); ++i) {
        double x = x_coord(i), y = y_coord(i);
        b.minx = std::min(b.minx, x);
        b.maxx = std::max(b.maxx, x);
        b.miny = std::min(b.miny, y);
        b.maxy = std::max(b.maxy, y);
        if (m_hasZ) {
            b.minz = std::min(b.minz, z_coord(i));
            b.maxz = std::max(b.maxz, z_coord(i));
        }
    }
}

bool LineBuffer::LoadFromVgf(const unsigned char* data, int length)
{
    int leftOut = 0;
    // A mixed collection is kept whole here and typed as a collection; LoadCollectionFromVgf
    // reduces it to the parts of one dimension.
    return Load(data, length, false, leftOut);
}

bool LineBuffer::LoadCollectionFromVgf(const unsigned char* data, int length, int& leftOut)
{
    return Load(data, length, true, leftOut);
}

bool LineBuffer::Load(const unsigned char* data, int length, bool collection, int& leftOut)
{
    leftOut = 0;
    // Drops the old content even if the new bytes turn out unusable, so a failed load leaves an
    // empty buffer. The ignoreZ setting survives.
    Reset(m_dimensionality, m_ignoreZ);
    if (!data || length <= 0)
        return false;
    VgfReader reader(data, static_cast<size_t>(length));
    VgfLoader loader(*this, reader);
    try {
        loader.Geometry(0);
    } catch (const VgfRefused&) {
        Reset(m_dimensionality, m_ignoreZ);
        return false;
    }
    // Arcs are lines by now, so the type of the bytes is replaced by its straight counterpart.
    m_geomType = vgf::StraightType(loader.topType);
    if (collection && loader.topType == VexaGeometryType_MultiGeometry) {
        // The collection's parts of its highest dimension: read again
        // without the others when it holds others.
        const int keep = loader.dimensions & 4 ? 2 : loader.dimensions & 2 ? 1 : 0;
        // The mask covers the bits below the kept dimension. A polygon with points gives 4 | 1 =
        // 5, keep 2 and mask 3; 5 & 3 is not 0, so a second read follows. Polygons alone give 4 &
        // 3 = 0 and need none. Two reads are needed because the highest dimension is known only at
        // the end of the first.
        if (loader.dimensions & ((1 << keep) - 1)) {
            Reset(m_dimensionality, m_ignoreZ);
            VgfReader again(data, static_cast<size_t>(length));
            VgfLoader second(
                *this, again,
                [this](const PartMark& mark) {
                    // Parts only append, so cutting every array back to its marked length undoes
                    // one completely.
                    m_pts.resize(3 * static_cast<size_t>(mark.points));
                    m_types.resize(static_cast<size_t>(mark.points));
                    m_cntrStart.resize(static_cast<size_t>(mark.contours));
                    m_cntrSize.resize(static_cast<size_t>(mark.contours));
                    m_geomCntrs.resize(static_cast<size_t>(mark.geoms));
                    // Restores the count of an entry that the dropped part had reused; with no
                    // entry left there is no last element to touch.
                    if (mark.geoms > 0)
                        m_geomCntrs.back() = mark.lastGeomContours;
                },
                keep);
            second.Geometry(0); // read once already
            leftOut = second.leftOut;
        }
        // A part without contours (an empty one) leaves no geometry of its
        // own.
        if (!m_geomCntrs.empty() && m_geomCntrs.back() == 0)
            m_geomCntrs.pop_back();
        const bool one = geom_count() == 1;
        // The type is chosen from what is left: one polygon gives Polygon, two give MultiPolygon.
        // A single geometry with several lines is still MultiLineString.
        m_geomType = keep == 2   ? (one ? GeometryType_Polygon : GeometryType_MultiPolygon)
                     : keep == 1 ? (one && cntr_count() == 1 ? GeometryType_LineString : GeometryType_MultiLineString)
                                 : (one ? GeometryType_Point : GeometryType_MultiPoint);
    }
    // The first part decides for the whole buffer, and bytes without any part count as XY.
    int dim = loader.firstDim < 0 ? Dimensionality_XY : loader.firstDim;
    m_dimensionality = dim & Dimensionality_Z;
    m_hasZ = (dim & Dimensionality_Z) != 0 && !m_ignoreZ;
    // Clears heights that were read but do not count, because z is ignored or only later parts had
    // it; code that copies all three ordinates then finds 0.
    if (!m_hasZ)
        for (int i = 0; i < point_count(); ++i)
            m_pts[3 * i + 2] = 0.0;
    ComputeBounds(m_bounds);
    return true;
}

void LineBuffer::ToVgf(RS_OutputStream* os) const
{
    if (!os)
        return;
    VgfWriter w(m_hasZ);
    // Room for every number and count at once: a type, a dimensionality and
    // a count per part and contour at most, the positions' ordinates.
    w.bytes.reserve(16 + 8 * (3 * static_cast<size_t>(point_count())) +
                    12 * (static_cast<size_t>(cntr_count()) + static_cast<size_t>(geom_count())));
    // The type a geometry of unknown or mixed type is written as.
    auto inferred = [this](int g, int firstCntr) {
        // One contour of one point is a point. Contours that are all closed and have at least 4
        // points, the size of a closed triangle, make a polygon; anything else is written as
        // lines.
        int n = m_geomCntrs[g];
        if (n == 1 && m_cntrSize[firstCntr] == 1)
            return int(GeometryType_Point);
        for (int c = firstCntr; c < firstCntr + n; ++c)
            if (m_cntrSize[c] < 4 || !contour_closed(c))
                return int(GeometryType_MultiLineString);
        return int(GeometryType_Polygon);
    };
    auto writeGeometry = [&](int type, int g, int firstCntr) {
        int n = m_geomCntrs[g];
        if (type == GeometryType_Point) {
            w.I32(GeometryType_Point);
            w.Dim();
            w.Point(*this, m_cntrStart[firstCntr]);
        } else if (type == GeometryType_Polygon) {
            w.I32(GeometryType_Polygon);
            w.Dim();
            w.I32(n);
            for (int c = firstCntr; c < firstCntr + n; ++c)
                w.Contour(*this, c);
        } else if (n == 1) {
            // The guess above answers MultiLineString even for one line; it is narrowed to a
            // single LineString here.
            w.I32(GeometryType_LineString);
            w.Dim();
            w.Contour(*this, firstCntr);
        } else {
            w.I32(GeometryType_MultiLineString);
            w.I32(n);
            for (int c = firstCntr; c < firstCntr + n; ++c) {
                w.I32(GeometryType_LineString);
                w.Dim();
                w.Contour(*this, c);
            }
        }
    };

    int geoms = geom_count();
    int type = vgf::StraightType(m_geomType);
    // Without a known type, an empty buffer writes nothing at all, while one with a known type
    // still writes an empty geometry. One geometry gets its guessed type, several become a
    // collection.
    if (type < GeometryType_Point || type > GeometryType_MultiGeometry) {
        if (geoms == 0)
            return;
        type = geoms == 1 ? inferred(0, 0) : int(GeometryType_MultiGeometry);
    }

    switch (type) {
    case GeometryType_Point:
    case GeometryType_MultiPoint:
        // A buffer typed Point but holding none or several points is written as MultiPoint, so
        // that no point is lost and the count is right.
        if (type == GeometryType_Point && point_count() == 1) {
            w.I32(GeometryType_Point);
            w.Dim();
            w.Point(*this, 0);
        } else {
            w.I32(GeometryType_MultiPoint);
            w.I32(point_count());
            for (int i = 0; i < point_count(); ++i) {
                w.I32(GeometryType_Point);
                w.Dim();
                w.Point(*this, i);
            }
        }
        break;
    case GeometryType_LineString:
    case GeometryType_MultiLineString:
        if (type == GeometryType_LineString && cntr_count() == 1) {
            w.I32(GeometryType_LineString);
            w.Dim();
            w.Contour(*this, 0);
        } else {
            w.I32(GeometryType_MultiLineString);
            w.I32(cntr_count());
            for (int c = 0; c < cntr_count(); ++c) {
                w.I32(GeometryType_LineString);
                w.Dim();
                w.Contour(*this, c);
            }
        }
        break;
    case GeometryType_Polygon:
    case GeometryType_MultiPolygon: {
        // A buffer typed Polygon with several geometries becomes a MultiPolygon; in one polygon,
        // the outer rings of the others would read as holes.
        if (type == GeometryType_Polygon && geoms <= 1) {
            w.I32(GeometryType_Polygon);
            w.Dim();
            w.I32(cntr_count());
            for (int c = 0; c < cntr_count(); ++c)
                w.Contour(*this, c);
        } else {
            w.I32(GeometryType_MultiPolygon);
            w.I32(geoms);
            // Index of the geometry's first contour. With contour counts 2 and 1, the second
            // geometry starts at contour 2.
            int first = 0;
            for (int g = 0; g < geoms; ++g) {
                writeGeometry(GeometryType_Polygon, g, first);
                first += m_geomCntrs[g];
            }
        }
        break;
    }
    default: {
        w.I32(GeometryType_MultiGeometry);
        w.I32(geoms);
        int first = 0;
        for (int g = 0; g < geoms; ++g) {
            // The number of parts is already written, so an empty geometry must still appear, here
            // as lines with a count of 0.
            if (m_geomCntrs[g] == 0) {
                w.I32(GeometryType_MultiLineString);
                w.I32(0);
            } else {
                writeGeometry(inferred(g, first), g, first);
            }
            first += m_geomCntrs[g];
        }
        break;
    }
    }
    os->write(w.bytes.data(), w.bytes.size());
}

// Sums triangles fanned out from the first point; positive for counter-clockwise rings. The square
// (0,0), (10,0), (10,10), (0,10) adds 100 twice and gives 100. The ring may be closed or open,
// since a repeated first point adds 0.
double LineBuffer::PolygonSignedArea(int contour) const
{
    int f = m_cntrStart[contour], n = m_cntrSize[contour];
    if (n < 3)
        return 0.0;
    // Relative to the first point, for precision far from the origin.
    double x0 = x_coord(f), y0 = y_coord(f), sum = 0.0;
    for (int i = 1; i + 1 < n; ++i) {
        double ax = x_coord(f + i) - x0, ay = y_coord(f + i) - y0;
        double bx = x_coord(f + i + 1) - x0, by = y_coord(f + i + 1) - y0;
        sum += ax * by - bx * ay;
    }
    return 0.5 * sum;
}

// Measured in x and y only, z is left out. An open contour is not closed for it, and a single
// point gives 0.
double LineBuffer::PolylineLength(int contour) const
{
    int f = m_cntrStart[contour], n = m_cntrSize[contour];
    double len = 0.0;
    for (int i = 1; i < n; ++i)
        len += std::hypot(x_coord(f + i) - x_coord(f + i - 1), y_coord(f + i) - y_coord(f + i - 1));
    return len;
}

// Counts the edges of all contours that lie to the right of the point; an odd number means inside.
// Holes need no special direction, because a point in a hole crosses the outer ring and the hole.
bool LineBuffer::PointInPolygon(double x, double y) const
{
    bool inside = false;
    for (int c = 0; c < cntr_count(); ++c) {
        int f = m_cntrStart[c], n = m_cntrSize[c];
        if (n < 2)
            continue;
        for (int i = 0; i < n; ++i) {
            // The modulus joins the last point to the first, so open rings work too; in closed
            // ones this edge has no height and is skipped.
            int a = f + i, b = f + (i + 1) % n;
            double x0 = x_coord(a), y0 = y_coord(a), x1 = x_coord(b), y1 = y_coord(b);
            if (y0 > y1) {
                std::swap(x0, x1);
                std::swap(y0, y1);
            }
            // Open at the lower end and closed at the upper one, so a vertex shared by two edges
            // is not counted twice and horizontal edges never count. The product compares without
            // dividing: in a square from 0 to 10, the point (5,5) counts the right side at x = 10
            // but not the left one at 0.
            if (y0 < y && y <= y1 && (x0 - x1) * (y1 - y) >= (y0 - y1) * (x1 - x))
                inside = !inside;
        }
    }
    return inside;
}

// Gives a representative point by the kind of geometry: the centre of area, the middle of the
// longest line, or else the mean of all points. The slope is an angle in radians and 0 except for
// lines. An empty buffer returns false and leaves the outputs untouched; each output may be null.
bool LineBuffer::Centroid(GeomOperationType type, double* x, double* y, double* slope) const
{
    int n = point_count();
    if (n == 0)
        return false;
    double cx = 0.0, cy = 0.0;
    for (int i = 0; i < n; ++i) {
        cx += x_coord(i);
        cy += y_coord(i);
    }
    cx /= n;
    cy /= n;
    double s = 0.0;
    if (type == GeomOperationType_Area) {
        double area = 0.0, ax = 0.0, ay = 0.0;
        for (int c = 0; c < cntr_count(); ++c) {
            int f = m_cntrStart[c], m = m_cntrSize[c];
            for (int i = 0; i < m; ++i) {
                // Taken relative to the mean, which keeps the products small and precise far from
                // the origin. Rings running the other way have negative cross products and so are
                // subtracted.
                double x0 = x_coord(f + i) - cx, y0 = y_coord(f + i) - cy;
                double x1 = x_coord(f + (i + 1) % m) - cx, y1 = y_coord(f + (i + 1) % m) - cy;
                double cross = x0 * y1 - x1 * y0;
                area += cross;
                ax += (x0 + x1) * cross;
                ay += (y0 + y1) * cross;
            }
        }
        // The sum is twice the area, hence 3 and not 6 in the divisor. Without area, as for a flat
        // ring, the mean stays the answer.
        if (area != 0.0 && std::isfinite(area)) {
            cx += ax / (3.0 * area);
            cy += ay / (3.0 * area);
        }
    } else if (type == GeomOperationType_Line) {
        int best = -1;
        // Starts below 0 so that a contour of length 0 can still be chosen. Of equally long ones
        // the first wins.
        double bestLen = -1.0;
        for (int c = 0; c < cntr_count(); ++c) {
            double len = PolylineLength(c);
            if (len > bestLen) {
                bestLen = len;
                best = c;
            }
        }
        int f = m_cntrStart[best], m = m_cntrSize[best];
        cx = x_coord(f);
        cy = y_coord(f);
        double half = 0.5 * bestLen, run = 0.0;
        for (int i = 1; i < m; ++i) {
            double dx = x_coord(f + i) - x_coord(f + i - 1), dy = y_coord(f + i) - y_coord(f + i - 1);
            double seg = std::hypot(dx, dy);
            // Finds the piece that holds the half length; pieces of length 0 are passed over, as
            // they cannot be divided by. For (0,0), (4,0), (4,6) half is 5: the first piece ends
            // at 4, the second gives t = 1/6 and the point (4,1).
            if (seg > 0.0 && run + seg >= half) {
                double t = (half - run) / seg;
                cx = x_coord(f + i - 1) + dx * t;
                cy = y_coord(f + i - 1) + dy * t;
                s = std::atan2(dy, dx);
                break;
            }
            run += seg;
        }
    }
    if (x)
        *x = cx;
    if (y)
        *y = cy;
    if (slope)
        *slope = s;
    return true;
}

namespace {

struct P3 {
    double x, y, z;
};

// One Sutherland-Hodgman pass of a closed ring against one side.
template <class Inside, class Cut>
std::vector<P3> ClipSide(const std::vector<P3>& in, Inside inside, Cut cut)
{
    std::vector<P3> out;
    size_t n = in.size();
    for (size_t i = 0; i < n; ++i) {
        const P3& cur = in[i];
        // The point before the first is the last one, so the ring must come without a repeated
        // closing point.
        const P3& prev = in[(i + n - 1) % n];
        bool ci = inside(cur), pi = inside(prev);
        if (ci) {
            // A cut is asked for only between a point inside and one outside. They differ in the
            // tested ordinate, so the divisions in ClipRing never meet 0.
            if (!pi)
                out.push_back(cut(prev, cur));
            out.push_back(cur);
        } else if (pi) {
            out.push_back(cut(prev, cur));
        }
    }
    return out;
}

P3 Lerp(const P3& a, const P3& b, double t)
{
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

// Cuts at the four sides in turn, each pass working on the result of the one before. An edge from
// (-5,0) to (5,10) at minx 0 gives t = 0.5 and the point (0,5), with z interpolated alike. A
// concave ring that falls apart stays one ring, its pieces joined along the border.
std::vector<P3> ClipRing(std::vector<P3> ring, const RS_Bounds& b)
{
    ring = ClipSide(
        ring, [&](const P3& p) { return p.x >= b.minx; },
        [&](const P3& p, const P3& q) { return Lerp(p, q, (b.minx - p.x) / (q.x - p.x)); });
    ring = ClipSide(
        ring, [&](const P3& p) { return p.x <= b.maxx; },
        [&](const P3& p, const P3& q) { return Lerp(p, q, (b.maxx - p.x) / (q.x - p.x)); });
    ring = ClipSide(
        ring, [&](const P3& p) { return p.y >= b.miny; },
        [&](const P3& p, const P3& q) { return Lerp(p, q, (b.miny - p.y) / (q.y - p.y)); });
    ring = ClipSide(
        ring, [&](const P3& p) { return p.y <= b.maxy; },
        [&](const P3& p, const P3& q) { return Lerp(p, q, (b.maxy - p.y) / (q.y - p.y)); });
    return ring;
}

} // namespace

LineBuffer* LineBuffer::Clip(const RS_Bounds& b, GeomOperationType op, LineBufferPool* pool)
{
    // Computed anew from the points, because m_bounds does not follow MoveTo and LineTo.
    RS_Bounds mine;
    ComputeBounds(mine);
    if (!mine.IsValid())
        return nullptr;
    // Nothing to cut, so the buffer itself is returned and not a copy. A caller has to compare the
    // result with this buffer before releasing it; null means that nothing lies inside.
    if (mine.minx >= b.minx && mine.maxx <= b.maxx && mine.miny >= b.miny && mine.maxy <= b.maxy)
        return this;
    if (mine.maxx < b.minx || mine.minx > b.maxx || mine.maxy < b.miny || mine.miny > b.maxy)
        return nullptr;

    LineBuffer* out = LineBufferPool::NewLineBuffer(pool, point_count(), m_dimensionality, m_ignoreZ);
    out->SetGeometryType(m_geomType);
    int first = 0;
    for (int g = 0; g < geom_count(); ++g) {
        // If every contour of a geometry is clipped away, the next call reuses its empty entry.
        out->NewGeometry();
        for (int c = first; c < first + m_geomCntrs[g]; ++c) {
            int f = m_cntrStart[c], n = m_cntrSize[c];
            std::vector<P3> ring;
            for (int i = 0; i < n; ++i)
                ring.push_back({x_coord(f + i), y_coord(f + i), z_coord(f + i)});
            if (op == GeomOperationType_AreaClip) {
                // ClipSide closes the ring by itself; the repeated point is removed here and put
                // back by Close after the cut.
                if (n > 1 && ring.front().x == ring.back().x && ring.front().y == ring.back().y)
                    ring.pop_back();
                if (ring.size() < 3)
                    continue;
                ring = ClipRing(std::move(ring), b);
                if (ring.size() < 3)
                    continue;
                out->MoveTo(ring[0].x, ring[0].y, ring[0].z);
                for (size_t i = 1; i < ring.size(); ++i)
                    out->LineTo(ring[i].x, ring[i].y, ring[i].z);
                out->Close();
            } else {
                // Polylines: keep the inside parts of each segment.
                bool penDown = false;
                // Starts at the second point, so a contour of one point yields nothing.
                for (int i = 1; i < n; ++i) {
                    P3 s = ring[i - 1], e = ring[i];
                    double t0 = 0.0, t1 = 1.0;
                    double dx = e.x - s.x, dy = e.y - s.y;
                    // Narrows the part t0 to t1 of the segment against one side: p < 0 enters and
                    // raises t0, p > 0 leaves and lowers t1, and p = 0 runs parallel and depends
                    // on q alone. From (-5,5) to (15,5) in a box from 0 to 10, t0 becomes 0.25 and
                    // t1 0.75, which gives (0,5) to (10,5).
                    auto edge = [&](double p, double q) {
                        if (p == 0.0)
                            return q >= 0.0;
                        double t = q / p;
                        if (p < 0.0) {
                            if (t > t1)
                                return false;
                            t0 = std::max(t0, t);
                        } else {
                            if (t < t0)
                                return false;
                            t1 = std::min(t1, t);
                        }
                        return true;
                    };
                    bool keep = edge(-dx, s.x - b.minx) && edge(dx, b.maxx - s.x) && edge(-dy, s.y - b.miny) &&
                                edge(dy, b.maxy - s.y) && t0 <= t1;
                    if (!keep) {
                        penDown = false;
                        continue;
                    }
                    P3 a = Lerp(s, e, t0), z = Lerp(s, e, t1);
                    // A new contour starts when the segment before did not end inside or this one
                    // enters from outside, so a line that leaves and returns becomes several
                    // contours.
                    if (!penDown || t0 > 0.0)
                        out->MoveTo(a.x, a.y, a.z);
                    out->LineTo(z.x, z.y, z.z);
                    penDown = t1 >= 1.0;
                }
            }
        }
        first += m_geomCntrs[g];
    }
    // The bounds may overlap although no point is left, as with a line passing a corner; the new
    // buffer then goes back to the pool and the caller gets null.
    if (out->point_count() == 0) {
        LineBufferPool::FreeLineBuffer(pool, out);
        return nullptr;
    }
    out->ComputeBounds(out->bounds());
    return out;
}

} // namespace tezora
