#include "SqliteCheckpointer.h"

#include <sqlite3.h>

namespace vexasqlite {

void SqliteCheckpointer::Attach(sqlite3* db, std::string path)
{
    Stop();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_db = db;
        m_path = std::move(path);
        m_stop = false;
        m_asked = false;
        m_alone = false;
    }
    // Replaces SQLite's automatic checkpoint, which is a WAL hook too. Not
    // under the lock: the hook takes it inside the connection's own.
    sqlite3_wal_hook(db, &SqliteCheckpointer::OnCommit, this);
}

void SqliteCheckpointer::Stop()
{
    std::thread thread;
    sqlite3* db = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        db = m_db;
        m_db = nullptr;
        m_stop = true;
        thread.swap(m_thread);
    }
    if (db)
        sqlite3_wal_hook(db, nullptr, nullptr);
    m_wake.notify_all();
    if (thread.joinable())
        thread.join();
}

int SqliteCheckpointer::Runs() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_runs;
}

int SqliteCheckpointer::OnCommit(void* self, sqlite3* db, char const* schema, int pages)
{
    if (pages < kPages)
        return SQLITE_OK;
    auto* checkpointer = static_cast<SqliteCheckpointer*>(self);
    bool alone = false;
    {
        std::lock_guard<std::mutex> lock(checkpointer->m_mutex);
        alone = checkpointer->m_alone;
    }
    if (alone)
        sqlite3_wal_checkpoint(db, schema);
    else
        checkpointer->Ask();
    return SQLITE_OK;
}

void SqliteCheckpointer::Ask()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stop)
            return;
        m_asked = true;
        if (!m_thread.joinable())
            m_thread = std::thread([this] { Run(); });
    }
    m_wake.notify_all();
}

void SqliteCheckpointer::Run()
{
    sqlite3* db = nullptr;
    std::string path;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        path = m_path;
    }
    // A read opens the file's log: a connection checkpoints only a log it
    // has opened.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr) != SQLITE_OK) {
        // Nothing is lost: the log keeps the pages. The writer copies them
        // from its next commit on.
        sqlite3_close_v2(db);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_alone = true;
        return;
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_asked || m_stop; });
        if (m_stop)
            break;
        m_asked = false;
        lock.unlock();
        // PASSIVE: copies what no reader still needs, blocks no one; a log
        // that is busy now is copied at the next request.
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        lock.lock();
        ++m_runs;
    }
    lock.unlock();
    sqlite3_close_v2(db);
}

} // namespace vexasqlite
