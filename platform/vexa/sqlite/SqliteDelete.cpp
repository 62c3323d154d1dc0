/*
 * Deletes the rows of a class that match the filter, along with their R*Tree entries, and returns
 * the number of table rows removed. A filter without a residual runs as whole statements;
 * otherwise the rowids are selected first and deleted one by one. Both ways run inside one
 * Savepoint.
 */
#include "SqliteDelete.h"

#include "SqlTranslator.h"
#include "SqliteCommon.h"
#include "SqliteDb.h"

#include <sqlite3.h>

namespace vexasqlite {

SqliteDelete::~SqliteDelete() = default;

int64_t SqliteDelete::Execute()
{
    sqlite3* db = m_conn->Db();
    auto const schema = m_conn->GetSchema();
    Class const& cls = FindClass(schema, m_className);
    SqlFilter filter = TranslateFilter(m_filter, cls);
    Savepoint sp(db);
    int64_t count = 0;
    if (!filter.residual) {
        std::string const where = filter.where.empty() ? "" : " WHERE " + filter.where;
        if (!cls.rtree.empty()) {
            // The tree goes first: its subquery finds the ids in the table rows that the next
            // statement removes.
            Stmt s(db, "DELETE FROM " + QuoteName(cls.rtree) + " WHERE id IN (SELECT " + TableName(cls) +
                           ".rowid FROM " + TableName(cls) + where + ")");
            BindAll(s, filter.params, 1);
            s.Run();
        }
        Stmt s(db, "DELETE FROM " + TableName(cls) + where);
        BindAll(s, filter.params, 1);
        s.Run();
        count = sqlite3_changes(db);
    } else {
        std::vector<int64_t> const ids = SelectedRowids(m_conn.get(), cls, filter);
        Stmt s(db, "DELETE FROM " + TableName(cls) + " WHERE rowid = ?");
        Stmt r = cls.rtree.empty() ? Stmt() : Stmt(db, "DELETE FROM " + QuoteName(cls.rtree) + " WHERE id = ?");
        for (int64_t id : ids) {
            s.Reset();
            s.BindInt(1, id);
            s.Run();
            // sqlite3_changes covers the latest DELETE only, so it is read before the tree's runs.
            count += sqlite3_changes(db);
            if (r) {
                r.Reset();
                r.BindInt(1, id);
                r.Run();
            }
        }
    }
    sp.Release();
    return count;
}

} // namespace vexasqlite
