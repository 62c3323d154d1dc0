#include "OgrSelectAggregates.h"

namespace vexaogr {

OgrSelectAggregates::~OgrSelectAggregates() = default;

}  // namespace vexaogr
