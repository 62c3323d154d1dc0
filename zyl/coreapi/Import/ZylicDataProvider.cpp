/*
 * Turns a ".pvx" path into import configurations, passing each to the caller's callback as soon as
 * it is filled. fileConnect opens the store read-only and lets ReadVersion decide whether it goes
 * on: no schema is looked at until the version text has matched. StoredTables then looks at the
 * same file directly through SQLite, so that views can be told from tables before a row is read.
 * The work runs inside VexaCatch, whose false result and message end up as an error line, and a
 * connect is logged only when the table loop came to its end.
 */
#include "ZylicDataProvider.h"

#include "CoreCityModel.h"
#include "UFPWaypoint.h"
#include "ZylicDataImportConfig.h"

#include "CityDatabase.h"
#include "Log.h"
#include "SRSCoordSys.h"

#include "CoordSys.h"
#include "Database.h"
#include "DatabaseDef.h"
#include "DbHandle.h"
#include "DbPool.h"
#include "MakeConnectionString.h"
#include "Row.h"
#include "Table.h"
#include "TableDef.h"
#include "Value.h"
#include "VexaCatch.h"
#include "VexaUtf8.h"

#include <sqlite3.h>

#include <cstring>
#include <set>

namespace zyl {
namespace api {

namespace {

const wchar_t* const kProvider = L"Tesmo.SQLite";
const wchar_t* const kVersionTable = L"PVX_VERSION";
const wchar_t* const kFeatureTables[] = {L"CORRIDORS", L"SURFACES", L"PIPELINES", L"STRUCTURES"};

// The names of the file's stored tables: a view (a recursive one may yield
// rows without end) is never read as a feature table. Empty when the file
// cannot be opened as a SQLite store.
std::set<std::wstring> StoredTables(const std::wstring& path)
{
    // SQLite is used directly here because sqlite_master records whether a name is a table or a
    // view. The path goes in as UTF-8, which sqlite3_open_v2 expects.
    std::set<std::wstring> names;
    sqlite3* db = nullptr;
    const std::string narrow = VexaUtf8::Encode(path.data(), path.size());
    if (sqlite3_open_v2(narrow.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &statement, nullptr) ==
            SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
                // SQLite's text lasts only until the next step or the finalize, so it is decoded
                // into a string of its own at once.
                if (text)
                    names.insert(VexaUtf8::Decode(text, std::strlen(text)));
            }
        }
        // Finalizing a null statement does nothing, so this also covers a failed prepare. It has
        // to come before the close, which SQLite refuses while a statement is still open.
        sqlite3_finalize(statement);
    }
    // Closed after a failed open too: SQLite usually hands out a handle even then, and closing
    // null does nothing.
    sqlite3_close(db);
    return names;
}

// Compares the whole name with its case: "SURFACES" matches, "Surfaces" does not.
bool IsFeatureTable(const wchar_t* name)
{
    for (const wchar_t* table : kFeatureTables) {
        if (std::wstring(name) == table)
            return true;
    }
    return false;
}

// The version text of the version table; false (with the reason) when the
// file has none that can be read.
bool ReadVersion(vexa::Database& db, std::wstring& version, std::wstring& reason)
{
    vexa::Table* table = db[kVersionTable];
    if (!table) {
        reason = L"it has no table PVX_VERSION";
        return false;
    }
    const vexa::Row* row = table->Query(static_cast<int64_t>(1));
    if (!row) {
        reason = L"its table PVX_VERSION has no row 1";
        return false;
    }
    const int column = row->Def().IndexOf(L"VERSION");
    // A missing VERSION column and a value that gives no text both end as null here and share one
    // reason.
    const wchar_t* text = column >= 0 ? row->Get(column).AsString() : nullptr;
    if (!text) {
        reason = L"its version is not readable";
        table->EndQuery();
        return false;
    }
    // Copied before the query ends, so that version does not depend on the row any more.
    version = text;
    table->EndQuery();
    return true;
}

} // namespace

void ZylicDataProvider::getExtensions(IEnumerate<const wchar_t*>& extensions) const { extensions(L".pvx"); }

void ZylicDataProvider::fileConnect(CoreCityModel* model, IEnumerate<std::shared_ptr<DataImportConfig>>& configs,
                                    const wchar_t* path)
{
    // A null path gives no configuration and no log line.
    if (!path)
        return;
    // Read-only: connecting an exchange file never changes it.
    const std::wstring connection = vexa::MakeConnectionString(kProvider, path, true);
    std::wstring message;
    // Set only after the last table. A refused version or a callback that stops early leaves it
    // false, although VexaCatch may still report success.
    bool report = false;
    const bool ok = VexaCatch(
        [&] {
            vexa::DbHandle db(vexa::DbPool::GetConnection(connection.c_str(), kProvider, nullptr, true, true));
            if (!db)
                return;
            std::wstring version, reason;
            if (!ReadVersion(*db, version, reason)) {
                ZYL_LOG_WARN(L"Not an exchange file: " << path << L" (" << reason << L")");
                return;
            }
            // The texts must be equal, numbers are not compared: "1.10" is refused just as "1.0"
            // is.
            if (version != SupportedVersion()) {
                ZYL_LOG_WARN(L"Exchange file version " << version << L" is not supported (only "
                                                       << SupportedVersion() << L"): " << path);
                return;
            }
            // Without a model or its database this stays empty, and TakeSourceCoordSys below gets
            // a null model system.
            const std::shared_ptr<SRSCoordSys> modelCS =
                model && model->Db() ? model->Db()->GetCoordinateSystem() : nullptr;
            const vexa::DatabaseDef& schema = db->Def();
            const std::set<std::wstring> stored = StoredTables(path);
            for (int i = 0; i < schema.Count(); ++i) {
                const vexa::TableDef& def = schema[i];
                if (!IsFeatureTable(def.Name()) || !def.HasGeom())
                    continue;
                // Must come before the table is fetched and tested for rows, since that test could
                // already read from a view.
                if (!stored.count(def.Name())) {
                    ZYL_LOG_WARN(L"The exchange file " << path << L" holds " << def.Name()
                                                       << L" as a view, not a table; it is not read.");
                    continue;
                }
                vexa::Table* table = (*db)[def.Name()];
                if (!table || table->IsEmpty(nullptr))
                    continue;
                auto config = std::make_shared<ZylicDataImportConfig>(model);
                config->m_connectionString = connection;
                config->m_srcFeatureClassName = def.Name();
                config->m_srcProviderName = kProvider;
                // A table whose geometry names no coordinate system leaves the configuration's
                // source system as it was constructed.
                if (const vexa::CoordSys* srs = def.Geom().SRS()) {
                    TakeSourceCoordSys(*config, SRSCoordSys::Create(srs->Wkt()).get(), modelCS.get());
                }
                config->m_name = def.Name();
                config->setupDefaults();
                // False from the callback means that the caller wants no more; the remaining
                // tables are skipped.
                if (!configs(config))
                    return;
            }
            report = true;
        },
        message);
    if (!ok) {
        ZYL_LOG_ERROR(message);
        return;
    }
    if (report)
        LogFileConnect(path, UFPWaypoint(L""));
}

} // namespace api
} // namespace zyl
