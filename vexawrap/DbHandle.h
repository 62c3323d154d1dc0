#pragma once

#include "vexawrap_export.h"

namespace vexa {

class Database;

// Owns one use of a pooled connection and gives it back when it goes.
class VEXAWRAP_EXPORT DbHandle {
public:
    DbHandle() : m_db(nullptr) {}
    // Takes over one use that the caller got from DbPool::GetConnection.
    DbHandle(Database* db) : m_db(db) {}
    ~DbHandle();
    DbHandle(DbHandle const&) = delete;
    DbHandle& operator=(DbHandle const&) = delete;

    // Gives back the use held (unless it is db) and holds db.
    DbHandle& operator=(Database* db);

    bool operator!() const { return m_db == nullptr; }
    operator Database*() const { return m_db; }
    Database* operator->() const { return m_db; }

private:
    Database* m_db;
};

} // namespace vexa
