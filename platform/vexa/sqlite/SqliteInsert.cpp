#include "SqliteInsert.h"

namespace vexasqlite {

SqliteInsert::~SqliteInsert() = default;

}  // namespace vexasqlite
