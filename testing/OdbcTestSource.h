#pragma once

// A real ODBC data source for tests: a SQLite file in a scratch folder,
// reached through the SQLite ODBC driver (Debian's libsqliteodbc) under a
// data source name that a temporary odbcinst.ini and odbc.ini declare. The
// driver manager finds them through ODBCSYSINI and ODBCINI; nothing is
// written outside the folder.
//
// The driver manager reads the two files once per process and keeps what
// it read, so the folder, the files and the database's path are made once
// per test program (and removed at its end); each OdbcTestSource starts the
// database afresh. Needs sqlite3 linked into the test program.

#include "ScratchFolder.h"

#include <sqlite3.h>

#include <cstdlib>
#include <fstream>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace plenviatest {

class OdbcTestSource {
public:
    // The driver's library, or "" when it is not installed.
    static std::string DriverLibrary()
    {
        for (char const* p : {"/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so",
                              "/usr/lib/aarch64-linux-gnu/odbc/libsqlite3odbc.so", "/usr/lib/odbc/libsqlite3odbc.so"})
            if (std::ifstream(p).good())
                return p;
        return std::string();
    }

    OdbcTestSource() : m_folder(Shared()), m_dsn("plenvia_test"), m_database(m_folder.file("source.db"))
    {
        std::remove(m_database.c_str());
        Exec("PRAGMA user_version = 1");
    }

    OdbcTestSource(OdbcTestSource const&) = delete;
    OdbcTestSource& operator=(OdbcTestSource const&) = delete;

    bool DriverInstalled() const { return !DriverLibrary().empty(); }
    std::string const& Dsn() const { return m_dsn; }
    std::wstring WideDsn() const { return std::wstring(m_dsn.begin(), m_dsn.end()); }
    std::string const& DatabaseFile() const { return m_database; }
    ScratchFolder const& Folder() const { return m_folder; }

    // Runs SQL on the SQLite file directly (to build fixtures).
    void Exec(std::string const& sql) const
    {
        sqlite3* db = nullptr;
        if (sqlite3_open(m_database.c_str(), &db) != SQLITE_OK) {
            sqlite3_close(db);
            throw std::runtime_error("cannot open " + m_database);
        }
        char* error = nullptr;
        int const rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
        std::string const message = error ? error : "";
        sqlite3_free(error);
        sqlite3_close(db);
        if (rc != SQLITE_OK)
            throw std::runtime_error("SQL failed: " + message + " in " + sql);
    }

private:
    // The folder of the process, with the two files, and the environment
    // pointing at them.
    static ScratchFolder const& Shared()
    {
        struct Files {
            ScratchFolder folder{"odbc"};
            Files()
            {
                std::string const database = folder.file("source.db");
                {
                    std::ofstream inst(folder.file("odbcinst.ini"));
                    inst << "[Plenvia SQLite3]\nDriver=" << DriverLibrary() << "\n";
                    // A registered driver whose library is not there.
                    inst << "[Plenvia Missing Library]\nDriver=" << folder.file("missing-driver.so") << "\n";
                }
                {
                    std::ofstream ini(folder.file("odbc.ini"));
                    ini << "[plenvia_test]\nDriver=Plenvia SQLite3\nDatabase=" << database << "\n";
                    ini << "[plenvia_missing_driver]\nDriver=Plenvia Missing Library\nDatabase=" << database << "\n";
                }
                ::setenv("ODBCSYSINI", folder.path().c_str(), 1);
                ::setenv("ODBCINI", folder.file("odbc.ini").c_str(), 1);
            }
        };
        static Files const files;
        return files.folder;
    }

    ScratchFolder const& m_folder;
    std::string m_dsn;
    std::string m_database;
};

} // namespace plenviatest
