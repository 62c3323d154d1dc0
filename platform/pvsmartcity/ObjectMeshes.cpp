/*
 * Turns contours into clean plan geometry and collects shapes as an indexed mesh. The static
 * helpers read points from a geometry, split long segments, cut polygons and lines to a box and
 * work out ribbon offsets; they keep no state and pass plain vectors. Distances, repeats and
 * clipping go by x and y alone, while z is carried along and interpolated. The builder does hold
 * state: it remembers the index of each vertex it added to the mesh it refers to, so a shape first
 * asks for its vertices and then joins the returned indices into triangles.
 */
#include "ObjectMeshes.h"

#include <algorithm>
#include <cmath>

#include "GeometryBuffer.h"
#include "TriangleMesh.h"

namespace SmartCity {

namespace {

using Vec2 = ObjectMeshes::Vec2;
using Vec3 = ObjectMeshes::Vec3;

bool Finite(double x, double y, double z)
{
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(z);
}

double PlanDistance(const Vec3& a, const Vec3& b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

} // namespace

std::vector<Vec3> ObjectMeshes::ContourPoints3(const zyl::GeometryBuffer& g, int c, bool ring)
{
    std::vector<Vec3> points;
    const bool withZ = g.hasZ();
    // The end index is inclusive, so a contour of one point has equal start and end.
    for (int i = g.contour_start_point(c); i <= g.contour_end_point(c); ++i) {
        const Vec3 p(g.x_coord(i), g.y_coord(i), withZ ? g.z_coord(i) : 0.0);
        if (!Finite(p.x, p.y, p.z))
            continue;
        // Only plan coordinates are compared: of points stacked above each other the first one's z
        // stays and the others are dropped.
        if (points.empty() || points.back().x != p.x || points.back().y != p.y)
            points.push_back(p);
    }
    if (ring) {
        // A loop, since dropping the closing repeat can bring up another point equal to the first.
        // One point remains even if all coincide.
        while (points.size() > 1 && points.front().x == points.back().x && points.front().y == points.back().y)
            points.pop_back();
    }
    return points;
}

ObjectMeshes::ContourKind ObjectMeshes::KindOf(const zyl::GeometryBuffer& g, int c)
{
    switch (g.geom_type()) {
    case tezora::GeometryType_Point:
    case tezora::GeometryType_MultiPoint: return PointContour;
    // A typed line stays a line even when it is closed; closure counts only for a geometry without
    // a type.
    case tezora::GeometryType_LineString:
    case tezora::GeometryType_MultiLineString:
    case tezora::GeometryType_CurveString:
    case tezora::GeometryType_MultiCurveString: return LineContour;
    case tezora::GeometryType_Polygon:
    case tezora::GeometryType_MultiPolygon:
    case tezora::GeometryType_CurvePolygon:
    case tezora::GeometryType_MultiCurvePolygon: return RingContour;
    default: break;
    }
    // No type (a sketch): a closed contour of three corners or more is a
    // ring, one of a single point a point, anything else a line.
    const int first = g.contour_start_point(c);
    const int last = g.contour_end_point(c);
    if (last <= first)
        return PointContour;
    const bool closed = g.x_coord(first) == g.x_coord(last) && g.y_coord(first) == g.y_coord(last);
    // The closing repeat is stored too, so three corners are four points: indices 0 to 3 give last
    // - first = 3.
    return closed && last - first >= 3 ? RingContour : LineContour;
}

namespace {

// Sutherland-Hodgman over the four sides of the box. coord(v, axis) reads a
// corner's plan coordinate; between(a, b, t, axis, limit) makes the corner
// where the edge a-b crosses the side, exactly on it (as the neighbour
// beyond that side computes it).
template <typename V, typename Coord, typename Between>
std::vector<V> ClipConvexTo(std::vector<V> polygon, const ObjectMeshes::Box2& box, Coord coord, Between between)
{
    if (box.isEmpty())
        return polygon;
    // Sides run min x, max x, min y, max y, each cutting what the one before left. A polygon
    // wholly outside one side becomes empty and ends the loop.
    for (int side = 0; side < 4 && !polygon.empty(); ++side) {
        const int axis = side / 2;
        const bool keepAbove = side % 2 == 0;
        const double limit = keepAbove ? box.min[axis] : box.max[axis];
        // Corners exactly on the border count as inside on all four sides, so a polygon touching
        // the box keeps those corners.
        auto inside = [&](const V& p) { return keepAbove ? coord(p, axis) >= limit : coord(p, axis) <= limit; };
        std::vector<V> out;
        for (size_t i = 0; i < polygon.size(); ++i) {
            const V& a = polygon[i];
            const V& b = polygon[(i + 1) % polygon.size()];
            const bool ina = inside(a);
            const bool inb = inside(b);
            if (ina)
                out.push_back(a);
            // The divisor cannot be zero, as one end is inside and the other is not. For an edge
            // from x = 0 to 10 and a limit of 4, t is 0.4. A corner lying on the limit with its
            // neighbour outside comes out twice.
            if (ina != inb)
                out.push_back(between(a, b, (limit - coord(a, axis)) / (coord(b, axis) - coord(a, axis)), axis, limit));
        }
        polygon.swap(out);
    }
    return polygon;
}

} // namespace

std::vector<Vec3> ObjectMeshes::ClipConvex(std::vector<Vec3> polygon, const Box2& box)
{
    return ClipConvexTo(
        std::move(polygon), box, [](const Vec3& p, int axis) { return p[axis]; },
        [](const Vec3& a, const Vec3& b, double t, int axis, double limit) {
            Vec3 p = a + (b - a) * t;
            p[axis] = limit;
            return p;
        });
}

std::vector<ObjectMeshes::TexturedPoint> ObjectMeshes::ClipConvex(std::vector<TexturedPoint> polygon, const Box2& box)
{
    return ClipConvexTo(
        std::move(polygon), box, [](const TexturedPoint& p, int axis) { return p.p[axis]; },
        [](const TexturedPoint& a, const TexturedPoint& b, double t, int axis, double limit) {
            // The texture coordinates move by the same t as the position, so the image stays in
            // place on the part that is left.
            TexturedPoint q{a.p + (b.p - a.p) * t, a.uv + (b.uv - a.uv) * t};
            q.p[axis] = limit;
            return q;
        });
}

std::vector<ObjectMeshes::Piece> ObjectMeshes::ClipLine(const std::vector<Vec3>& line, const Box2& box)
{
    std::vector<Piece> pieces;
    if (line.size() < 2)
        return pieces;
    const bool clip = !box.isEmpty();
    // Grows by the full length of each segment, inside the box or not, so a point has the same
    // distance whichever box the line is cut to.
    double along = 0.0;
    Piece current;
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        const Vec3& a = line[i];
        const Vec3& b = line[i + 1];
        const double length = PlanDistance(a, b);
        // Liang-Barsky: the part t0..t1 of the segment inside the box.
        double t0 = 0.0, t1 = 1.0;
        if (clip) {
            const double d[2] = {b.x - a.x, b.y - a.y};
            const double p0[2] = {a.x, a.y};
            for (int axis = 0; axis < 2 && t0 <= t1; ++axis) {
                if (d[axis] == 0.0) {
                    // A segment that does not move on this axis never crosses its borders: it is
                    // wholly within them or misses the box, which t1 = -1 marks.
                    if (p0[axis] < box.min[axis] || p0[axis] > box.max[axis])
                        t1 = -1.0;
                    continue;
                }
                double lo = (box.min[axis] - p0[axis]) / d[axis];
                double hi = (box.max[axis] - p0[axis]) / d[axis];
                // A segment running towards smaller coordinates meets the upper border first, so
                // the two crossings are put in order. From x = 0 to 10 with a box of 4 to 6, t0
                // becomes 0.4 and t1 0.6.
                if (lo > hi)
                    std::swap(lo, hi);
                t0 = std::max(t0, lo);
                t1 = std::min(t1, hi);
            }
        }
        // A segment that misses the box, or meets it in a single point, ends the open piece.
        // Repeated points have no length and pass when inside.
        if (t0 > t1 || (t0 == t1 && length > 0.0)) {
            if (!current.points.empty())
                pieces.push_back(std::move(current));
            current = Piece();
            along += length;
            continue;
        }
        // Uncut ends take the input point itself, not a computed one, so consecutive segments of a
        // piece join without rounding.
        const Vec3 from = t0 == 0.0 ? a : a + (b - a) * t0;
        const Vec3 to = t1 == 1.0 ? b : a + (b - a) * t1;
        // A part along the box's upper border lies on the lower border of
        // the neighbour too: only the neighbour keeps it, as points on that
        // border belong to the neighbour.
        if (clip && ((from.x == box.max.x && to.x == box.max.x) || (from.y == box.max.y && to.y == box.max.y))) {
            if (!current.points.empty())
                pieces.push_back(std::move(current));
            current = Piece();
            along += length;
            continue;
        }
        // A new piece opens on the first segment inside or where the line enters through a border.
        // Otherwise the start is already there as the previous segment's end.
        if (current.points.empty() || t0 > 0.0) {
            if (!current.points.empty())
                pieces.push_back(std::move(current));
            current = Piece();
            current.points.push_back(from);
            current.along.push_back(along + length * t0);
            current.startsLine = i == 0 && t0 == 0.0;
        }
        current.points.push_back(to);
        current.along.push_back(along + length * t1);
        // Set anew for each segment, so only the line's last one, reaching its end uncut, leaves
        // it true.
        current.endsLine = i + 2 == line.size() && t1 == 1.0;
        // The line leaves the box inside this segment, so whatever follows belongs to another
        // piece.
        if (t1 < 1.0) {
            pieces.push_back(std::move(current));
            current = Piece();
        }
        along += length;
    }
    if (!current.points.empty())
        pieces.push_back(std::move(current));
    // A piece that only touches the box in a point is no piece.
    pieces.erase(
        std::remove_if(pieces.begin(), pieces.end(),
                       [](const Piece& p) { return p.points.size() < 2 || p.along.back() <= p.along.front(); }),
        pieces.end());
    return pieces;
}

std::vector<Vec3> ObjectMeshes::Densify(const std::vector<Vec3>& points, double step, bool ring)
{
    // The negated comparison also turns away a step that is NaN.
    if (points.size() < 2 || !(step > 0.0))
        return points;
    std::vector<Vec3> out;
    // A ring has one segment more, from its last point back to the first, which is not repeated in
    // the result.
    const size_t segments = ring ? points.size() : points.size() - 1;
    for (size_t i = 0; i < segments; ++i) {
        const Vec3& a = points[i];
        const Vec3& b = points[(i + 1) % points.size()];
        out.push_back(a);
        // Rounding up keeps the parts no longer than step until the cap applies: 25 at a step of
        // 10 gives 3 parts and 2 new points. Capping before the cast keeps the number within int.
        const int pieces = int(std::min(10000.0, std::ceil(PlanDistance(a, b) / step)));
        for (int k = 1; k < pieces; ++k)
            out.push_back(a + (b - a) * (double(k) / pieces));
    }
    if (!ring)
        out.push_back(points.back());
    return out;
}

std::vector<Vec2> ObjectMeshes::LatticePoints(const Box2& box, double step)
{
    std::vector<Vec2> points;
    if (!(step > 0.0))
        return points;
    // The lattice is anchored at the origin, not at the box: a box from 12 to 35 with step 10 gets
    // 20 and 30.
    for (double y = std::ceil(box.min.y / step) * step; y <= box.max.y; y += step) {
        for (double x = std::ceil(box.min.x / step) * step; x <= box.max.x; x += step)
            points.emplace_back(x, y);
    }
    return points;
}

double ObjectMeshes::Length(const std::vector<Vec3>& points)
{
    double total = 0.0;
    for (size_t i = 1; i < points.size(); ++i)
        total += PlanDistance(points[i - 1], points[i]);
    return total;
}

bool ObjectMeshes::Inside(const std::vector<Vec2>& ring, const Vec2& p)
{
    bool inside = false;
    // For an empty ring j wraps around, but the loop body never runs.
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const Vec2& a = ring[i];
        const Vec2& b = ring[j];
        // Comparing with > at both ends counts a corner at the height of p for one side only and
        // skips level edges, so the division never meets a zero.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

std::vector<Vec2> ObjectMeshes::MitreOffsets(const std::vector<Vec2>& points, double half, bool ring)
{
    const size_t n = points.size();
    std::vector<Vec2> offsets;
    if (n < 2)
        return offsets;
    auto direction = [&](size_t a, size_t b) {
        const Vec2 d = points[b] - points[a];
        const double l = std::hypot(d.x, d.y);
        return l > 0.0 && std::isfinite(l) ? Vec2(d.x / l, d.y / l) : Vec2(1.0, 0.0);
    };
    offsets.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        Vec2 in, out;
        // The first and last points of a ring are the same place and get the same two directions,
        // hence equal offsets, so the ribbon closes without a gap.
        if (ring && (i == 0 || i + 1 == n)) {
            in = direction(n - 2, n - 1);
            out = direction(0, 1);
        } else {
            in = direction(i == 0 ? 0 : i - 1, i == 0 ? 1 : i);
            out = i + 1 < n ? direction(i, i + 1) : in;
        }
        Vec2 sum = in + out;
        double length = std::hypot(sum.x, sum.y);
        // A line turning straight back has directions that cancel out and leave no bisector; the
        // incoming direction stands in.
        if (!(length >= 1e-9) || !std::isfinite(length)) {
            sum = in;
            length = 1.0;
        }
        const Vec2 normal(-sum.y / length, sum.x / length);
        // The cosine of half the turn. For a right angle from (1, 0) to (0, 1) it is about 0.707,
        // so with half = 2 the offset is (-2, 2), the corner where both left edges meet. The floor
        // of 0.5 limits the length to twice half.
        const double cosine = normal.x * -out.y + normal.y * out.x;
        offsets.push_back(normal * (half / std::max(0.5, cosine)));
    }
    return offsets;
}

ObjectMeshBuilder::ObjectMeshBuilder(zyl::TriangleMesh& mesh, bool withNormals)
    : m_mesh(mesh)
    , m_withNormals(withNormals)
{
}

// Works on the same bits that equality compares, so equal keys hash alike. 0.0 and -0.0 differ in
// bits and make separate vertices.
size_t ObjectMeshBuilder::KeyHash::operator()(const Key& k) const
{
    uint64_t h = 0x9E3779B97F4A7C15ull;
    for (uint64_t b : k.bits)
        h = (h ^ b) * 0xC2B2AE3D27D4EB4Full;
    return size_t(h);
}

unsigned int ObjectMeshBuilder::vertex(const zyl::Vec<3, double>& p, const zyl::Vec<3, float>& normal)
{
    static_assert(sizeof(p) == 3 * sizeof(uint64_t), "a position is three doubles");
    // Zeroed first, so that without normals the unused half is equal in all keys and position
    // alone decides.
    Key key{};
    std::memcpy(key.bits, &p, sizeof(p));
    if (m_withNormals) {
        const double n[3] = {normal.x, normal.y, normal.z};
        std::memcpy(key.bits + 3, n, sizeof(n));
    }
    const auto found = m_index.find(key);
    if (found != m_index.end())
        return found->second;
    // Taken from the mesh's size, so a mesh that already has vertices can be extended; those
    // earlier ones are not in the index and are not shared.
    const unsigned int index = unsigned(m_mesh.positions.size());
    m_mesh.positions.push_back(p);
    if (m_withNormals)
        m_mesh.normals.push_back(normal);
    m_index.emplace(key, index);
    return index;
}

void ObjectMeshBuilder::triangle(unsigned int a, unsigned int b, unsigned int c)
{
    if (a == b || b == c || a == c)
        return;
    m_mesh.indices.push_back(a);
    m_mesh.indices.push_back(b);
    m_mesh.indices.push_back(c);
}

void ObjectMeshBuilder::fan(const std::vector<unsigned int>& corners)
{
    // Five corners give (0, 1, 2), (0, 2, 3) and (0, 3, 4), keeping the corners' turning
    // direction; fewer than three give nothing.
    for (size_t k = 1; k + 1 < corners.size(); ++k)
        triangle(corners[0], corners[k], corners[k + 1]);
}

} // namespace SmartCity
