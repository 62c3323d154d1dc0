#include "OgrSelect.h"

namespace vexaogr {

OgrSelect::~OgrSelect() = default;

}  // namespace vexaogr
