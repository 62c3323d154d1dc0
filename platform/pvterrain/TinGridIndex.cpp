#include "TinGridIndex.h"

#include <algorithm>
#include <cmath>

namespace zyl {

namespace {

// Share of a triangle's size by which a point may lie outside an edge and
// still count as inside: points on a shared edge must find a triangle.
constexpr double EdgeTolerance = 1e-9;

// The cell of a position counted in cells, kept to 0 .. count - 1 (also for
// positions that are not finite, which a surface spanning nearly the whole
// double range gives).
int64_t Clamped(double cells, int64_t count)
{
    const double f = std::floor(cells);
    if (!(f > 0.0))
        return 0;
    if (f >= static_cast<double>(count - 1))
        return count - 1;
    return static_cast<int64_t>(f);
}

} // namespace

TinGridIndex::TinGridIndex(const TinMesh& mesh, const std::vector<unsigned char>& live)
{
    const size_t n = mesh.triangles.size();
    auto isLive = [&](size_t t) { return live.empty() || live[t] != 0; };
    BBox<3, double> box;
    size_t count = 0;
    for (size_t t = 0; t < n; ++t) {
        if (!isLive(t))
            continue;
        ++count;
        for (uint32_t v : mesh.triangles[t])
            box.grow(mesh.vertices[v]);
    }
    if (count == 0)
        return;
    // A span beyond the double range (inf) still makes a grid: positions in
    // it clamp to its cells.
    const double w = std::max(box.max.x - box.min.x, 1e-12);
    const double h = std::max(box.max.y - box.min.y, 1e-12);
    // About half as many cells as triangles, shaped like the extent.
    const double cells = std::max(1.0, std::min(static_cast<double>(count) / 2.0, 1e7));
    const double cols = std::sqrt(cells * w / h);
    m_cols = Clamped(std::isfinite(cols) ? cols : 1.0, 1 << 20) + 1;
    m_rows = Clamped(cells / static_cast<double>(m_cols), 1 << 20) + 1;
    m_x0 = box.min.x;
    m_y0 = box.min.y;
    m_cellW = w / static_cast<double>(m_cols);
    m_cellH = h / static_cast<double>(m_rows);

    // Two passes: count the cells each triangle's box meets, then fill.
    auto span = [&](size_t t, int64_t& c0, int64_t& c1, int64_t& r0, int64_t& r1) {
        const auto& tri = mesh.triangles[t];
        double lx = mesh.vertices[tri[0]].x, hx = lx, ly = mesh.vertices[tri[0]].y, hy = ly;
        for (int k = 1; k < 3; ++k) {
            const Vec<3, double>& p = mesh.vertices[tri[k]];
            lx = std::min(lx, p.x);
            hx = std::max(hx, p.x);
            ly = std::min(ly, p.y);
            hy = std::max(hy, p.y);
        }
        auto clampCol = [&](double x) { return Clamped((x - m_x0) / m_cellW, m_cols); };
        auto clampRow = [&](double y) { return Clamped((y - m_y0) / m_cellH, m_rows); };
        c0 = clampCol(lx);
        c1 = clampCol(hx);
        r0 = clampRow(ly);
        r1 = clampRow(hy);
    };
    // Calls visit(cell, triangle) for every cell a live triangle's box meets.
    auto forEachCell = [&](auto visit) {
        for (size_t t = 0; t < n; ++t) {
            if (!isLive(t))
                continue;
            int64_t c0, c1, r0, r1;
            span(t, c0, c1, r0, r1);
            for (int64_t r = r0; r <= r1; ++r)
                for (int64_t c = c0; c <= c1; ++c)
                    visit(static_cast<size_t>(r * m_cols + c), static_cast<uint32_t>(t));
        }
    };
    m_first.assign(static_cast<size_t>(m_cols * m_rows + 1), 0);
    forEachCell([&](size_t cell, uint32_t) { ++m_first[cell + 1]; });
    for (size_t c = 1; c < m_first.size(); ++c)
        m_first[c] += m_first[c - 1];
    m_items.resize(m_first.back());
    std::vector<uint64_t> fill(m_first.begin(), m_first.end() - 1);
    forEachCell([&](size_t cell, uint32_t t) { m_items[fill[cell]++] = t; });
}

bool TinGridIndex::cellOf(double x, double y, int64_t& cell) const
{
    if (m_cols == 0 || !std::isfinite(x) || !std::isfinite(y))
        return false;
    double fc = std::floor((x - m_x0) / m_cellW);
    double fr = std::floor((y - m_y0) / m_cellH);
    if (!std::isfinite(fc) || !std::isfinite(fr))
        return false;
    // A point on the far border belongs to the last cell.
    if (fc == static_cast<double>(m_cols))
        fc -= 1.0;
    if (fr == static_cast<double>(m_rows))
        fr -= 1.0;
    if (fc < 0.0 || fr < 0.0 || fc >= static_cast<double>(m_cols) || fr >= static_cast<double>(m_rows))
        return false;
    cell = static_cast<int64_t>(fr) * m_cols + static_cast<int64_t>(fc);
    return true;
}

bool TinGridIndex::HeightAt(const TinMesh& mesh, double x, double y, double& z) const
{
    int64_t cell;
    if (!cellOf(x, y, cell))
        return false;
    for (uint64_t i = m_first[static_cast<size_t>(cell)]; i < m_first[static_cast<size_t>(cell) + 1]; ++i) {
        const auto& tri = mesh.triangles[m_items[i]];
        const Vec<3, double>& a = mesh.vertices[tri[0]];
        const Vec<3, double>& b = mesh.vertices[tri[1]];
        const Vec<3, double>& c = mesh.vertices[tri[2]];
        const double det = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
        if (det == 0.0)
            continue;
        // Barycentric weights of b and c, and of a as the rest.
        const double wb = ((x - a.x) * (c.y - a.y) - (c.x - a.x) * (y - a.y)) / det;
        const double wc = ((b.x - a.x) * (y - a.y) - (x - a.x) * (b.y - a.y)) / det;
        const double wa = 1.0 - wb - wc;
        if (wa < -EdgeTolerance || wb < -EdgeTolerance || wc < -EdgeTolerance)
            continue;
        z = wa * a.z + wb * b.z + wc * c.z;
        return true;
    }
    return false;
}

} // namespace zyl
