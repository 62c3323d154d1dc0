#include "SqliteDescribeSchema.h"

namespace vexasqlite {

SqliteDescribeSchema::~SqliteDescribeSchema() = default;

}  // namespace vexasqlite
