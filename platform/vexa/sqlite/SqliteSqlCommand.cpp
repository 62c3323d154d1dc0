#include "SqliteSqlCommand.h"

namespace vexasqlite {

SqliteSqlCommand::~SqliteSqlCommand() = default;

}  // namespace vexasqlite
