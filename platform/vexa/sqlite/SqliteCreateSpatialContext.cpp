#include "SqliteCreateSpatialContext.h"

namespace vexasqlite {

SqliteCreateSpatialContext::~SqliteCreateSpatialContext() = default;

}  // namespace vexasqlite
