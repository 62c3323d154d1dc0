#pragma once

#include "BBox.h"
#include "IDataArray.h"
#include "Vec.h"
#include "pvcore_export.h"

namespace zyl {

class GeometryBuffer;

// Carries coordinates from one space into another, in place. Every form is
// built on the two coordinate primitives; a transform implements those and
// may replace any other form by a faster one. All forms answer whether every
// coordinate was transformed; after the first failure the rest are left as
// they were.
//
// Transforms are shared as std::shared_ptr<const ITransform> made from their
// own class, so the destructor is not virtual (and protected: a transform is
// never deleted through this interface).
class PVCORE_EXPORT ITransform {
public:
    ITransform() = default;
    ITransform(const ITransform&) = default;
    ITransform& operator=(const ITransform&) = default;

    // Every point (x, y and z); the buffer's bounds are recomputed afterwards,
    // also after a failure.
    virtual bool Transform(GeometryBuffer& geometry) const;
    // Every element (the view is const, its elements are changed).
    virtual bool Transform(const IDataArray<Vec<3, double>>& points) const;
    virtual bool Transform(const IDataArray<Vec<2, double>>& points) const;
    // The box around the transformed corners (edges are not sampled).
    virtual bool Transform(BBox<3, double>& box) const;
    virtual bool Transform(BBox<2, double>& box) const;
    virtual bool Transform(Vec<3, double>& p) const;
    virtual bool Transform(Vec<2, double>& p) const;
    virtual bool Transform(double& x, double& y, double& z) const = 0;
    virtual bool Transform(double& x, double& y) const = 0;

protected:
    ~ITransform() = default;
};

} // namespace zyl
