#pragma once

// Forward declarations of the wrapper's database classes, for headers that
// only pass them by pointer or reference.

namespace vexa {
class ColumnDef;
class Database;
class DatabaseDef;
class Row;
class Table;
class TableDef;
} // namespace vexa
