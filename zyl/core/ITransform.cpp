/*
 * Builds the buffer, array, box and vector forms of a transform on the two coordinate primitives
 * that a derived class supplies. The buffer form calls the three-coordinate primitive itself,
 * while arrays and boxes go through the Vec forms, so overriding a Vec form changes those too. The
 * first false ends the transforming and is handed to the caller.
 */
#include "ITransform.h"

#include <limits>

#include "GeometryBuffer.h"

namespace zyl {

bool ITransform::Transform(GeometryBuffer& geometry) const
{
    bool ok = true;
    const int n = geometry.point_count();
    double* pts = geometry.points();
    for (int i = 0; i < n && ok; ++i)
        ok = Transform(pts[3 * i], pts[3 * i + 1], pts[3 * i + 2]);
    geometry.RecomputeBBox();
    return ok;
}

bool ITransform::Transform(Vec<3, double>& p) const
{
    return Transform(p.x, p.y, p.z);
}

bool ITransform::Transform(Vec<2, double>& p) const
{
    return Transform(p.x, p.y);
}

bool ITransform::Transform(const IDataArray<Vec<3, double>>& points) const
{
    for (Vec<3, double>& p : points)
        if (!Transform(p))
            return false;
    return true;
}

bool ITransform::Transform(const IDataArray<Vec<2, double>>& points) const
{
    for (Vec<2, double>& p : points)
        if (!Transform(p))
            return false;
    return true;
}

bool ITransform::Transform(BBox<2, double>& box) const
{
    const BBox<2, double> in = box;
    const double inf = std::numeric_limits<double>::infinity();
    // An inverted infinite box lets the first grown corner set both bounds; starting from the old
    // box would keep untransformed limits in the result.
    box = BBox<2, double>(Vec<2, double>(inf), Vec<2, double>(-inf));
    const Vec<2, double> corners[4] = {
        {in.min.x, in.min.y}, {in.min.x, in.max.y}, {in.max.x, in.min.y}, {in.max.x, in.max.y}};
    bool ok = true;
    for (Vec<2, double> c : corners) {
        if (ok)
            ok = Transform(c);
        box.grow(c);
    }
    return ok;
}

bool ITransform::Transform(BBox<3, double>& box) const
{
    const BBox<3, double> in = box;
    const double inf = std::numeric_limits<double>::infinity();
    box = BBox<3, double>(Vec<3, double>(inf), Vec<3, double>(-inf));
    bool ok = true;
    for (int ix = 0; ix < 2; ++ix)
        for (int iy = 0; iy < 2; ++iy)
            for (int iz = 0; iz < 2; ++iz) {
                Vec<3, double> c(ix ? in.max.x : in.min.x, iy ? in.max.y : in.min.y, iz ? in.max.z : in.min.z);
                if (ok)
                    ok = Transform(c);
                // After a failure the remaining corners are grown in untransformed, so the box
                // bounds the result only when true is returned.
                box.grow(c);
            }
    return ok;
}

} // namespace zyl
