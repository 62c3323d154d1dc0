#pragma once

#include "VexaTypes.h"
#include "vexa_export.h"

class VexaIGeometry;

// Spatial relations between two geometries, computed with GEOS (one GEOS
// context per thread). Curves are approximated by line strings, m is ignored.
class VEXA_EXPORT VexaSpatialUtility {
public:
    VexaSpatialUtility() = delete;

    // Whether first op second holds: Contains (first contains second),
    // Crosses, Disjoint, Equals (topologically), Intersects, Overlaps,
    // Touches, Within, CoveredBy, Inside (within and not touching second's
    // boundary), EnvelopeIntersects (x/y boxes meet, edges included).
    // Throws a VexaException for an unknown operation or when GEOS fails.
    static bool Evaluate(VexaIGeometry* first, VexaSpatialOperations operation, VexaIGeometry* second);
    // Within: the distance is at most the given one; Beyond: it is larger.
    static bool EvaluateDistance(VexaIGeometry* first, VexaDistanceOperations operation, VexaIGeometry* second,
                                 double distance);
};
