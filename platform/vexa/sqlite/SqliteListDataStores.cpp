#include "SqliteListDataStores.h"

namespace vexasqlite {

SqliteListDataStores::~SqliteListDataStores() = default;

}  // namespace vexasqlite
