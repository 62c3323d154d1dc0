#include "TinGridIndex.h"

#include <algorithm>
#include <cmath>

namespace zyl {

namespace {

// Share of a triangle's size by which a point may lie outside an edge and
// still count as inside: points on a shared edge must find a triangle.
constexpr double EdgeTolerance = 1e-9;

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
    const double w = std::max(box.max.x - box.min.x, 1e-12);
    const double h = std::max(box.max.y - box.min.y, 1e-12);
    // About half as many cells as triangles, shaped like the extent.
    const double cells = std::max(1.0, std::min(static_cast<double>(count) / 2.0, 1e8));
    m_cols = std::max<int64_t>(1, static_cast<int64_t>(std::sqrt(cells * w / h)));
    m_rows = std::max<int64_t>(1, static_cast<int64_t>(cells / static_cast<double>(m_cols)));
    m_cols = std::min<int64_t>(m_cols, 1 << 20);
    m_rows = std::min<int64_t>(m_rows, 1 << 20);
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
        auto clampCol = [&](double x) {
            return std::clamp<int64_t>(static_cast<int64_t>(std::floor((x - m_x0) / m_cellW)), 0, m_cols - 1);
        };
        auto clampRow = [&](double y) {
            return std::clamp<int64_t>(static_cast<int64_t>(std::floor((y - m_y0) / m_cellH)), 0, m_rows - 1);
        };
        c0 = clampCol(lx);
        c1 = clampCol(hx);
        r0 = clampRow(ly);
        r1 = clampRow(hy);
    };
    m_first.assign(static_cast<size_t>(m_cols * m_rows + 1), 0);
    for (size_t t = 0; t < n; ++t) {
        if (!isLive(t))
            continue;
        int64_t c0, c1, r0, r1;
        span(t, c0, c1, r0, r1);
        for (int64_t r = r0; r <= r1; ++r)
            for (int64_t c = c0; c <= c1; ++c)
                ++m_first[static_cast<size_t>(r * m_cols + c + 1)];
    }
    for (size_t c = 1; c < m_first.size(); ++c)
        m_first[c] += m_first[c - 1];
    m_items.resize(m_first.back());
    std::vector<uint64_t> fill(m_first.begin(), m_first.end() - 1);
    for (size_t t = 0; t < n; ++t) {
        if (!isLive(t))
            continue;
        int64_t c0, c1, r0, r1;
        span(t, c0, c1, r0, r1);
        for (int64_t r = r0; r <= r1; ++r)
            for (int64_t c = c0; c <= c1; ++c)
                m_items[fill[static_cast<size_t>(r * m_cols + c)]++] = static_cast<uint32_t>(t);
    }
}

bool TinGridIndex::cellOf(double x, double y, int64_t& cell) const
{
    if (m_cols == 0 || !std::isfinite(x) || !std::isfinite(y))
        return false;
    double fc = std::floor((x - m_x0) / m_cellW);
    double fr = std::floor((y - m_y0) / m_cellH);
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
