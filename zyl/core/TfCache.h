#pragma once

#include <cstdint>
#include <vector>

#include "BBox.h"
#include "Vec.h"
#include "pvcore_export.h"

namespace zyl {

class ITransform;

// One cell of the cache's quadtree: indices of its four transformed corners
// and its state.
struct TfCacheCell {
    uint64_t minXminY;
    uint64_t minXmaxY;
    uint64_t maxXminY;
    uint64_t maxXmaxY;
    // 0 not tested yet, -1 leaf (interpolation is good enough), else the
    // index of the first of four children: lower left, lower right, upper
    // left, upper right.
    int32_t state;
};

// Approximates an expensive 2D transform over one source region by bilinear
// interpolation in an adaptive quadtree, refined lazily along the paths that
// queries take: a cell is tested once, when a query first reaches it, by
// comparing its transformed centre with the interpolated one.
//
// One cache must not be used by several threads at once (transform refines
// the tree). The wrapped transform is not owned and must outlive the cache.
class PVCORE_EXPORT TfCache {
public:
    // depthLimit: the most cells one query may visit (the root counts); 0
    // means no limit. Beyond it the point is transformed exactly.
    TfCache(const BBox<2, double>& region, double tolerance, const ITransform* transform, uint64_t depthLimit);
    TfCache(const TfCache&) = default;
    ~TfCache() = default;

    void transform(Vec<2, double>& p);

private:
    void interpolate(uint64_t cell, const Vec<2, double>& a, const Vec<2, double>& b, Vec<2, double>& p) const;
    void split(uint64_t cell, const Vec<2, double>& a, const Vec<2, double>& b, const Vec<2, double>& centre);

    const ITransform* m_transform;
    BBox<2, double> m_region;
    std::vector<Vec<2, double>> m_points;
    std::vector<TfCacheCell> m_cells;
    double m_squaredTolerance;
    uint64_t m_depthLimit;
};

} // namespace zyl
