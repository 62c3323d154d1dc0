/*
 * Prepares a polygon once so that many points can be tested quickly. The constructor settles the
 * bounding box and, for larger geometries, the sorted edges and their index. PointInPolygon then
 * rejects by box, asks the index, and falls back to the geometry's own test when there is no index
 * or it fails.
 */
#include "PointInPolygonChecker.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "GeometryBuffer.h"
#include "Log.h"
#include "PagedSpatialIndex.h"

namespace zyl {

struct PointInPolygonChecker::Impl {
    std::shared_ptr<GeometryBuffer> geometry;
    BBox<2, double> box;
    std::vector<PagedSpatialIndex::Edge> edges;
    std::unique_ptr<PagedSpatialIndex> index;
};

PointInPolygonChecker::PointInPolygonChecker(std::shared_ptr<GeometryBuffer> geometry) : m_impl(new Impl)
{
    Impl& d = *m_impl;
    d.geometry = std::move(geometry);
    if (!d.geometry)
        return;
    const GeometryBuffer& g = *d.geometry;
    d.box = g.GetBBox2d();
    if (d.box.isEmpty() && g.point_count() > 0) {
        // Bounds never computed: take them from the points rather than
        // answering "outside" for every point. The shared geometry is left
        // as it is (other holders may be reading it).
        tezora::RS_Bounds b;
        g.ComputeBounds(b);
        d.box = BBox<2, double>(Vec<2, double>(b.minx, b.miny), Vec<2, double>(b.maxx, b.maxy));
    }
    if (g.point_count() <= 15)
        return;

    d.edges.reserve(g.point_count());
    for (int c = 0; c < g.cntr_count(); ++c) {
        int f = g.contour_start_point(c), n = g.cntr_size(c);
        for (int j = f + 1; j < f + n; ++j) {
            PagedSpatialIndex::Edge e{g.x_coord(j - 1), g.y_coord(j - 1), g.x_coord(j), g.y_coord(j)};
            // Swapping both ends keeps the segment but orders it by height, which Insert needs for
            // miny and maxy and the crossing test for its signs. (0, 5)-(2, 1) becomes (2, 1)-(0,
            // 5).
            if (e.y0 > e.y1) {
                std::swap(e.x0, e.x1);
                std::swap(e.y0, e.y1);
            }
            d.edges.push_back(e);
        }
    }
    // Neighbours in the list share boxes in the index, so sorting by height keeps those boxes low
    // and the pruning effective. It must come before Insert: item j of the index is edges[j], and
    // a later reorder would break that link.
    std::sort(d.edges.begin(), d.edges.end(),
              [](const PagedSpatialIndex::Edge& a, const PagedSpatialIndex::Edge& b) { return a.y0 < b.y0; });
    d.index = std::make_unique<PagedSpatialIndex>(nullptr);
    for (size_t j = 0; j < d.edges.size(); ++j) {
        const PagedSpatialIndex::Edge& e = d.edges[j];
        if (!d.index->Insert(static_cast<int64_t>(j), e.x0, e.y0, e.x1, e.y1)) {
            ZYL_LOG_ERROR(L"The edge index could not be built; points are tested without it");
            d.index.reset();
            d.edges.clear();
            d.edges.shrink_to_fit();
            break;
        }
    }
}

PointInPolygonChecker::~PointInPolygonChecker() = default;

bool PointInPolygonChecker::IsIndexed() const
{
    return m_impl->index != nullptr;
}

bool PointInPolygonChecker::PointInPolygon(const Vec<2, double>& p) const
{
    const Impl& d = *m_impl;
    if (!d.geometry)
        return false;
    if (std::isnan(p.x) || std::isnan(p.y))
        return false;
    // The bounds themselves count as inside here, leaving points on them to the tests below.
    if (!(p.x >= d.box.min.x && p.x <= d.box.max.x && p.y >= d.box.min.y && p.y <= d.box.max.y))
        return false;
    if (d.index) {
        bool failed = false;
        // The const of d does not reach through the unique_ptr, so this const method can still
        // change the index.
        bool inside = d.index->RayCrossingParity(p.x, p.y, d.edges.data(), &failed);
        if (!failed)
            return inside;
        // A page of the index could not be read (logged): answer exactly
        // with the geometry's own test.
    }
    return d.geometry->PointInPolygon(p.x, p.y);
}

} // namespace zyl
