#pragma once

#include "pvdata_export.h"

#include "PipeConnectorType.h"

#include <memory>

namespace LX {
class Struct;
} // namespace LX

namespace zyl {

class GeometryBuffer;

// A structure of a LandXML pipe network as a pipe connector: one 3D point in
// source coordinates (x easting, y northing, z the rim elevation, else the
// Center's elevation, else 0), which is the structure's reference point.
class PVDATA_EXPORT LandXMLStructConverter {
public:
    // Fills the body from the structure's shape: a CircStruct gives size x
    // and size y its diameter and a cylindrical body, a RectStruct its length
    // and width and a rectangular body, an inlet, outlet or connection a
    // junction; without a shape the sizes and the type stay as passed. Sizes
    // are in the document's diameter unit. depth (document length unit) is
    // the rim elevation less the sump elevation when the structure gives both
    // (the Center's elevation standing in for a missing rim), else 0; never
    // negative. orientation is 0: LandXML gives structures none.
    // LX::Exception when the structure has no usable Center.
    static std::shared_ptr<GeometryBuffer> Convert(const LX::Struct* structure, double& sizeX, double& sizeY,
                                                   double& depth, double& orientation, PipeConnectorType& type);
};

} // namespace zyl
