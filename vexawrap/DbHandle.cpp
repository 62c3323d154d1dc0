/*
 * Gives the held use back to DbPool, keeping the connection open, on destruction or when another
 * is assigned.
 */
#include "DbHandle.h"

#include "DbPool.h"

namespace vexa {

DbHandle::~DbHandle()
{
    if (m_db)
        DbPool::ReleaseConnection(m_db, false);
}

DbHandle& DbHandle::operator=(Database* db)
{
    if (db == m_db)
        return *this;
    if (m_db)
        DbPool::ReleaseConnection(m_db, false);
    m_db = db;
    return *this;
}

} // namespace vexa
