/*
 * Reads a pipe structure into connector values passed back by reference and returns its position
 * as a one-point geometry. The shape decides sizes and type, while a single rim value, with the
 * center's elevation as fallback, feeds both the depth and the point's z.
 */
#include "LandXMLStructConverter.h"

#include "LandXML/LXPipeNetwork.h"

#include "GeometryBuffer.h"

#include <cmath>
#include <optional>

namespace zyl {

std::shared_ptr<GeometryBuffer> LandXMLStructConverter::Convert(const LX::Struct* structure, double& sizeX,
                                                                double& sizeY, double& depth, double& orientation,
                                                                PipeConnectorType& type)
{
    if (!structure)
        throw LX::Exception(L"No structure to convert.");
    const LX::Center* center = structure->center.get();
    // Checked before any output is written, so a throw leaves the caller's values as they were.
    if (!center || center->count() < 2 || !std::isfinite(center->x()) || !std::isfinite(center->y()))
        throw LX::Exception(L"Struct '" + LX::ShownName(structure->name) + L"' has no Center point.");

    if (const auto* circle = dynamic_cast<const LX::CircStruct*>(structure->shape.get())) {
        sizeX = sizeY = circle->diameter;
        type = PipeConnectorCylindrical;
    } else if (const auto* box = dynamic_cast<const LX::RectStruct*>(structure->shape.get())) {
        sizeX = box->length;
        sizeY = box->width;
        type = PipeConnectorRectangular;
    } else if (structure->shape) {
        type = PipeConnectorJunction;
    }

    std::optional<double> rim = structure->elevRim;
    if (!rim && center->hasElevation())
        rim = center->z();
    // A rim of 102.5 over a sump of 100 gives 2.5; a sump above the rim gives 0. fmax also drops a
    // NaN difference in favour of 0, which leaves infinity for the next test.
    depth = rim && structure->elevSump ? std::fmax(0.0, *rim - *structure->elevSump) : 0.0;
    if (!std::isfinite(depth))
        depth = 0.0;
    orientation = 0.0;

    const double z = rim && std::isfinite(*rim) ? *rim : 0.0;
    auto point = std::make_shared<GeometryBuffer>(1, VexaDimensionality_Z, false);
    point->SetGeometryType(VexaGeometryType_Point);
    point->MoveTo(center->x(), center->y(), z);
    point->RecomputeBBox();
    return point;
}

} // namespace zyl
