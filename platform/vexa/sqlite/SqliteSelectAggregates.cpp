#include "SqliteSelectAggregates.h"

namespace vexasqlite {

SqliteSelectAggregates::~SqliteSelectAggregates() = default;

}  // namespace vexasqlite
