// libFuzzer entry for the two triangulators of the city generator on any
// rings: NaN, infinite and huge coordinates, repeated points, collinear
// runs, rings that cross themselves or each other, zero areas, many holes,
// holes outside their shell (GeometryBytes.h). The input is the rings (a
// contour count byte, then per ring a point count byte and its points),
// then extra points for PolygonTriangulator.
//
// Properties. EarClipper, on each ring of finite points as the building
// generator hands it over: at most n - 2 triangles of three distinct
// indices into the ring, counter-clockwise (where the coordinates are small
// enough for the turn to be computed). PolygonTriangulator on all rings and
// points: its answer says whether there are triangles; indices in range;
// every vertex finite and inside the box of the finite input points.
// Both: the same input gives the same output, bit for bit.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "EarClipper.h"
#include "FuzzSeeds.h"
#include "FuzzText.h"
#include "GeometryBytes.h"
#include "PolygonTriangulator.h"

using cityfuzz::Vec2;
using fuzztext::Check;

namespace {

// Rings longer than the building generator gives the ear clipper (it sends
// longer ones to PolygonTriangulator) are cut there: the clipper's time is
// cubic in the points.
constexpr size_t EarClipperPoints = 64;

bool SameBits(const std::vector<Vec2>& a, const std::vector<Vec2>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Vec2)) == 0);
}

void CheckEarClipper(const std::vector<Vec2>& ring)
{
    if (ring.size() < 3)
        return;
    Vec2 low(HUGE_VAL, HUGE_VAL);
    double largest = 0.0;
    for (const Vec2& p : ring) {
        low = zyl::vmin(low, p);
        largest = std::max({largest, std::abs(p.x), std::abs(p.y)});
    }
    std::vector<uint32_t> triangles;
    SmartCity::EarClipper::Triangulate(ring, low, triangles);
    Check(triangles.size() % 3 == 0, "ear clipping gives whole triangles");
    Check(triangles.size() <= 3 * (ring.size() - 2), "ear clipping gives at most n - 2 triangles");
    for (size_t t = 0; t < triangles.size(); t += 3) {
        const uint32_t a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        Check(a < ring.size() && b < ring.size() && c < ring.size(), "ear indices lie in the ring");
        Check(a != b && b != c && a != c, "an ear has three corners");
        if (largest < 1e100) {
            const Vec2 &pa = ring[a], &pb = ring[b], &pc = ring[c];
            const double turn = (pb.x - pa.x) * (pc.y - pa.y) - (pb.y - pa.y) * (pc.x - pa.x);
            Check(turn >= 0.0, "an ear turns counter-clockwise");
        }
    }
    std::vector<uint32_t> again;
    SmartCity::EarClipper::Triangulate(ring, low, again);
    Check(again == triangles, "ear clipping is deterministic");
}

void CheckTriangulator(const std::vector<SmartCity::PolygonTriangulator::Ring>& rings, const std::vector<Vec2>& extra)
{
    Vec2 low(HUGE_VAL, HUGE_VAL), high(-HUGE_VAL, -HUGE_VAL);
    for (const auto& ring : rings) {
        for (const Vec2& p : ring) {
            if (cityfuzz::Finite(p)) {
                low = zyl::vmin(low, p);
                high = zyl::vmax(high, p);
            }
        }
    }
    for (const Vec2& p : extra) {
        if (cityfuzz::Finite(p)) {
            low = zyl::vmin(low, p);
            high = zyl::vmax(high, p);
        }
    }
    std::vector<Vec2> vertices;
    std::vector<uint32_t> triangles;
    const bool made = SmartCity::PolygonTriangulator::Triangulate(rings, extra, vertices, triangles);
    Check(made == !triangles.empty(), "the triangulator's answer says whether it made triangles");
    Check(triangles.size() % 3 == 0, "the triangulator gives whole triangles");
    for (uint32_t index : triangles)
        Check(index < vertices.size(), "triangle indices lie in the vertices");
    for (const Vec2& v : vertices) {
        Check(cityfuzz::Finite(v), "triangulated vertices are finite");
        // Crossing points are built with doubles: a rounding's slack.
        const double slackX = 1e-9 * (high.x - low.x) + 1e-300;
        const double slackY = 1e-9 * (high.y - low.y) + 1e-300;
        Check(v.x >= low.x - slackX && v.x <= high.x + slackX && v.y >= low.y - slackY && v.y <= high.y + slackY,
              "triangulated vertices lie in the input's box");
    }
    std::vector<Vec2> vertices2;
    std::vector<uint32_t> triangles2;
    SmartCity::PolygonTriangulator::Triangulate(rings, extra, vertices2, triangles2);
    Check(triangles2 == triangles && SameBits(vertices2, vertices), "the triangulator is deterministic");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 16384)
        return 0;
    cityfuzz::ByteReader in(data, size);
    const auto contours = cityfuzz::Contours(in, 24, 256, false, 0.0, 1.0);
    std::vector<SmartCity::PolygonTriangulator::Ring> rings;
    for (const auto& contour : contours) {
        SmartCity::PolygonTriangulator::Ring ring;
        for (const auto& p : contour)
            ring.emplace_back(p.x, p.y);
        rings.push_back(std::move(ring));
    }
    std::vector<Vec2> extra;
    Vec2 previous(0.0, 0.0);
    while (!in.empty() && extra.size() < 1024) {
        previous.x = cityfuzz::Coordinate(in, 0.0, 1.0, previous.x);
        previous.y = cityfuzz::Coordinate(in, 0.0, 1.0, previous.y);
        extra.push_back(previous);
    }

    for (const auto& ring : rings) {
        // As the building generator gives it: finite points, no repeated
        // neighbours or closing repeat.
        std::vector<Vec2> clean;
        for (const Vec2& p : ring) {
            if (cityfuzz::Finite(p) && (clean.empty() || !(clean.back() == p)))
                clean.push_back(p);
        }
        while (clean.size() > 1 && clean.front() == clean.back())
            clean.pop_back();
        if (clean.size() <= EarClipperPoints)
            CheckEarClipper(clean);
    }
    CheckTriangulator(rings, extra);
    return 0;
}

// Seeds: a square, a square with a hole, a bow tie, a comb of collinear
// runs, two overlapping squares, a hole outside its shell.
extern "C" void PlenviaFuzzSeeds(fuzztext::SeedWriter& seeds)
{
    auto point = [](int x, int y) { return std::string{char(x + 32), char(y + 32)}; };
    auto ring = [&](std::initializer_list<std::pair<int, int>> points) {
        std::string bytes(1, char(points.size() - 1));
        for (const auto& p : points)
            bytes += point(p.first, p.second);
        return bytes;
    };
    const std::string square = ring({{0, 0}, {40, 0}, {40, 40}, {0, 40}});
    seeds.Add(std::string(1, '\0') + square);
    seeds.Add(std::string(1, '\1') + square + ring({{10, 10}, {10, 20}, {20, 20}, {20, 10}}));
    seeds.Add(std::string(1, '\0') + ring({{0, 0}, {40, 40}, {40, 0}, {0, 40}}));
    seeds.Add(
        std::string(1, '\0') +
        ring({{0, 0}, {10, 0}, {20, 0}, {30, 0}, {30, 10}, {20, 10}, {20, 5}, {10, 5}, {10, 10}, {0, 10}, {0, 5}}));
    seeds.Add(std::string(1, '\1') + square + ring({{20, 20}, {60, 20}, {60, 60}, {20, 60}}) + point(30, 30) +
              point(5, 5));
    seeds.Add(std::string(1, '\1') + square + ring({{50, 50}, {60, 50}, {60, 60}}));
}
