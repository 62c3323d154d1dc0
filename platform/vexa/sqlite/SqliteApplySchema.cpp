#include "SqliteApplySchema.h"

namespace vexasqlite {

SqliteApplySchema::~SqliteApplySchema() = default;

}  // namespace vexasqlite
