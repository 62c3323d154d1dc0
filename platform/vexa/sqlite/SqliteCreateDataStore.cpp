#include "SqliteCreateDataStore.h"

#include "../VexaException.h"
#include "../VexaIDataStorePropertyDictionary.h"
#include "../data/Utf8.h"
#include "SqliteDb.h"
#include "SqliteSchema.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vexasqlite {

SqliteCreateDataStore::~SqliteCreateDataStore() = default;

void SqliteCreateDataStore::Execute()
{
    wchar_t const* file = m_properties->GetProperty(L"File");
    std::wstring path = file ? file : L"";
    if (path.empty())
        path = m_conn->FilePath();
    if (path.empty())
        throw VexaException::Create(L"Create data store needs the property File.");
    std::string const native = vexadata::ToUtf8(path);
    struct stat st;
    if (::stat(native.c_str(), &st) == 0)
        throw VexaException::Create((L"The file '" + path + L"' exists already.").c_str());
    sqlite3* db = nullptr;
    int const rc = sqlite3_open_v2(native.c_str(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE, nullptr);
    if (rc != SQLITE_OK) {
        std::wstring const msg = vexadata::FromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close_v2(db);
        throw VexaException::Create((L"Cannot create the SQLite file '" + path + L"': " + msg).c_str());
    }
    try {
        // Pages of 8 KB, set before anything is written: a model holds its
        // features' geometries as blobs, and an import writes every page
        // twice, into the log and then into the file, with system calls
        // for each page both times. Half as many pages make the imports
        // into a new model 2 to 4 % cheaper; its empty file is 0.8 MB
        // instead of 0.4. The R*Trees keep their nodes of 51 cells.
        Exec(db, "PRAGMA page_size=8192");
        Exec(db, "PRAGMA journal_mode=WAL");
        Exec(db, "BEGIN");
        EnsureMetadata(db);
        Exec(db, "COMMIT");
    } catch (...) {
        sqlite3_close_v2(db);
        ::unlink(native.c_str());
        ::unlink((native + "-wal").c_str());
        ::unlink((native + "-shm").c_str());
        throw;
    }
    sqlite3_close_v2(db);
}

} // namespace vexasqlite
