#include "OgrListDataStores.h"

namespace vexaogr {

OgrListDataStores::~OgrListDataStores() = default;

}  // namespace vexaogr
