#include "OgrDescribeSchema.h"

namespace vexaogr {

OgrDescribeSchema::~OgrDescribeSchema() = default;

}  // namespace vexaogr
