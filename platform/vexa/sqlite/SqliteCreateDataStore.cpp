#include "SqliteCreateDataStore.h"

namespace vexasqlite {

SqliteCreateDataStore::~SqliteCreateDataStore() = default;

}  // namespace vexasqlite
