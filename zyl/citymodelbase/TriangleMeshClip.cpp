// TriangleMeshTool::Clip2D: cutting a mesh to a 2D box.
#include <cmath>
#include <vector>

#include "TriangleMesh.h"
#include "TriangleMeshTool.h"

namespace zyl {

namespace {

// Corners in order; the last one connects back to the first.
typedef std::vector<Vec<3, double>> Polygon;

// One Sutherland-Hodgman pass against the bound b on axis; keepAbove says
// which side is inside. A point on the bound is inside.
void clipPass(const Polygon& in, Polygon& out, int axis, double b, bool keepAbove)
{
    // in and out must be different objects, as out is cleared before in is read.
    out.clear();
    const size_t n = in.size();
    auto outside = [&](const Vec<3, double>& p) {
        const double d = p[axis] - b;
        // A NaN distance fails both comparisons and gets -1, so such a point counts as lying below
        // the bound.
        const int sign = d > 0 ? 1 : (d == 0 ? 0 : -1);
        return keepAbove ? sign == -1 : sign == 1;
    };
    for (size_t i = 0; i < n; ++i) {
        const Vec<3, double>& prev = in[i == 0 ? n - 1 : i - 1];
        const Vec<3, double>& cur = in[i];
        const bool prevOut = outside(prev);
        const bool curOut = outside(cur);
        if (prevOut != curOut) {
            // The two ends lie on different sides, so their coordinates on axis differ and the
            // divisor is not zero. With b = 10, prev at 4 and cur at 12, s = 6 / 8 = 0.75 and the
            // point is 12 * 0.75 + 4 * 0.25 = 10. The other coordinates, height included, follow
            // the same s.
            const double s = (b - prev[axis]) / (cur[axis] - prev[axis]);
            out.push_back(cur * s + prev * (1 - s));
        }
        // The crossing goes in before cur, which keeps the corners in order along the outline.
        if (!curOut)
            out.push_back(cur);
    }
}

// Clips a convex polygon to the box; the result replaces poly (empty when
// fewer than three points remain after a pass).
void clipPolygonToBox(Polygon& poly, Polygon& scratch, const BBox<2, double>& box)
{
    // The passes alternate between the two buffers, so after the fourth the result is back in
    // poly. An early exit clears poly because it may still hold the input of the pass that failed.
    // Each pass adds at most one corner to a convex polygon, so a triangle ends with at most
    // seven.
    clipPass(poly, scratch, 0, box.min.x, true);
    if (scratch.size() < 3)
        return poly.clear();
    clipPass(scratch, poly, 1, box.min.y, true);
    if (poly.size() < 3)
        return poly.clear();
    clipPass(poly, scratch, 0, box.max.x, false);
    if (scratch.size() < 3)
        return poly.clear();
    clipPass(scratch, poly, 1, box.max.y, false);
    if (poly.size() < 3)
        return poly.clear();
}

// Weights of A, B and C that give p, found by solving p - A = beta * e1 + gamma * e2 through dot
// products, which works for a triangle in any plane in space. For A (0,0,0), B (4,0,0), C (0,2,0)
// and p (1,1,0): a = 16, b = 0, c = 4, d = 4, f = 2, den = 64, so beta = 0.25, gamma = 0.5 and A
// gets 0.25.
Vec<3, double> computeBarycentric(const Vec<3, double>& p, const Vec<3, double>& A, const Vec<3, double>& B,
                                  const Vec<3, double>& C)
{
    auto dot = [](const Vec<3, double>& u, const Vec<3, double>& v) { return u.x * v.x + u.y * v.y + u.z * v.z; };
    const Vec<3, double> e1 = B - A, e2 = C - A, w = p - A;
    const double a = dot(e1, e1), b = dot(e1, e2), c = dot(e2, e2), d = dot(w, e1), f = dot(w, e2);
    const double den = a * c - b * b;
    if (den != 0) {
        const double inv = 1.0 / den;
        const double beta = (c * d - b * f) * inv;
        const double gamma = (a * f - b * d) * inv;
        return Vec<3, double>(1 - beta - gamma, beta, gamma);
    }
    // A zero den means the corners lie on one line. p is then projected onto AC, or onto AB when C
    // coincides with A, and the corner left out gets weight 0.
    if (c != 0)
        return Vec<3, double>(1 - f / c, 0, f / c);
    if (a != 0)
        return Vec<3, double>(1 - d / a, d / a, 0);
    return Vec<3, double>(1, 0, 0);
}

// A vertex made by cutting, kept as a recipe: its attributes are blended only once the output is
// being written.
struct NewVertex {
    // Number of the input triangle, not a vertex index; its corners are corner(3 * triangle) and
    // the two after it.
    uint64_t triangle;
    Vec<3, double> weights;
};

} // namespace

// Works in two phases: the loop over the triangles only fills local lists, then the result is
// appended to output. Triangles wholly inside keep sharing their vertices through vertexMap, while
// each cut triangle gets vertices of its own that no neighbour shares. An empty input, or input
// and output being one object, leaves output as it was.
void TriangleMeshTool::Clip2D(TriangleMesh& output, const TriangleMesh& input, const BBox<2, double>& box)
{
    const uint64_t vertexCount = input.positions.size();
    if (vertexCount == 0 || &output == &input)
        return;
    // Without indices the input is a triangle list: corner c is vertex c.
    const bool indexed = !input.indices.empty();
    const uint64_t cornerCount = indexed ? input.indices.size() : vertexCount;
    auto corner = [&](uint64_t c) { return indexed ? input.indices[c] : static_cast<unsigned int>(c); };

    // Output index of each input vertex already taken, -1 for the others.
    std::vector<int> vertexMap(vertexCount, -1);
    std::vector<unsigned int> kept;
    // These are final output indices, whereas newTriangles counts from the first new vertex, whose
    // place is unknown until all kept vertices are counted.
    std::vector<unsigned int> insideIndices;
    std::vector<unsigned int> newTriangles;
    std::vector<NewVertex> newVertices;
    Polygon poly, scratch;
    const uint64_t outputBase = output.positions.size();
    // Index the next kept vertex will have in output: with 10 vertices already there, the first
    // one gets 10.
    unsigned int next = static_cast<unsigned int>(outputBase);

    const auto& P = input.positions;
    for (uint64_t t = 0; t < cornerCount / 3; ++t) {
        const unsigned int i0 = corner(3 * t), i1 = corner(3 * t + 1), i2 = corner(3 * t + 2);
        if (i0 == i1 || i0 == i2 || i1 == i2)
            continue;
        if (P[i0] == P[i1] || P[i0] == P[i2] || P[i1] == P[i2])
            continue;
        const Vec<2, double> tmin(std::fmin(P[i0].x, std::fmin(P[i1].x, P[i2].x)),
                                  std::fmin(P[i0].y, std::fmin(P[i1].y, P[i2].y)));
        const Vec<2, double> tmax(std::fmax(P[i0].x, std::fmax(P[i1].x, P[i2].x)),
                                  std::fmax(P[i0].y, std::fmax(P[i1].y, P[i2].y)));
        // Bounds are inclusive, so a triangle that only touches the box edge from within is kept
        // whole.
        const bool inside = box.min.x <= tmin.x && tmax.x <= box.max.x && box.min.y <= tmin.y && tmax.y <= box.max.y;
        if (inside) {
            for (unsigned int i : {i0, i1, i2}) {
                if (vertexMap[i] == -1) {
                    vertexMap[i] = static_cast<int>(next++);
                    kept.push_back(i);
                }
                insideIndices.push_back(static_cast<unsigned int>(vertexMap[i]));
            }
            continue;
        }
        // Quick rejection by bounding box. A triangle can pass it and still miss the box near a
        // corner; clipping then leaves fewer than three points.
        if (box.min.x > tmax.x || tmin.x > box.max.x || box.min.y > tmax.y || tmin.y > box.max.y)
            continue;
        poly.assign({P[i0], P[i1], P[i2]});
        clipPolygonToBox(poly, scratch, box);
        if (poly.size() < 3)
            continue;
        // Must be read before this polygon's points are added below: it is the number its first
        // point will get.
        const unsigned int e = static_cast<unsigned int>(newVertices.size());
        // A fan around the first point, which keeps the winding: five points give (0,1,2), (0,2,3)
        // and (0,3,4), each plus e.
        for (unsigned int k = 2; k < poly.size(); ++k) {
            newTriangles.push_back(e);
            newTriangles.push_back(e + k - 1);
            newTriangles.push_back(e + k);
        }
        for (const auto& q : poly)
            newVertices.push_back({t, computeBarycentric(q, P[i0], P[i1], P[i2])});
    }

    // Nothing lies in the box: leave before output is touched.
    if (kept.empty() && newTriangles.empty())
        return;
    // This path also takes over the input's bbox and leaves the output of a plain triangle list
    // without indices; the appending path below does neither.
    if (kept.size() == vertexCount && newTriangles.empty() && outputBase == 0) {
        output.copyFrom(input);
        return;
    }

    // Appending indices to an output that so far is a plain triangle list:
    // its own vertices get their identity indices first, so it stays valid.
    if (output.indices.empty() && outputBase > 0) {
        output.indices.reserve(outputBase);
        for (unsigned int i = 0; i < outputBase; ++i)
            output.indices.push_back(i);
    }

    const bool withNormals = !input.normals.empty();
    const bool withColors = !input.colors.empty();
    const bool withIds = !input.ids.empty();
    // kept is in the order in which next was handed out, so each vertex lands at the index
    // vertexMap holds for it. Only attributes present in the input are appended, so an output that
    // already has vertices must carry the same set to stay at one element per position.
    for (unsigned int i : kept) {
        output.positions.push_back(P[i]);
        if (withNormals)
            output.normals.push_back(input.normals[i]);
        if (withColors)
            output.colors.push_back(input.colors[i]);
        if (withIds)
            output.ids.push_back(input.ids[i]);
        for (int c = 0; c < TriangleMesh::TexChannels; ++c)
            if (!input.texCoords[c].empty())
                output.texCoords[c].push_back(input.texCoords[c][i]);
    }
    for (unsigned int index : insideIndices)
        output.indices.push_back(index);
    // Taken after the kept vertices and before the new ones: with 10 old and 6 kept vertices, base
    // is 16 and relative index 2 becomes 18.
    const unsigned int base = static_cast<unsigned int>(output.positions.size());
    for (unsigned int r : newTriangles)
        output.indices.push_back(base + r);

    // Same order as newVertices was filled, which the indices just written rely on.
    for (const NewVertex& v : newVertices) {
        const unsigned int i0 = corner(3 * v.triangle), i1 = corner(3 * v.triangle + 1),
                           i2 = corner(3 * v.triangle + 2);
        const double a = v.weights.x, b = v.weights.y, g = v.weights.z;
        output.positions.push_back(P[i0] * a + P[i1] * b + P[i2] * g);
        const float af = static_cast<float>(a), bf = static_cast<float>(b), gf = static_cast<float>(g);
        if (withNormals) {
            const auto& N = input.normals;
            Vec<3, float> n = N[i0] * af + N[i1] * bf + N[i2] * gf;
            // A blend of unit normals is shorter than 1: half of (1,0,0) plus half of (0,1,0) has
            // length 0.71.
            n *= 1.0f / std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
            output.normals.push_back(n);
        }
        if (withColors) {
            const Color4B c0 = input.colors[i0], c1 = input.colors[i1], c2 = input.colors[i2];
            auto mix = [&](unsigned char x0, unsigned char x1, unsigned char x2) {
                const float f = (af * x0 / 255.0f + bf * x1 / 255.0f + gf * x2 / 255.0f) * 255.0f;
                // The fraction is cut off, not rounded: an even mix of 100 and 101 gives 100.
                return static_cast<unsigned char>(static_cast<int>(f));
            };
            output.colors.push_back(
                Color4B(mix(c0.r, c1.r, c2.r), mix(c0.g, c1.g, c2.g), mix(c0.b, c1.b, c2.b), mix(c0.a, c1.a, c2.a)));
        }
        // A new vertex belongs to the object of the corner it lies closest to
        // (largest weight; the earlier corner on a tie).
        if (withIds) {
            const unsigned int nearest = (a >= b && a >= g) ? i0 : (b >= g ? i1 : i2);
            output.ids.push_back(input.ids[nearest]);
        }
        for (int c = 0; c < TriangleMesh::TexChannels; ++c) {
            const auto& T = input.texCoords[c];
            if (!T.empty())
                output.texCoords[c].push_back(T[i0] * a + T[i1] * b + T[i2] * g);
        }
    }
}

} // namespace zyl
