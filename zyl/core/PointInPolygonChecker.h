#pragma once

#include <memory>

#include "Vec.h"
#include "pvcore_export.h"

namespace zyl {

class GeometryBuffer;

// Answers many point-in-polygon questions for one polygon geometry. Small
// geometries (15 points or fewer) use the geometry's own even-odd test; larger
// ones keep a list of their edges sorted by lower y and a paged edge index
// over it, so a test visits only the edges whose height range contains the
// point. Tie rules of the indexed test: horizontal edges never count; an
// edge's lower end is excluded and its upper end included; a point on a
// non-horizontal edge counts it as crossed. Points of NaN are outside.
// One owner; tests must not overlap (the index's page caches change).
class PVCORE_EXPORT PointInPolygonChecker {
public:
    explicit PointInPolygonChecker(std::shared_ptr<GeometryBuffer> geometry);
    ~PointInPolygonChecker();
    PointInPolygonChecker(const PointInPolygonChecker&) = delete;
    PointInPolygonChecker& operator=(const PointInPolygonChecker&) = delete;

    bool PointInPolygon(const Vec<2, double>& p) const;
    // Whether the indexed path is in use (for tests).
    bool IsIndexed() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace zyl
