#pragma once

#include <cstdint>

namespace zyl {

// The feature ids of one table's change journal, read once from the start.
class IJournalIterator {
public:
    virtual ~IJournalIterator() = default;
    // The next id; false at the end.
    virtual bool Next(int64_t& id) = 0;
    // Empties the journal table.
    virtual void Clear() = 0;
};

} // namespace zyl
