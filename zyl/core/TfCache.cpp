/*
 * Answers point transforms from a quadtree of bilinearly interpolated cells that grows as queries
 * come in. The constructor transforms the region's four corners and makes the root; transform
 * walks down from there, testing and splitting cells on its way, until a leaf interpolates the
 * point. Cells name corners by index into m_points, and both vectors only grow, so stored indices
 * stay valid. Source rectangles are not stored: each walk derives them again by halving m_region.
 */
#include "TfCache.h"

#include "ITransform.h"
#include "Log.h"

namespace zyl {

TfCache::TfCache(const BBox<2, double>& region, double tolerance, const ITransform* transform, uint64_t depthLimit)
    : m_transform(transform)
    , m_region(region)
    , m_squaredTolerance(tolerance * tolerance)
    , m_depthLimit(depthLimit)
{
    if (!m_transform)
        return;
    // Room for the root and each of its four children to be split.
    m_points.reserve(29);
    m_cells.reserve(21);
    m_points.emplace_back(region.min.x, region.min.y);
    m_points.emplace_back(region.max.x, region.min.y);
    m_points.emplace_back(region.min.x, region.max.y);
    m_points.emplace_back(region.max.x, region.max.y);
    for (Vec<2, double>& p : m_points)
        m_transform->Transform(p);
    m_cells.push_back(TfCacheCell{0, 2, 1, 3, 0});
}

void TfCache::interpolate(uint64_t cell, const Vec<2, double>& a, const Vec<2, double>& b, Vec<2, double>& p) const
{
    const TfCacheCell& c = m_cells[cell];
    // Both weights are taken before p, input and output in one, is overwritten. At the cell's
    // middle tx = ty = 0.5, which gives the mean of the four corners.
    const double tx = (p.x - a.x) / (b.x - a.x);
    const double ty = (p.y - a.y) / (b.y - a.y);
    const Vec<2, double>& p00 = m_points[c.minXminY];
    const Vec<2, double>& p01 = m_points[c.minXmaxY];
    const Vec<2, double>& p10 = m_points[c.maxXminY];
    const Vec<2, double>& p11 = m_points[c.maxXmaxY];
    p = (p10 * tx + p00 * (1 - tx)) * (1 - ty) + (p11 * tx + p01 * (1 - tx)) * ty;
}

void TfCache::split(uint64_t cell, const Vec<2, double>& a, const Vec<2, double>& b, const Vec<2, double>& tm)
{
    const Vec<2, double> m = (a + b) * 0.5;
    const uint64_t q = m_points.size();
    m_points.push_back(tm);
    m_points.emplace_back(m.x, a.y);
    m_points.emplace_back(a.x, m.y);
    m_points.emplace_back(b.x, m.y);
    m_points.emplace_back(m.x, b.y);
    for (uint64_t i = q + 1; i <= q + 4; ++i)
        m_transform->Transform(m_points[i]);

    // Must be a copy: the push_back calls below may reallocate m_cells, which would leave a
    // reference dangling.
    const TfCacheCell c = m_cells[cell];
    const uint64_t n = m_cells.size();
    m_cells.push_back(TfCacheCell{c.minXminY, q + 2, q + 1, q, 0});
    m_cells.push_back(TfCacheCell{q + 1, q, c.maxXminY, q + 3, 0});
    m_cells.push_back(TfCacheCell{q + 2, c.minXmaxY, q, q + 4, 0});
    m_cells.push_back(TfCacheCell{q, q + 4, q + 3, c.maxXmaxY, 0});
    // The root sits at index 0, so n is at least 1 and cannot be mistaken for the state "not
    // tested".
    m_cells[cell].state = int32_t(n);
}

void TfCache::transform(Vec<2, double>& p)
{
    if (!m_transform)
        return;
    uint64_t c = 0;
    Vec<2, double> a = m_region.min;
    Vec<2, double> b = m_region.max;
    uint64_t visits = 0;
    for (;;) {
        // With a limit of 1 the root may still be tested and split, but its child is the second
        // visit, so the point is transformed exactly.
        if (m_depthLimit != 0 && ++visits > m_depthLimit) {
            ZYL_LOG_WARN(L"Search tree depth exceeded. Performing slow transform.");
            m_transform->Transform(p);
            return;
        }
        if (m_cells[c].state == -1) {
            interpolate(c, a, b, p);
            return;
        }
        const Vec<2, double> m = (a + b) * 0.5;
        if (m_cells[c].state == 0) {
            Vec<2, double> tm = m;
            m_transform->Transform(tm);
            Vec<2, double> im = m;
            interpolate(c, a, b, im);
            const double dx = tm.x - im.x;
            const double dy = tm.y - im.y;
            // Squares are compared, which saves the root: with tolerance 5, an error of (3, 4)
            // gives 25 <= 25 and the cell becomes a leaf.
            if (dx * dx + dy * dy <= m_squaredTolerance) {
                m_cells[c].state = -1;
                interpolate(c, a, b, p);
                return;
            }
            split(c, a, b, tm);
        }
        const uint64_t f = uint64_t(m_cells[c].state);
        // A point on a centre line goes to the right or upper child. In a cell from (0, 0) to (8,
        // 8), p = (5, 1) takes child f + 1 with a = (4, 0) and b = (8, 4).
        if (m.x > p.x && m.y > p.y) {
            c = f;
            b = m;
        } else if (m.x > p.x) {
            c = f + 2;
            a = Vec<2, double>(a.x, m.y);
            b = Vec<2, double>(m.x, b.y);
        } else if (m.y > p.y) {
            c = f + 1;
            a = Vec<2, double>(m.x, a.y);
            b = Vec<2, double>(b.x, m.y);
        } else {
            c = f + 3;
            a = m;
        }
    }
}

} // namespace zyl
