// The write-ahead log of a writing connection is copied into the database
// beside it: a large commit asks, a thread of the checkpointer copies, and
// every committed row is in the file once the writer has closed.

#include "sqlite/SqliteCheckpointer.h"

#include "ProviderTestUtil.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

using vexasqlite::SqliteCheckpointer;

namespace {

void Exec(sqlite3* db, std::string const& sql)
{
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
}

int64_t Count(sqlite3* db)
{
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM t", -1, &s, nullptr);
    int64_t n = -1;
    if (sqlite3_step(s) == SQLITE_ROW)
        n = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    return n;
}

// A new WAL database at path with table t.
sqlite3* Create(std::string const& path)
{
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
    Exec(db, "PRAGMA journal_mode=WAL");
    Exec(db, "CREATE TABLE t (id INTEGER PRIMARY KEY, v BLOB)");
    return db;
}

// Commits rows of about a page each: 2,000 make a log well past the
// threshold.
void CommitRows(sqlite3* db, int from, int count)
{
    Exec(db, "BEGIN");
    for (int i = from; i < from + count; ++i)
        Exec(db, "INSERT INTO t VALUES (" + std::to_string(i) + ", zeroblob(3000))");
    Exec(db, "COMMIT");
}

uintmax_t FileSize(std::string const& path)
{
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(path, ec);
    return ec ? 0 : size;
}

template <class F>
bool Eventually(F&& done)
{
    for (int i = 0; i < 500; ++i) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

} // namespace

TEST(SqliteCheckpointer, ALargeCommitIsCopiedIntoTheDatabaseBesideTheWriter)
{
    vexatest::TempDir dir;
    const std::string path = (dir.Path() / "wal.sqlite").string();
    sqlite3* db = Create(path);
    SqliteCheckpointer checkpointer;
    checkpointer.Attach(db, path);

    // A small commit asks nothing.
    CommitRows(db, 0, 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(checkpointer.Runs(), 0);
    const uintmax_t before = FileSize(path);

    // A large one is copied: the database file grows by its pages while the
    // writer stays open and goes on writing.
    CommitRows(db, 10, 2000);
    EXPECT_TRUE(Eventually([&] { return checkpointer.Runs() >= 1; }));
    EXPECT_GT(FileSize(path), before + 1000 * 1024);
    CommitRows(db, 2010, 5);
    EXPECT_EQ(Count(db), 2015);

    checkpointer.Stop();
    sqlite3_close_v2(db);
    EXPECT_EQ(FileSize(path + "-wal"), 0u) << "the last close copies the rest and removes the log";
    sqlite3* again = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &again, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    EXPECT_EQ(Count(again), 2015);
    sqlite3_close_v2(again);
}

// Should the checkpointer's own connection not open, the writer copies the
// log in its commits, as SQLite's automatic checkpoint does.
TEST(SqliteCheckpointer, WithoutAConnectionOfItsOwnTheWriterCheckpoints)
{
    vexatest::TempDir dir;
    const std::string path = (dir.Path() / "wal.sqlite").string();
    sqlite3* db = Create(path);
    SqliteCheckpointer checkpointer;
    checkpointer.Attach(db, (dir.Path() / "missing" / "wal.sqlite").string());
    CommitRows(db, 0, 2000); // asks; the thread cannot open its connection
    int next = 100000;
    EXPECT_TRUE(Eventually([&] {
        // Only the writer itself can have copied pages once the thread gave up.
        CommitRows(db, next++, 1);
        return FileSize(path) > 1000 * 1024;
    }));
    EXPECT_EQ(checkpointer.Runs(), 0);
    checkpointer.Stop();
    sqlite3_close_v2(db);
}

// Stopping while nothing was asked, twice, or after the writer attached
// again, ends cleanly.
TEST(SqliteCheckpointer, StopsInAnyState)
{
    vexatest::TempDir dir;
    const std::string path = (dir.Path() / "wal.sqlite").string();
    sqlite3* db = Create(path);
    {
        SqliteCheckpointer idle;
        idle.Attach(db, path);
        idle.Stop();
        idle.Stop();
    }
    SqliteCheckpointer checkpointer;
    checkpointer.Attach(db, path);
    CommitRows(db, 0, 2000);
    checkpointer.Attach(db, path); // waits for the first thread
    CommitRows(db, 2000, 2000);
    EXPECT_TRUE(Eventually([&] { return checkpointer.Runs() >= 1; }));
    checkpointer.Stop();
    EXPECT_EQ(Count(db), 4000);
    sqlite3_close_v2(db);
}
