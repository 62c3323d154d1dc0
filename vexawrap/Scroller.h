#pragma once

#include "vexawrap_export.h"

#include <cstdint>
#include <vector>

namespace vexa {

class Database;
class Row;
class Table;

// Random access by position over the rows of a query that a table has
// opened. It keeps only the rows' ids and reads a row, when asked, through
// a second table over a second pooled connection to the same data store, so
// the first table is free for other queries at once. Used on the thread
// that built it.
//
// A data store whose backend cannot duplicate a table (OGR) gives no second
// table: the scroller is then invalid, reports it, holds nothing and has no
// rows.
class VEXAWRAP_EXPORT Scroller {
public:
    // db owns table, which has an open query; the query is read to its end
    // (callers restrict the desired fields to the id column first).
    Scroller(Database* db, Table* table);
    virtual ~Scroller();
    Scroller(Scroller const&) = delete;
    Scroller& operator=(Scroller const&) = delete;

    virtual uint64_t Count();
    // The row at position i (below Count()), valid until the next At; null
    // beyond the end or when the record is gone.
    virtual Row const* At(uint64_t i);

    // false when no second table could be had.
    bool IsValid() const { return m_duplicate != nullptr; }
    // The ids of the rows, by position.
    std::vector<int64_t> const& IDs() const { return m_ids; }

private:
    Table* m_duplicate;
    Database* m_second;
    std::vector<int64_t> m_ids;
};

} // namespace vexa
