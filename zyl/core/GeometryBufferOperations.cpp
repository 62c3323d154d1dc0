// The geometric operations of GeometryBuffer.
#include "GeometryBuffer.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

#include "LineBufferPool.h"
#include "RS_BufferOutputStream.h"
#include "TzByteReader.h"
#include "TzException.h"
#include "TzGeometry.h"
#include "TzMimeType.h"
#include "TzVgfReaderWriter.h"

using tezora::LineBuffer;
using tezora::Ptr;
using tezora::TzGeometry;
using tezora::TzVgfReaderWriter;

namespace zyl {

namespace {

// At most one engine difference at a time in the process.
std::mutex g_differenceLock;

// Converts by way of bytes: the buffer is written as VGF into a memory stream, and rw parses them
// into an engine geometry. Gives null when no byte reader can be made. The stream and the reader
// both stay alive until Read has returned.
Ptr<TzGeometry> ToEngine(const LineBuffer& lb, TzVgfReaderWriter* rw)
{
    tezora::RS_BufferOutputStream os(32);
    lb.ToVgf(&os);
    Ptr<tezora::TzByteReader> reader(tezora::TzByteReader::Create(os.data(), os.length(), tezora::TzMimeType::Vgf));
    if (!reader)
        return Ptr<TzGeometry>();
    return Ptr<TzGeometry>(rw->Read(reader.p()));
}

// The way back from ToEngine, through the same byte format. The target is reset only once the
// writer has delivered bytes, so an early failure leaves it as it was. The reset makes it an XY
// buffer, so results that come through here are 2D even when the input had heights.
bool FromEngine(LineBuffer& target, TzGeometry* g, TzVgfReaderWriter* rw)
{
    Ptr<tezora::TzByteReader> reader(rw->Write(g));
    if (!reader)
        return false;
    std::vector<unsigned char> bytes(reader->GetLength());
    reader->Read(bytes.data(), bytes.size());
    target.Reset(VexaDimensionality_XY, true);
    return target.LoadFromVgf(bytes.data(), static_cast<int>(bytes.size()));
}

struct P3 {
    double x, y, z;
};

// A point of the buffer; a buffer without z (2D) counts its z as 0, whatever
// its storage holds there (a position read without one is NaN).
P3 At(const LineBuffer& lb, int i)
{
    return {lb.x_coord(i), lb.y_coord(i), lb.hasZ() ? lb.z_coord(i) : 0.0};
}
// Exact comparison, with no tolerance: points that differ in the last bit count as different, and
// a NaN coordinate makes the result false.
bool Same(const P3& a, const P3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// Squared 3D distance of p to the segment a-b.
double SegmentDistance2(const P3& p, const P3& a, const P3& b)
{
    double bx = b.x - a.x, by = b.y - a.y, bz = b.z - a.z;
    double px = p.x - a.x, py = p.y - a.y, pz = p.z - a.z;
    // A segment of zero length is a point. This test must come first, because the division at the
    // end needs a length above zero.
    if (bx == 0 && by == 0 && bz == 0)
        return px * px + py * py + pz * pz;
    if (bx * px + by * py + bz * pz < 0)
        return px * px + py * py + pz * pz;
    double qx = p.x - b.x, qy = p.y - b.y, qz = p.z - b.z;
    if (bx * qx + by * qy + bz * qz > 0)
        return qx * qx + qy * qy + qz * qz;
    // Here p projects onto the segment itself, so the distance is |cross| / |b - a|, squared to
    // avoid a root. With a = (0,0,0), b = (10,0,0), p = (3,4,0) the cross product is (0,0,-40),
    // and 1600 / 100 = 16 = 4².
    double cx = py * bz - pz * by, cy = pz * bx - px * bz, cz = px * by - py * bx;
    return (cx * cx + cy * cy + cz * cz) / (bx * bx + by * by + bz * bz);
}

} // namespace

// Reverses the contour in place by swapping points from both ends inward. Only coordinates move;
// the point types stay in their slots, so the leading move remains first. A ring A B C A becomes A
// C B A and is still closed.
void GeometryBuffer::InvertWinding(int contour)
{
    int i = contour_start_point(contour), j = contour_end_point(contour);
    double* p = points();
    while (i < j) {
        // Storage holds three doubles per point, and z has to travel with its x and y.
        for (int k = 0; k < 3; ++k)
            std::swap(p[3 * i + k], p[3 * j + k]);
        ++i;
        --j;
    }
}

// The first contour of a geometry is taken as its outer ring and the rest as holes. Other geometry
// types are left alone. c counts contours across the whole buffer, while k restarts at 0 for each
// geometry, so both must advance together.
void GeometryBuffer::OrientPolygons(bool positiveOuter)
{
    if (geom_type() != VexaGeometryType_Polygon && geom_type() != VexaGeometryType_MultiPolygon)
        return;
    int c = 0;
    for (int g = 0; g < geom_count(); ++g) {
        for (int k = 0; k < geom_size(g); ++k, ++c) {
            double area = PolygonSignedArea(c);
            // With positiveOuter, an outer ring of area -12 is inverted and so is a hole of area
            // +3. Without it the signs swap roles. An outer ring of area 0 is kept either way,
            // while a hole of area 0 is reversed, which leaves its area 0.
            bool invert = positiveOuter ? (k == 0 ? !(area >= 0) : area >= 0) : (k == 0 ? area > 0 : area <= 0);
            if (invert)
                InvertWinding(c);
        }
    }
}

// Clips each line segment on its own in parameter space (t from 0 at s to 1 at e) and joins
// neighbouring results while the line stays inside. Heights are interpolated with the same t.
// Returns whether any segment was written; the geometry type of target is set in either case.
bool GeometryBuffer::ClipPolyline(LineBuffer& target, const BBox<2, double>& box) const
{
    // The box is widened by a tiny share of its extent so that points lying on its edge survive
    // rounding. The min and max below also accept a box whose corners are swapped.
    double mx = (box.max.x - box.min.x) * 1e-12, my = (box.max.y - box.min.y) * 1e-12;
    double lo[2] = {std::min(box.min.x - mx, box.max.x + mx), std::min(box.min.y - my, box.max.y + my)};
    double hi[2] = {std::max(box.min.x - mx, box.max.x + mx), std::max(box.min.y - my, box.max.y + my)};
    bool penDown = false, multi = false, wrote = false;
    for (int i = 1; i < point_count(); ++i) {
        unsigned char type = point_type(i);
        if (type == stMoveTo) {
            penDown = false;
            continue;
        }
        if (type != stLineTo)
            continue;
        P3 s = At(*this, i - 1), e = At(*this, i);
        double S[2] = {s.x, s.y}, E[2] = {e.x, e.y};
        double t0 = 0.0, t1 = 1.0;
        bool reject = false;
        for (int a = 0; a < 2 && !reject; ++a) {
            double D = E[a] - S[a];
            if (std::fabs(D) >= 1e-5) {
                // Parameters at which the segment crosses the two box sides on this axis. From x =
                // 0 to 10 against a box from 2 to 6, tA is about 0.2 and tB about 0.6, so t0 rises
                // to 0.2 and t1 falls to 0.6. For a negative D the line enters at hi, so the roles
                // of tA and tB are exchanged.
                double tA = (lo[a] - S[a]) / D, tB = (hi[a] - S[a]) / D;
                if (D > 0) {
                    if (tA > t1)
                        reject = true;
                    else {
                        t0 = std::max(t0, tA);
                        if (tB < t0)
                            reject = true;
                        else
                            t1 = std::min(t1, tB);
                    }
                } else {
                    if (tA < t0)
                        reject = true;
                    else {
                        t1 = std::min(t1, tA);
                        if (tB > t1)
                            reject = true;
                        else
                            t0 = std::max(t0, tB);
                    }
                }
            } else if (S[a] < lo[a] || S[a] > hi[a]) {
                // The segment hardly moves along this axis, so dividing by D is avoided: it is
                // either within the slab over its whole length or rejected.
                reject = true;
            }
        }
        if (reject) {
            penDown = false;
            continue;
        }
        P3 start = s, end = e;
        // Both cut points are computed from the untouched s and e, because t0 and t1 refer to the
        // full segment.
        if (t1 != 1.0)
            end = {s.x + (e.x - s.x) * t1, s.y + (e.y - s.y) * t1, s.z + (e.z - s.z) * t1};
        if (t0 != 0.0)
            start = {s.x + (e.x - s.x) * t0, s.y + (e.y - s.y) * t0, s.z + (e.z - s.z) * t0};
        if (!penDown) {
            // Points already in target count too: appending to a buffer that has points makes the
            // result a multi line.
            if (target.point_count() > 0)
                multi = true;
            target.MoveTo(start.x, start.y, start.z);
        }
        target.LineTo(end.x, end.y, end.z);
        wrote = true;
        // t1 is still exactly 1.0 only if the end point was not cut off, and then the next segment
        // continues this part. Otherwise the line has left the box and the next visible piece
        // starts with a move.
        penDown = t1 == 1.0;
    }
    target.SetGeometryType(multi ? VexaGeometryType_MultiLineString : VexaGeometryType_LineString);
    return wrote;
}

// The result may be the input object itself, when Clip hands back the same buffer; a caller that
// changes the result then changes its input as well. Gives null for a null geometry or when Clip
// returns nothing.
std::shared_ptr<GeometryBuffer> GeometryBuffer::ClipPoly(const std::shared_ptr<GeometryBuffer>& geometry,
                                                         const BBox<2, double>& box)
{
    if (!geometry)
        return nullptr;
    tezora::RS_Bounds bounds(box.min.x, box.min.y, 0.0, box.max.x, box.max.y, 0.0);
    LineBuffer* clipped = geometry->Clip(bounds, tezora::GeomOperationType_AreaClip, nullptr);
    if (!clipped)
        return nullptr;
    if (clipped == geometry.get())
        return geometry;
    auto result = std::make_shared<GeometryBuffer>(8, VexaDimensionality_Z, false);
    CopyLineBuffer(*result, *clipped);
    // The clipped buffer goes back to the pool only after its contours have been copied out.
    tezora::LineBufferPool::FreeLineBuffer(nullptr, clipped);
    return result;
}

// Rounds corners: each edge keeps its middle part, from A (share a along it) to B (share 1 - a),
// and a quadratic curve with the corner as control point links B to the A of the next edge. With a
// = 0.25, an edge from 0 to 8 keeps 2 to 6. Despite the name, open contours are handled as well
// and keep both end points.
void GeometryBuffer::SmoothPolygon(GeometryBuffer& target, const LineBuffer& source, double a, double tolerance)
{
    for (int c = 0; c < source.cntr_count(); ++c) {
        int f = source.contour_start_point(c), n = source.cntr_size(c);
        std::vector<P3> S, A, B;
        for (int i = f; i + 1 < f + n; ++i) {
            P3 s = At(source, i), e = At(source, i + 1);
            // Repeated points are dropped, as an edge without length would put A and B on the
            // corner itself.
            if (Same(s, e))
                continue;
            S.push_back(s);
            A.push_back({s.x + (e.x - s.x) * a, s.y + (e.y - s.y) * a, s.z + (e.z - s.z) * a});
            B.push_back({s.x + (e.x - s.x) * (1 - a), s.y + (e.y - s.y) * (1 - a), s.z + (e.z - s.z) * (1 - a)});
        }
        size_t m = S.size();
        if (m == 0)
            continue;
        bool closed = Same(At(source, f + n - 1), S[0]);
        if (closed) {
            // A closed ring starts on its first edge rather than at a corner, so that the last
            // curve, around S[0], can end exactly at this point.
            target.LineBuffer::MoveTo(A[0].x, A[0].y, A[0].z);
        } else {
            target.LineBuffer::MoveTo(S[0].x, S[0].y, S[0].z);
            target.LineBuffer::LineTo(A[0].x, A[0].y, A[0].z);
        }
        for (size_t k = 0; k + 1 < m; ++k) {
            target.LineBuffer::LineTo(B[k].x, B[k].y, B[k].z);
            target.QuadTo3D(S[k + 1].x, S[k + 1].y, S[k + 1].z, A[k + 1].x, A[k + 1].y, A[k + 1].z, tolerance);
        }
        if (closed) {
            target.LineBuffer::LineTo(B[m - 1].x, B[m - 1].y, B[m - 1].z);
            target.QuadTo3D(S[0].x, S[0].y, S[0].z, A[0].x, A[0].y, A[0].z, tolerance);
        } else {
            P3 last = At(source, f + n - 1);
            target.LineBuffer::LineTo(last.x, last.y, last.z);
        }
    }
}

// Moves every vertex by half of width, to the right of the direction of travel, and keeps its z.
// The target is reset before source is read, so they must be different buffers. Fewer than three
// points give an empty result.
void GeometryBuffer::OffsetPolygon(LineBuffer& target, const LineBuffer& source, double width)
{
    target.Reset(VexaDimensionality_XY, true);
    if (source.point_count() < 3)
        return;
    for (int c = 0; c < source.cntr_count(); ++c) {
        int f = source.contour_start_point(c), n = source.cntr_size(c);
        for (int k = 0; k < n; ++k) {
            P3 p = At(source, f + k);
            // The nearest neighbours that differ from p in x and y, walking
            // round the contour: repeated points (and the closing point) give
            // no direction and are passed over.
            int q = -1, nx = -1;
            for (int s = 1; s < n && q < 0; ++s) {
                P3 o = At(source, f + (k - s + n) % n);
                if (o.x != p.x || o.y != p.y)
                    q = f + (k - s + n) % n;
            }
            for (int s = 1; s < n && nx < 0; ++s) {
                P3 o = At(source, f + (k + s) % n);
                if (o.x != p.x || o.y != p.y)
                    nx = f + (k + s) % n;
            }
            double ox = 0.0, oy = 0.0;
            if (q >= 0 && nx >= 0) {
                double ux = source.x_coord(nx) - p.x, uy = source.y_coord(nx) - p.y;
                double vx = p.x - source.x_coord(q), vy = p.y - source.y_coord(q);
                double ul = std::hypot(ux, uy), vl = std::hypot(vx, vy);
                ux /= ul;
                uy /= ul;
                vx /= vl;
                vy /= vl;
                // The sum of the two unit directions is the mean direction at p, and turning it
                // clockwise gives the shift. Going (1,0) then (0,1) yields (0.707, -0.707), so
                // with width 2 the point (4,0) moves to about (4.707, -0.707). The closing point
                // finds the same neighbours as the first and receives the same shift.
                double sx = ux + vx, sy = uy + vy, sl = std::hypot(sx, sy);
                if (sl > 1e-12) {
                    ox = sy / sl;
                    oy = -sx / sl;
                } else {
                    // The path turns back on itself: shift along the normal of
                    // the incoming direction.
                    ox = vy;
                    oy = -vx;
                }
            }
            double x = p.x + ox * 0.5 * width, y = p.y + oy * 0.5 * width;
            if (k == 0)
                target.MoveTo(x, y, p.z);
            else
                target.LineTo(x, y, p.z);
        }
    }
}

bool GeometryBuffer::BufferGeometry(LineBuffer& target, const LineBuffer& source, double distance)
{
    // The engine refuses what it cannot buffer (no point, a line of one
    // point, a distance that is no number) by throwing: that is no buffer.
    try {
        Ptr<TzVgfReaderWriter> rw(new TzVgfReaderWriter());
        Ptr<TzGeometry> g = ToEngine(source, rw.p());
        if (!g)
            return false;
        Ptr<TzGeometry> result(g->Buffer(distance, nullptr));
        if (!result)
            return false;
        return FromEngine(target, result.p(), rw.p());
    } catch (tezora::TzException* e) {
        // The exception arrives as a pointer, and this handler has to release it.
        e->Release();
        return false;
    }
}

bool GeometryBuffer::SubtractGeometry(LineBuffer& target, const LineBuffer& a, const LineBuffer& b)
{
    Ptr<TzVgfReaderWriter> rw(new TzVgfReaderWriter());
    Ptr<TzGeometry> gb = ToEngine(b, rw.p());
    return SubtractGeometry(target, a, gb);
}

bool GeometryBuffer::SubtractGeometry(LineBuffer& target, const LineBuffer& a, Ptr<TzGeometry> b)
{
    Ptr<TzVgfReaderWriter> rw(new TzVgfReaderWriter());
    Ptr<TzGeometry> ga = ToEngine(a, rw.p());
    if (!ga || !b)
        return false;
    Ptr<TzGeometry> result;
    {
        // Only the difference itself is serialized; conversions to and from the engine run outside
        // the lock. The guard also frees it if Difference throws.
        std::lock_guard<std::mutex> lock(g_differenceLock);
        result = Ptr<TzGeometry>(ga->Difference(b.p()));
    }
    if (!result)
        return false;
    return FromEngine(target, result.p(), rw.p());
}

// Drops points that lie no farther than tolerance from the simplified line, measured in 3D when
// the buffer has z. First and last points of each contour are kept. A negative or NaN tolerance is
// refused before target is touched.
bool GeometryBuffer::Generalize(LineBuffer& target, double tolerance) const
{
    if (!(tolerance >= 0))
        return false;
    double t2 = tolerance > 0 ? tolerance * tolerance : 0.0;
    std::vector<char> keep;
    std::vector<std::pair<int, int>> ranges;
    int c = 0;
    for (int g = 0; g < geom_count(); ++g) {
        target.NewGeometry();
        for (int k = 0; k < geom_size(g); ++k, ++c) {
            int f = contour_start_point(c), l = contour_end_point(c);
            target.MoveTo(x_coord(f), y_coord(f), z_coord(f));
            if (l == f)
                continue; // a single point stays one point
            // Douglas-Peucker with an explicit stack; the kept points are
            // written in index order, which is the order of the recursion.
            keep.assign(l - f + 1, 0);
            ranges.assign(1, {f, l});
            while (!ranges.empty()) {
                auto [s, e] = ranges.back();
                ranges.pop_back();
                if (s + 1 >= e)
                    continue;
                // In a closed ring A and B coincide at first, so the distance is measured to that
                // point and the farthest vertex becomes the first split.
                P3 A = At(*this, s), B = At(*this, e);
                int best = -1;
                double bestD = -1.0;
                for (int i = s + 1; i < e; ++i) {
                    double d = SegmentDistance2(At(*this, i), A, B);
                    if (d > bestD) {
                        bestD = d;
                        best = i;
                    }
                }
                // For (0,0), (5,1), (10,0) the middle distance squared is 1: tolerance 2 (t2 = 4)
                // drops the point, 0.5 (t2 = 0.25) keeps it. If every distance is NaN, bestD stays
                // -1 and the range ends here, so best = -1 is never used as an index.
                if (!(bestD > t2))
                    continue;
                keep[best - f] = 1;
                ranges.push_back({s, best});
                ranges.push_back({best, e});
            }
            for (int i = f + 1; i < l; ++i)
                if (keep[i - f])
                    target.LineTo(x_coord(i), y_coord(i), z_coord(i));
            target.LineTo(x_coord(l), y_coord(l), z_coord(l));
            if (contour_closed(c))
                target.Close();
        }
    }
    return true;
}

// Splits each segment into equal pieces no longer than maximumLength, up to rounding, and keeps
// all original points. The count is checked in a first pass, so a refusal leaves target unchanged.
bool GeometryBuffer::Tessellate(LineBuffer& target, double maximumLength) const
{
    if (!(maximumLength > 0))
        return false;
    double inv = 1.0 / maximumLength;
    // Refuse a length so small that the result could not be held.
    double total = 0.0;
    for (int i = 1; i < point_count(); ++i) {
        if (point_type(i) != stLineTo)
            continue;
        P3 q = At(*this, i - 1), p = At(*this, i);
        total += std::ceil(
            std::sqrt((p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y) + (p.z - q.z) * (p.z - q.z)) * inv);
        // Written as a negation so that a NaN total is refused too. The limit also keeps the piece
        // count within int range below.
        if (!(total < 1e8))
            return false;
    }
    int c = 0;
    for (int g = 0; g < geom_count(); ++g) {
        target.NewGeometry();
        for (int k = 0; k < geom_size(g); ++k, ++c) {
            int f = contour_start_point(c), l = contour_end_point(c);
            target.MoveTo(x_coord(f), y_coord(f), z_coord(f));
            for (int i = f + 1; i <= l; ++i) {
                P3 q = At(*this, i - 1), p = At(*this, i);
                double len =
                    std::sqrt((p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y) + (p.z - q.z) * (p.z - q.z));
                // Length 10 with maximum 4 gives ceil(2.5) = 3 pieces, so two points are inserted.
                // A repeated point gives n = 0 and is simply written again.
                int n = static_cast<int>(std::ceil(len * inv));
                for (int j = 1; j < n; ++j) {
                    double t = static_cast<double>(j) / n;
                    target.LineTo(q.x + (p.x - q.x) * t, q.y + (p.y - q.y) * t, q.z + (p.z - q.z) * t);
                }
                target.LineTo(p.x, p.y, p.z);
            }
            if (contour_closed(c))
                target.Close();
        }
    }
    return true;
}

// Limits the slope along each contour by changing inner heights only; x, y and the two end heights
// stay fixed. Slope is height change over horizontal distance, so 10 percent means s = 0.1.
bool GeometryBuffer::SmoothHeightChanges(LineBuffer& target, double maximumSlopePercent) const
{
    if (!(maximumSlopePercent > 0))
        return false;
    double s = maximumSlopePercent * 0.01;
    std::vector<P3> p;
    std::vector<double> run;
    int c = 0;
    for (int g = 0; g < geom_count(); ++g) {
        target.NewGeometry();
        for (int k = 0; k < geom_size(g); ++k, ++c) {
            int f = contour_start_point(c), n = cntr_size(c);
            p.clear();
            run.assign(1, 0.0);
            for (int i = 0; i < n; ++i)
                p.push_back(At(*this, f + i));
            for (int i = 1; i < n; ++i)
                run.push_back(run.back() + std::hypot(p[i].x - p[i - 1].x, p[i].y - p[i - 1].y));
            double L = run.back();
            double z0 = p[0].z, z1 = p[n - 1].z;
            // A contour without horizontal extent has no slope to limit and
            // keeps its heights.
            if (L > 0) {
                // The ends alone already demand the limit or more, so no inner heights could do
                // better than a straight ramp between them.
                if (s <= std::fabs(z1 - z0) * (1.0 / L)) {
                    for (int i = 1; i + 1 < n; ++i)
                        p[i].z = z0 + (z1 - z0) * (run[i] / L);
                } else {
                    // Forward pass, then backward pass, each pulling a point to within h * s of
                    // its neighbour. At limit 0.1, distances 0, 10, 20 and heights 0, 5, 1 the
                    // middle drops to 1. The second pass is needed because the first never looks
                    // at the fixed last height.
                    for (int i = 1; i + 1 < n; ++i) {
                        double d = p[i].z - p[i - 1].z, h = run[i] - run[i - 1];
                        // Where two points share x and y, h is 0: a height step divides to
                        // infinity and takes the neighbour's height, while 0 / 0 is NaN and
                        // changes nothing.
                        if (std::fabs(d) / h > s)
                            p[i].z = p[i - 1].z + (d > 0 ? 1 : -1) * h * s;
                    }
                    for (int i = n - 2; i >= 1; --i) {
                        double d = p[i].z - p[i + 1].z, h = run[i + 1] - run[i];
                        if (std::fabs(d) / h > s)
                            p[i].z = p[i + 1].z + (d > 0 ? 1 : -1) * h * s;
                    }
                }
            }
            target.MoveTo(p[0].x, p[0].y, p[0].z);
            for (int i = 1; i < n; ++i)
                target.LineTo(p[i].x, p[i].y, p[i].z);
            if (contour_closed(c))
                target.Close();
        }
    }
    return true;
}

} // namespace zyl
