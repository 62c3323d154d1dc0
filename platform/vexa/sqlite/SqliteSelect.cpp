#include "SqliteSelect.h"

namespace vexasqlite {

SqliteSelect::~SqliteSelect() = default;

}  // namespace vexasqlite
