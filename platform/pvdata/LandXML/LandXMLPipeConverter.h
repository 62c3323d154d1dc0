#pragma once

#include "pvdata_export.h"

#include "Vec.h"

#include <memory>

namespace LX {
class Center;
} // namespace LX

namespace zyl {

class GeometryBuffer;

// The 3D path of a LandXML pipe in source coordinates, from the reference
// points of its start and end structures at the pipe's invert elevations
// there (the points' own z is not used).
class PVDATA_EXPORT LandXMLPipeConverter {
public:
    // Without a center (or with one that is not usable: missing, not a
    // number, or nearer to one end than to the other by more than a
    // thousandth of the span) the path is straight. With one, it follows the
    // shorter circular arc around the center in plan, the elevation changing
    // in proportion to the length run; points at most a unit of length
    // apart (AlignmentSampler).
    static std::shared_ptr<GeometryBuffer> Convert(const Vec<3, double>& start, const Vec<3, double>& end,
                                                   const LX::Center* center, double startElevation,
                                                   double endElevation);
};

} // namespace zyl
