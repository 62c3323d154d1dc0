#include "OgrGetSpatialContexts.h"

namespace vexaogr {

OgrGetSpatialContexts::~OgrGetSpatialContexts() = default;

}  // namespace vexaogr
