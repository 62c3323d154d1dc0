#include "VexaSpatialUtility.h"

#include "GeosContext.h"
#include "VexaException.h"
#include "VexaIGeometry.h"
#include "VgfModel.h"

namespace {

void CheckGeometries(VexaIGeometry* first, VexaIGeometry* second)
{
    if (!first || !second)
        throw VexaException::Create(L"A spatial test needs two geometries.");
}

} // namespace

bool VexaSpatialUtility::Evaluate(VexaIGeometry* first, VexaSpatialOperations operation, VexaIGeometry* second)
{
    CheckGeometries(first, second);
    if (operation == VexaSpatialOperations_EnvelopeIntersects) {
        double a[4], b[4];
        if (!first->GetEnvelope(a) || !second->GetEnvelope(b))
            return false;
        return a[0] <= b[2] && b[0] <= a[2] && a[1] <= b[3] && b[1] <= a[3];
    }
    if (operation < VexaSpatialOperations_Contains || operation > VexaSpatialOperations_Inside)
        throw VexaException::Create(L"Unknown spatial operation.");
    return geos::Relate(first->Model(), operation, second->Model());
}

bool VexaSpatialUtility::EvaluateDistance(VexaIGeometry* first, VexaDistanceOperations operation, VexaIGeometry* second,
                                          double distance)
{
    CheckGeometries(first, second);
    double const d = geos::Distance(first->Model(), second->Model());
    if (operation == VexaDistanceOperations_Within)
        return d <= distance;
    if (operation == VexaDistanceOperations_Beyond)
        return d > distance;
    throw VexaException::Create(L"Unknown distance operation.");
}
