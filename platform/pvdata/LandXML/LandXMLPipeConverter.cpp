/*
 * Turns a pipe's two end points into a line string with elevations. The plan path is built first,
 * as an arc when BendCenter accepts the center and as the bare pair of ends otherwise. Convert
 * then walks that plan twice, once for its total length and once to spread the elevation change
 * over it.
 */
#include "LandXMLPipeConverter.h"

#include "LandXML/AlignmentSampler.h"
#include "LandXML/LXObject.h"

#include "GeometryBuffer.h"

#include <cmath>
#include <vector>

namespace zyl {

namespace {

using Point = AlignmentSampler::Point;

double Distance(const Point& a, const Point& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The center when the pipe can bend around it: both ends at one radius.
bool BendCenter(const LX::Center* center, const Point& a, const Point& b, Point& c)
{
    if (!center || center->count() < 2)
        return false;
    c = Point(center->x(), center->y());
    if (!std::isfinite(c.x) || !std::isfinite(c.y))
        return false;
    // The tolerance scales with the span: ends 10 apart may differ in radius by 0.01.
    const double ra = Distance(a, c), rb = Distance(b, c), span = Distance(a, b);
    return ra > 0.0 && span > 0.0 && std::fabs(ra - rb) <= 1e-3 * span;
}

} // namespace

std::shared_ptr<GeometryBuffer> LandXMLPipeConverter::Convert(const Vec<3, double>& start, const Vec<3, double>& end,
                                                              const LX::Center* center, double startElevation,
                                                              double endElevation)
{
    auto path = std::make_shared<GeometryBuffer>(8, VexaDimensionality_Z, false);
    path->SetGeometryType(VexaGeometryType_LineString);
    const Point a(start.x, start.y), b(end.x, end.y);
    std::vector<Point> plan;
    Point c;
    if (BendCenter(center, a, b, c)) {
        const Point ra = a - c, rb = b - c;
        // The sign of the cross product picks the turn: ra (1, 0) and rb (0, 1) give 1, so
        // counter-clockwise. Zero, as for exactly opposite ends, counts as counter-clockwise too.
        const bool counterClockwise = ra.x * rb.y - ra.y * rb.x >= 0.0;
        AlignmentSampler(0.005).arc(a, c, b, counterClockwise, plan);
    } else {
        plan = {a, b};
    }
    double total = 0.0;
    for (size_t i = 1; i < plan.size(); ++i)
        total += Distance(plan[i - 1], plan[i]);
    double run = 0.0;
    for (size_t i = 0; i < plan.size(); ++i) {
        if (i > 0)
            run += Distance(plan[i - 1], plan[i]);
        // Ends that coincide in plan have no length to divide by: the first point takes the start
        // elevation and the later one the end elevation, which keeps a vertical pipe's two
        // heights.
        const double t = total > 0.0 ? run / total : (i == 0 ? 0.0 : 1.0);
        path->AddPoint(i == 0, plan[i].x, plan[i].y, startElevation + (endElevation - startElevation) * t);
    }
    path->RecomputeBBox();
    return path;
}

} // namespace zyl
