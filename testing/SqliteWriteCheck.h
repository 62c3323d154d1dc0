#pragma once

// What the raw-SQLite write benchmarks check of both sides after a round:
// that the file reached the same durable state (every committed page copied
// out of the write-ahead log into the database, as a close leaves it), and
// that both wrote the same rows and index entries. Shared by the write
// benchmarks of pvdata, vexa and vexawrap.

#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

namespace plenviatest {

// A table as stored: its rows, its R*Tree's entries, the rows that have an
// entry, a hash of the named columns of every row in id order, and a hash
// of the index's entries (id and box) in id order.
struct TableDigest {
    int64_t rows = -1, entries = -1, indexed = -1;
    uint64_t hash = 0, boxes = 0;
    bool operator==(const TableDigest& o) const
    {
        return rows == o.rows && entries == o.entries && indexed == o.indexed && hash == o.hash && boxes == o.boxes;
    }
    std::string text() const
    {
        char b[160];
        std::snprintf(b, sizeof b, "%lld rows, %lld index entries, %lld indexed, hash %016llx, boxes %016llx",
                      (long long)rows, (long long)entries, (long long)indexed, (unsigned long long)hash,
                      (unsigned long long)boxes);
        return b;
    }
};

namespace detail {

inline int64_t ScalarInt(sqlite3* db, const std::string& sql)
{
    sqlite3_stmt* s = nullptr;
    int64_t v = -1;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        v = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    return v;
}

inline void Mix(uint64_t& h, const void* data, size_t n)
{
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ull; // FNV-1a
    }
}

} // namespace detail

// columns: quoted column names, comma-separated ("\"Name\", \"Geometry\"");
// idColumn: the table's key; rtree: the R*Tree table of its geometry.
inline TableDigest Digest(const std::string& path, const std::string& table, const std::string& idColumn,
                          const std::string& columns, const std::string& rtree)
{
    TableDigest d;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return d;
    }
    const std::string t = "\"" + table + "\"", r = "\"" + rtree + "\"";
    d.rows = detail::ScalarInt(db, "SELECT count(*) FROM " + t);
    d.entries = detail::ScalarInt(db, "SELECT count(*) FROM " + r);
    d.indexed =
        detail::ScalarInt(db, "SELECT count(*) FROM " + t + " JOIN " + r + " ON " + r + ".id = " + t + "." + idColumn);
    // Every value of the rows, then of the index's entries, in id order.
    auto hashOf = [db](const std::string& sql) {
        uint64_t h = 14695981039346656037ull;
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK) {
            while (sqlite3_step(s) == SQLITE_ROW)
                for (int c = 0; c < sqlite3_column_count(s); ++c) {
                    const int type = sqlite3_column_type(s, c);
                    detail::Mix(h, &type, sizeof type);
                    const void* bytes = sqlite3_column_blob(s, c);
                    detail::Mix(h, bytes, size_t(sqlite3_column_bytes(s, c)));
                }
        }
        sqlite3_finalize(s);
        return h;
    };
    d.hash = hashOf("SELECT " + columns + " FROM " + t + " ORDER BY " + idColumn);
    d.boxes = hashOf("SELECT id, minX, maxX, minY, maxY FROM " + r + " ORDER BY id");
    sqlite3_close(db);
    return d;
}

// True when the file's write-ahead log holds nothing: the database file
// alone has every committed page (a closed writer leaves it so).
inline bool Checkpointed(const std::string& path)
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(path + "-wal", ec);
    return ec || size == 0;
}

// Copies a prepared database (and nothing of a log: it must be closed) to
// where a side writes.
inline bool CopyDatabase(const std::string& from, const std::string& to)
{
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        std::filesystem::remove(to + suffix, ec);
    return Checkpointed(from) && std::filesystem::copy_file(from, to, ec) && !ec;
}

// What a round of a write benchmark must leave: both files without a log,
// holding the same digest, rows rows in all, each with its index entry.
// Null when it holds; otherwise what failed (the digests go to standard
// error).
inline const char* RoundFault(const std::string& ours, const std::string& raw, int64_t rows,
                              const std::function<TableDigest(const std::string&)>& digest)
{
    if (!Checkpointed(ours) || !Checkpointed(raw))
        return "a side left its log unchecked";
    const TableDigest a = digest(ours), b = digest(raw);
    if (a == b && a.rows == rows && a.indexed == rows && a.entries == rows)
        return nullptr;
    std::fprintf(stderr, "ours: %s\nraw:  %s\n", a.text().c_str(), b.text().c_str());
    return "the two sides wrote different rows";
}

} // namespace plenviatest
