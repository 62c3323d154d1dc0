/*
 * Builds a model database from a tree of JSON text: one schema file, then a folder of feature
 * files per class. DeserializeDatabase creates the database, reads and checks the schema, sets it
 * and installs the journal on one connection, then gives that back and takes another for
 * DeserializeTables. That function goes through the tables of the connection's schema, sorts the
 * files of each class folder and feeds them to a JsonFeatureReader between BeginWrite and
 * CommitWrite. Class names become folder names, so both functions test them before building a path
 * or setting the schema.
 */
#include "resurrect.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "Database.h"
#include "DatabaseDef.h"
#include "DatabaseVexa.h"
#include "DbJournal.h"
#include "DbPool.h"
#include "JsonFeatureReader.h"
#include "JsonSchemaReader.h"
#include "Log.h"
#include "StringConvert.h"
#include "Table.h"
#include "TableDef.h"
#include "VersioningNames.h"
#include "VexaIConnection.h"
#include "VexaSql.h"

namespace fs = std::filesystem;

namespace zyl {

namespace {

// One file of a class folder with its sort key. The number counts only when numbered is true;
// directory listings come in no fixed order, so this order makes the load repeatable.
struct FileEntry {
    bool numbered;
    int64_t number;
    std::string name;
    bool operator<(const FileEntry& o) const
    {
        // Numbered files in number order; any others after them by name.
        if (numbered != o.numbered)
            return numbered;
        // Numbers compare by value, so 9 comes before 10 and -5 before 3. Equal numbers, as in "7"
        // and "07", fall through to the name, which keeps the order strict.
        if (numbered && number != o.number)
            return number < o.number;
        return name < o.name;
    }
};

// The decimal number at the start of the name ("-" allowed for negative
// file numbers); false when there is none.
bool LeadingNumber(const std::string& name, int64_t& number)
{
    size_t i = 0;
    bool negative = false;
    if (i < name.size() && name[i] == '-') {
        negative = true;
        ++i;
    }
    if (i >= name.size() || name[i] < '0' || name[i] > '9')
        return false;
    int64_t value = 0;
    for (; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i) {
        // Tested before the multiplication, so that value * 10 + 9 still fits in 64 bits. A longer
        // number makes the function return false with number untouched, and the file is then
        // sorted by name.
        if (value > (INT64_MAX - 9) / 10)
            return false;
        value = value * 10 + (name[i] - '0');
    }
    number = negative ? -value : value;
    return true;
}

// Lets a unique_ptr own a C file, so that it is closed on every way out of its scope.
struct FileCloser {
    void operator()(FILE* f) const
    {
        if (f)
            std::fclose(f);
    }
};

} // namespace

bool DeserializeTables(vexa::Database* db, const std::wstring& folder)
{
    if (!db)
        return false;
    auto started = std::chrono::steady_clock::now();
    bool ok = true;
    // May be null; the tables are then written without an SQL transaction.
    const VexaPtr<VexaIConnection> connection = VexaSql::ConnectionOf(db);
    const vexa::DatabaseDef& schema = db->Def();
    for (int t = 0; t < schema.Count(); ++t) {
        // The index t is used for the schema here and for the table of the database below, so both
        // must keep the same order.
        const vexa::TableDef& def = schema[t];
        if (DbJournal::IsJournalTable(def.Name()))
            continue;
        // A refused name costs this class its rows and turns the result false, but the other
        // classes are still loaded.
        if (!IsSafeClassFolderName(def.Name())) {
            ZYL_LOG_ERROR(L"Refused to read the class \"" << def.Name() << L"\": its name cannot be a folder.");
            ok = false;
            continue;
        }
        const fs::path classFolder = fs::u8path(W2A_SLOW(folder)) / fs::u8path(W2A_SLOW(def.Name()));
        std::error_code ec;
        if (!fs::is_directory(classFolder, ec))
            continue;

        std::vector<FileEntry> entries;
        fs::directory_iterator it(classFolder, ec);
        if (ec) {
            ZYL_LOG_ERROR(L"Failed to open directory: " << A2W_SLOW(classFolder.u8string()));
            continue;
        }
        for (fs::directory_iterator end; it != end; it.increment(ec)) {
            std::string name = it->path().filename().u8string();
            if (name.empty() || name[0] == '.')
                continue;
            // Feature files are regular files: a link (which a repository can
            // hold) or anything else is never read.
            if (it->symlink_status(ec).type() != fs::file_type::regular) {
                ZYL_LOG_WARN(L"Skipped " << A2W_SLOW(it->path().u8string()) << L": it is no regular file.");
                continue;
            }
            FileEntry entry{false, 0, name};
            entry.numbered = LeadingNumber(name, entry.number);
            entries.push_back(entry);
        }
        std::sort(entries.begin(), entries.end());

        vexa::Table& table = (*db)[t];
        // One reader serves all files of the class, which is why its count of refused writes is
        // read once, after the loop.
        JsonFeatureReader reader(def, nullptr, db, nullptr);
        std::unique_ptr<VexaSqlTransaction> transaction;
        if (connection) {
            try {
                transaction = std::make_unique<VexaSqlTransaction>(connection.get());
            } catch (const VexaSqlError& e) {
                // A transaction that cannot start is no failure: the load goes on without one.
                ZYL_LOG_WARN(e.Message());
            }
        }
        table.BeginWrite();
        for (const FileEntry& entry : entries) {
            std::unique_ptr<FILE, FileCloser> file(std::fopen((classFolder / fs::u8path(entry.name)).c_str(), "rb"));
            if (!file)
                continue;
            // A file that does not parse does not stop the loop; the files after it are still read
            // and the transaction is still committed.
            if (!reader.ParseFile(file.get()))
                ok = false;
        }
        table.CommitWrite();
        if (reader.RefusedWrites() > 0) {
            ZYL_LOG_ERROR(reader.RefusedWrites()
                          << L" feature(s) of the class \"" << def.Name() << L"\" could not be stored.");
            ok = false;
        }
        // Committed after CommitWrite, so that the table's write ends inside the transaction. A
        // failed commit turns the result false, and the next class still gets its turn.
        if (transaction) {
            try {
                transaction->Commit();
            } catch (const VexaSqlError& e) {
                ZYL_LOG_ERROR(e.Message());
                ok = false;
            }
        }
    }
    // Whole milliseconds turned into seconds: 1234 becomes 1.234.
    double seconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count() *
        0.001;
    ZYL_LOG_TRACE(L"Deserialization time: " << seconds);
    return ok;
}

bool DeserializeDatabase(const std::wstring& path, const std::wstring& folder)
{
    if (!vexa::DatabaseVexa::Create(path.c_str(), nullptr)) {
        ZYL_LOG_ERROR(L"Failed to create database file " << path);
        return false;
    }
    vexa::Database* db = vexa::DbPool::CreateConnection(path.c_str(), nullptr, nullptr, true);
    // From here on, each early return must first release db.
    if (!db)
        return false;
    vexa::DatabaseDef schema;
    {
        std::string schemaPath = W2A_SLOW(folder) + "/schema";
        std::error_code ec;
        // symlink_status does not follow links, so a link fails this test just as a missing file
        // or a folder does. With the error code passed in, a missing file is reported here and not
        // thrown.
        if (fs::symlink_status(fs::u8path(schemaPath), ec).type() != fs::file_type::regular) {
            ZYL_LOG_ERROR(L"The schema " << A2W_SLOW(schemaPath) << L" of the versions is no regular file.");
            vexa::DbPool::ReleaseConnection(db, false);
            return false;
        }
        std::unique_ptr<FILE, FileCloser> file(std::fopen(schemaPath.c_str(), "rb"));
        if (!file || !DeserializeSchema(&schema, file.get())) {
            vexa::DbPool::ReleaseConnection(db, false);
            return false;
        }
    }
    // All names are checked before SetSchema, so one bad name refuses the whole schema and no
    // table is made from it.
    for (int t = 0; t < schema.Count(); ++t) {
        if (!IsSafeClassFolderName(schema[t].Name())) {
            ZYL_LOG_ERROR(L"Refused the schema of " << folder << L": the class name \"" << schema[t].Name()
                                                    << L"\" cannot be a folder of the exploded tree.");
            vexa::DbPool::ReleaseConnection(db, false);
            return false;
        }
    }
    if (!db->SetSchema(schema)) {
        ZYL_LOG_ERROR(L"Failed to set database schema for " << path);
        vexa::DbPool::ReleaseConnection(db, false);
        return false;
    }
    DbJournal::InstallJournal(db, schema);
    vexa::DbPool::ReleaseConnection(db, false);

    vexa::Database* pooled = vexa::DbPool::GetConnection(path.c_str(), nullptr, nullptr, true);
    if (!pooled)
        return false;
    // The result is not passed on: true from this function means that the database exists with its
    // schema, even when some feature files did not load.
    DeserializeTables(pooled, folder);
    vexa::DbPool::ReleaseConnection(pooled, false);
    return true;
}

} // namespace zyl
