#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "IJournalIterator.h"
#include "VexaPtr.h"
#include "VexawrapFwd.h"
#include "pvgit_export.h"

class VexaIConnection;

namespace zyl {

// The journal of one table over the data access library. The ids are read
// in ascending order when the iterator is made, so no reader of the library
// stays open while the caller reads the feature table on the same
// connection. Clear deletes exactly the ids that were read: an id journalled
// after that (by a trigger while the files were written) stays for the next
// commit.
class PVGIT_EXPORT VexaJournalIterator : public IJournalIterator {
public:
    // Throws VexaSqlError when the journal cannot be read (no journal table).
    VexaJournalIterator(vexa::Database* db, const wchar_t* table);
    ~VexaJournalIterator() override;
    VexaJournalIterator(const VexaJournalIterator&) = delete;
    VexaJournalIterator& operator=(const VexaJournalIterator&) = delete;

    bool Next(int64_t& id) override;
    // Logs ERROR with the library's message when the delete fails; the ids
    // then stay journalled.
    void Clear() override;
    // True when Clear ran and failed.
    bool ClearFailed() const { return m_clearFailed; }

private:
    VexaPtr<VexaIConnection> m_connection;
    std::wstring m_journal;
    std::vector<int64_t> m_ids;
    size_t m_next = 0;
    bool m_clearFailed = false;
};

} // namespace zyl
