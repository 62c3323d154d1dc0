#pragma once

#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "BBox.h"
#include "Vec.h"

namespace zyl {
class GeometryBuffer;
class TriangleMesh;
} // namespace zyl

namespace SmartCity {

// Geometry helpers of the generators (city objects, markups, ground and
// buildings): contours of a geometry, clipping to a region, densifying,
// ribbon offsets, point in ring, the ownership test; the shapes themselves
// are built by their generators. Internal to the library; stateless.
class ObjectMeshes {
public:
    using Vec2 = zyl::Vec<2, double>;
    using Vec3 = zyl::Vec<3, double>;
    using Box2 = zyl::BBox<2, double>;

    // The points of contour c, finite ones only, without repeated neighbours
    // (in plan) and, for a ring, without the closing repeat of its first
    // point; z carries the points' z values (0 for 2D geometry).
    static std::vector<Vec3> ContourPoints3(const zyl::GeometryBuffer& g, int contour, bool ring);

    // Whether contour c of a geometry is an area's ring (by the geometry's
    // type; a geometry of no type counts a closed contour of three or more
    // corners as a ring), a line, or a point.
    enum ContourKind { RingContour, LineContour, PointContour };
    static ContourKind KindOf(const zyl::GeometryBuffer& g, int contour);

    // Clips a convex polygon to the box; z (any carried value) is
    // interpolated along the cut edges. An empty box clips nothing.
    static std::vector<Vec3> ClipConvex(std::vector<Vec3> polygon, const Box2& box);
    // The same for corners that carry texture coordinates.
    struct TexturedPoint {
        Vec2 p;
        Vec2 uv;
    };
    static std::vector<TexturedPoint> ClipConvex(std::vector<TexturedPoint> polygon, const Box2& box);

    // The pieces of a polyline inside the box (closed box, except that a
    // part running along its upper x or y border is left to the neighbour
    // beyond; an empty box clips nothing), each with the distance along the
    // whole line of its points, and whether its ends are the line's own
    // ends (not cuts).
    struct Piece {
        std::vector<Vec3> points; // z carried along
        std::vector<double> along;
        bool startsLine = false;
        bool endsLine = false;
    };
    static std::vector<Piece> ClipLine(const std::vector<Vec3>& line, const Box2& box);

    // Inserts points along segments longer than step (at most 10000 per
    // segment), z interpolated.
    static std::vector<Vec3> Densify(const std::vector<Vec3>& points, double step, bool ring);

    // The points k * step (on both axes) inside a closed box, row by row:
    // the inner vertices that make a draped area follow the ground.
    static std::vector<Vec2> LatticePoints(const Box2& box, double step);

    // The total plan length of a polyline.
    static double Length(const std::vector<Vec3>& points);

    // For each point of a polyline, the offset from it to the left edge of
    // a ribbon `half` wide on either side (the right edge lies at the point
    // minus the offset): along the bisector of the turn there, so that both
    // edges keep half the width from the line, limited at sharp turns to
    // twice that. A ring (its first point repeated at its end) turns at its
    // first point as at any other; a line's ends are square.
    static std::vector<Vec2> MitreOffsets(const std::vector<Vec2>& points, double half, bool ring);

    // The even-odd rule over one ring (without its closing repeat).
    static bool Inside(const std::vector<Vec2>& ring, const Vec2& p);

    // Whether two closed boxes meet.
    static bool Meets(const Box2& a, const Box2& b)
    {
        return !(a.max.x < b.min.x || a.min.x > b.max.x || a.max.y < b.min.y || a.min.y > b.max.y);
    }

    // The half-open test of tile ownership: min <= p < max on both axes.
    static bool Owns(const Box2& region, const Vec2& p)
    {
        return p.x >= region.min.x && p.x < region.max.x && p.y >= region.min.y && p.y < region.max.y;
    }
};

// Appends vertices and triangles to a mesh, sharing vertices of equal
// position (and normal, when the mesh has normals), compared bit for bit.
class ObjectMeshBuilder {
public:
    explicit ObjectMeshBuilder(zyl::TriangleMesh& mesh, bool withNormals);

    unsigned int vertex(const zyl::Vec<3, double>& p, const zyl::Vec<3, float>& normal = zyl::Vec<3, float>());
    // Leaves out triangles with a repeated corner.
    void triangle(unsigned int a, unsigned int b, unsigned int c);
    // A fan over a convex polygon's corners.
    void fan(const std::vector<unsigned int>& corners);

private:
    struct Key {
        uint64_t bits[6];
        bool operator==(const Key& o) const { return std::memcmp(bits, o.bits, sizeof(bits)) == 0; }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };

    zyl::TriangleMesh& m_mesh;
    bool m_withNormals;
    std::unordered_map<Key, unsigned int, KeyHash> m_index;
};

} // namespace SmartCity
