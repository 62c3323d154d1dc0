/*
 * Cuts triangles off a shrinking ring of point indices, leaving the caller's points untouched.
 */
#include "EarClipper.h"

namespace SmartCity {

namespace {

using Vec2 = zyl::Vec<2, double>;

// Twice the signed area of the triangle o, a, b, positive for a left turn: (0,0), (1,0), (0,1)
// gives 1.
double Cross(const Vec2& o, const Vec2& a, const Vec2& b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

} // namespace

void EarClipper::Triangulate(const std::vector<Vec2>& points, const Vec2& reference, std::vector<uint32_t>& triangles)
{
    const size_t n = points.size();
    if (n < 3)
        return;
    double area = 0.0;
    // p trails q and starts at the last point, so the closing edge is counted too.
    for (size_t p = n - 1, q = 0; q < n; p = q++) {
        area += (points[p].x - reference.x) * (points[q].y - reference.y) -
                (points[q].x - reference.x) * (points[p].y - reference.y);
    }
    std::vector<uint32_t> work(n);
    // A clockwise ring is entered backwards: four points give 3, 2, 1, 0.
    for (size_t i = 0; i < n; ++i)
        work[i] = uint32_t(area > 0.0 ? i : n - 1 - i);

    size_t m = n;
    long tries = long(2 * m);
    size_t v = m - 1;
    while (m > 2) {
        if (tries <= 0)
            return;
        --tries;
        size_t u = v;
        if (u >= m)
            u = 0;
        v = u + 1;
        if (v >= m)
            v = 0;
        size_t w = v + 1;
        if (w >= m)
            w = 0;
        const Vec2& a = points[work[u]];
        const Vec2& b = points[work[v]];
        const Vec2& c = points[work[w]];
        if (Cross(a, b, c) < 0.0)
            continue;
        bool ear = true;
        for (size_t p = 0; p < m && ear; ++p) {
            if (p == u || p == v || p == w)
                continue;
            const Vec2& q = points[work[p]];
            if (Cross(b, c, q) >= 0.0 && Cross(c, a, q) >= 0.0 && Cross(a, b, q) >= 0.0)
                ear = false;
        }
        if (!ear)
            continue;
        triangles.push_back(work[u]);
        triangles.push_back(work[v]);
        triangles.push_back(work[w]);
        work.erase(work.begin() + long(v));
        --m;
        // After the erase, v already indexes the point that followed the clipped one. The budget
        // restarts for the smaller ring, so the loop always ends.
        tries = long(2 * m);
    }
}

} // namespace SmartCity
