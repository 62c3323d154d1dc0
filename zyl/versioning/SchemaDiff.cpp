/*
 * Compares two schemas by name alone, walking the newer one and looking each table, then each
 * column, up in the older.
 */
#include "SchemaDiff.h"

#include "DatabaseDef.h"
#include "DbJournal.h"
#include "Log.h"
#include "TableDef.h"

namespace zyl {

bool DiffSchemas(SchemaDiff* diff, const vexa::DatabaseDef& newer, const vexa::DatabaseDef& older)
{
    if (!diff)
        return false;
    for (int t = 0; t < newer.Count(); ++t) {
        const vexa::TableDef& table = newer[t];
        if (DbJournal::IsJournalTable(table.Name()))
            continue;
        int oldIndex = older.IndexOf(table.Name());
        if (oldIndex < 0) {
            ZYL_LOG_INFO(L"DB schema change: new table created: " << table.Name());
            diff->newTables.emplace_back(table.Name());
            // The columns of a new table are not listed in newColumns.
            continue;
        }
        const vexa::TableDef& oldTable = older[oldIndex];
        for (int c = 0; c < table.ColumnCount(); ++c) {
            if (oldTable.IndexOf(table[c].Name()) >= 0)
                continue;
            ZYL_LOG_INFO(L"DB schema change: new column created: " << table.Name() << L"." << table[c].Name());
            // operator[] makes the table's entry only once a column is missing, so a table without
            // new columns does not make the result true.
            diff->newColumns[table.Name()].insert(table[c].Name());
        }
    }
    return !diff->newTables.empty() || !diff->newColumns.empty();
}

} // namespace zyl
