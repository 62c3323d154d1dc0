#include "SqliteUpdate.h"

namespace vexasqlite {

SqliteUpdate::~SqliteUpdate() = default;

}  // namespace vexasqlite
