#pragma once

// The raw SQLite side of the write benchmarks: one box into an R*Tree table
// through a prepared "INSERT INTO <rtree> VALUES (?, ?, ?, ?, ?)", keyed by
// the row the statement before it inserted.

#include <sqlite3.h>

namespace plenviabench {

// box: min x, min y, max x, max y; the R*Tree's columns are id, min x,
// max x, min y, max y. The step's result code.
inline int InsertRTreeBox(sqlite3* db, sqlite3_stmt* insert, const double box[4])
{
    sqlite3_bind_int64(insert, 1, sqlite3_last_insert_rowid(db));
    sqlite3_bind_double(insert, 2, box[0]);
    sqlite3_bind_double(insert, 3, box[2]);
    sqlite3_bind_double(insert, 4, box[1]);
    sqlite3_bind_double(insert, 5, box[3]);
    const int rc = sqlite3_step(insert);
    sqlite3_reset(insert);
    return rc;
}

} // namespace plenviabench
