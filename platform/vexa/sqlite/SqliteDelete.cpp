#include "SqliteDelete.h"

namespace vexasqlite {

SqliteDelete::~SqliteDelete() = default;

}  // namespace vexasqlite
