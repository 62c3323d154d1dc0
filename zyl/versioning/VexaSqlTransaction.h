#pragma once

#include "pvgit_export.h"

class VexaIConnection;

namespace zyl {

// One transaction of a connection of the data access library, rolled back
// unless committed: the writes of a switch or a merge become visible all
// together or not at all. BEGIN IMMEDIATE takes the write lock at once, so
// no other writer slips in between reading a difference and writing it.
class PVGIT_EXPORT VexaSqlTransaction {
public:
    // Throws VexaSqlError when no transaction can be started.
    explicit VexaSqlTransaction(VexaIConnection* connection);
    ~VexaSqlTransaction();
    VexaSqlTransaction(const VexaSqlTransaction&) = delete;
    VexaSqlTransaction& operator=(const VexaSqlTransaction&) = delete;

    // Throws VexaSqlError; the transaction is over either way (a COMMIT
    // that fails is rolled back).
    void Commit();
    void Rollback();
    bool Active() const { return m_active; }

private:
    VexaIConnection* m_connection;
    bool m_active = true;
};

} // namespace zyl
