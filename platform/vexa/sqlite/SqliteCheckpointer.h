#pragma once

#include "vexa_export.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;

namespace vexasqlite {

// Copies the committed pages of a database's write-ahead log into the
// database beside the connection that writes, instead of inside its COMMIT:
// SQLite's automatic checkpoint makes the commit that crosses its threshold
// wait for all of it. Attach installs the connection's WAL hook, which asks
// for a checkpoint once the log holds kPages pages or more after a commit
// (SQLite's own threshold); a thread of this object, started at the first
// request, runs it (PASSIVE, on a connection of its own to the file), while
// the writer and the readers go on. Stop waits for a checkpoint under way
// and ends the thread; the writer's close then copies what is left, as
// SQLite always does when the last connection closes. Should the thread's
// connection not open, the writer checkpoints in its commits, as SQLite's
// own hook does.
class VEXA_EXPORT SqliteCheckpointer {
public:
    static constexpr int kPages = 1000;

    SqliteCheckpointer() = default;
    ~SqliteCheckpointer() { Stop(); }
    SqliteCheckpointer(SqliteCheckpointer const&) = delete;
    SqliteCheckpointer& operator=(SqliteCheckpointer const&) = delete;

    // The writing connection db of the file at path (UTF-8).
    void Attach(sqlite3* db, std::string path);
    // Detaches and ends the thread, after the checkpoint it runs.
    void Stop();
    // The checkpoints run so far (for tests).
    int Runs() const;

private:
    static int OnCommit(void* self, sqlite3* db, char const* schema, int pages);
    void Ask();
    void Run();

    std::string m_path;
    sqlite3* m_db = nullptr;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_asked = false;
    bool m_stop = false;
    bool m_alone = false; // no connection of its own: the writer checkpoints
    int m_runs = 0;
    std::thread m_thread;
};

} // namespace vexasqlite
