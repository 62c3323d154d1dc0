#include "SqliteGetSpatialContexts.h"

namespace vexasqlite {

SqliteGetSpatialContexts::~SqliteGetSpatialContexts() = default;

}  // namespace vexasqlite
