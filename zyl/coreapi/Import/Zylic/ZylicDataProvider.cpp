/*
 * Turns an exchange file into import configurations, one for each usable feature table.
 * fileConnect opens the file through the vector provider, checks the version, then goes through
 * the schema's tables and hands a configuration to the sink for those that pass. ReadStoredTables
 * opens the same file directly with SQLite, to tell stored tables from views and to find overlong
 * text before a feature table is opened. An unsupported version, a view or an overlong text is
 * logged and yields no configuration. The work runs inside VexaCatch, whose message is logged when
 * it reports failure.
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
#include <string>
#include <vector>

namespace zyl {
namespace api {

namespace {

const wchar_t* const kProvider = L"Tesmo.SQLite";
const wchar_t* const kVersionTable = L"PVX_VERSION";
const wchar_t* const kFeatureTables[] = {L"CORRIDORS", L"SURFACES", L"PIPELINES", L"STRUCTURES"};

// The longest text value the exchange format has any use for (names,
// descriptions, style names); a file with a longer one is refused before
// its rows are read (a 200 MB value cost 3.8 GB).
constexpr int64_t kLongestText = int64_t(1) << 20;

bool IsFeatureTable(const wchar_t* name);

// The file's stored tables and those of them that hold a text value longer
// than kLongestText. A view (a recursive one may yield rows without end) is
// never read as a feature table. Empty when the file cannot be opened as a
// SQLite store.
struct StoredTables {
    std::set<std::wstring> tables;
    std::set<std::wstring> longText;
};

StoredTables ReadStoredTables(const std::wstring& path)
{
    StoredTables found;
    sqlite3* db = nullptr;
    const std::string narrow = VexaUtf8::Encode(path.data(), path.size());
    auto text = [](sqlite3_stmt* statement, int column) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        return t ? std::string(t) : std::string();
    };
    // The handle is closed below whether or not the open succeeded, as SQLite may hand one out
    // even on failure.
    if (sqlite3_open_v2(narrow.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        std::vector<std::string> names;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &statement, nullptr) ==
            SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW)
                names.push_back(text(statement, 0));
        }
        sqlite3_finalize(statement);
        for (const std::string& name : names) {
            const std::wstring wide = VexaUtf8::Decode(name.data(), name.size());
            found.tables.insert(wide);
            if (!IsFeatureTable(wide.c_str()))
                continue;
            // typeof() and length() of a blob do not load its content, so
            // geometry costs nothing here; a text value is measured in bytes.
            std::vector<std::string> columns;
            statement = nullptr;
            // The table name can be bound here as a value, but not as an identifier in the SELECT
            // below, which is why that one is built with quoted names.
            if (sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info(?)", -1, &statement, nullptr) == SQLITE_OK) {
                sqlite3_bind_text(statement, 1, name.c_str(), -1, SQLITE_TRANSIENT);
                while (sqlite3_step(statement) == SQLITE_ROW)
                    columns.push_back(text(statement, 0));
            }
            sqlite3_finalize(statement);
            auto quoted = [](const std::string& identifier) {
                std::string q = "\"";
                // A quote inside the name is doubled: a"b becomes "a""b", so it cannot end the
                // identifier early.
                for (char c : identifier)
                    q += c == '"' ? std::string("\"\"") : std::string(1, c);
                return q + "\"";
            };
            for (const std::string& column : columns) {
                // The cast makes length count bytes instead of characters: in a UTF-8 file,
                // 600,000 two-byte characters are 1,200,000 bytes, above the limit of 1,048,576. A
                // value of exactly the limit passes, and LIMIT 1 stops at the first hit.
                const std::string sql = "SELECT 1 FROM " + quoted(name) + " WHERE typeof(" + quoted(column) +
                                        ") = 'text' AND length(CAST(" + quoted(column) + " AS BLOB)) > " +
                                        std::to_string(kLongestText) + " LIMIT 1";
                statement = nullptr;
                const bool longer = sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
                                    sqlite3_step(statement) == SQLITE_ROW;
                sqlite3_finalize(statement);
                // One long value rules out the table, so the other columns need no look.
                if (longer) {
                    found.longText.insert(wide);
                    break;
                }
            }
        }
    }
    sqlite3_close(db);
    return found;
}

bool IsFeatureTable(const wchar_t* name)
{
    // An exact comparison, case included: "Corridors" does not match. The name must not be null,
    // as it goes into a std::wstring.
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
    // The version is expected in the row with id 1; other rows are not looked at.
    const vexa::Row* row = table->Query(static_cast<int64_t>(1));
    if (!row) {
        reason = L"its table PVX_VERSION has no row 1";
        return false;
    }
    const int column = row->Def().IndexOf(L"VERSION");
    // A missing column and a value without text end alike, as a null pointer.
    const wchar_t* text = column >= 0 ? row->Get(column).AsString() : nullptr;
    if (!text) {
        reason = L"its version is not readable";
        table->EndQuery();
        return false;
    }
    // Copied before EndQuery, since text merely points at data of the current row.
    version = text;
    table->EndQuery();
    return true;
}

} // namespace

void ZylicDataProvider::getExtensions(IEnumerate<const wchar_t*>& extensions) const
{
    extensions(L".pvx");
}

void ZylicDataProvider::fileConnect(CoreCityModel* model, IEnumerate<std::shared_ptr<DataImportConfig>>& configs,
                                    const wchar_t* path)
{
    if (!path)
        return;
    // Read-only: connecting an exchange file never changes it.
    const std::wstring connection = vexa::MakeConnectionString(kProvider, path, true);
    std::wstring message;
    // Set only at the end of the table loop, so a refused file or a sink that stops leaves no
    // connect record.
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
            if (version != SupportedVersion()) {
                ZYL_LOG_WARN(L"Exchange file version " << version << L" is not supported (only " << SupportedVersion()
                                                       << L"): " << path);
                return;
            }
            const std::shared_ptr<SRSCoordSys> modelCS =
                model && model->Db() ? model->Db()->GetCoordinateSystem() : nullptr;
            const vexa::DatabaseDef& schema = db->Def();
            // Read once, before the loop, as it scans the feature tables for long text.
            const StoredTables stored = ReadStoredTables(path);
            for (int i = 0; i < schema.Count(); ++i) {
                const vexa::TableDef& def = schema[i];
                // Tables outside the four known ones, or without a geometry column, are passed
                // over without a message.
                if (!IsFeatureTable(def.Name()) || !def.HasGeom())
                    continue;
                if (!stored.tables.count(def.Name())) {
                    ZYL_LOG_WARN(L"The exchange file " << path << L" holds " << def.Name()
                                                       << L" as a view, not a table; it is not read.");
                    continue;
                }
                if (stored.longText.count(def.Name())) {
                    ZYL_LOG_WARN(L"The exchange file " << path << L" holds in " << def.Name() << L" a text longer than "
                                                       << (kLongestText >> 20) << L" MiB; the table is not read.");
                    continue;
                }
                vexa::Table* table = (*db)[def.Name()];
                // An empty table gives no configuration, so a file with filled PIPELINES and empty
                // SURFACES offers just the first.
                if (!table || table->IsEmpty(nullptr))
                    continue;
                auto config = std::make_shared<ZylicDataImportConfig>(model);
                config->m_connectionString = connection;
                config->m_srcFeatureClassName = def.Name();
                config->m_srcProviderName = kProvider;
                // The system must be in place before setupDefaults, which takes the length unit
                // from it; the table name set above decides which columns it maps.
                if (const vexa::CoordSys* srs = def.Geom().SRS()) {
                    TakeSourceCoordSys(*config, SRSCoordSys::Create(srs->Wkt()).get(), modelCS.get());
                }
                config->m_name = def.Name();
                config->setupDefaults();
                // False from the sink ends the whole connect, leaving the remaining tables unread.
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
    // Logged also when the file had no usable table, since the loop then still ran to its end.
    if (report)
        LogFileConnect(path, UFPWaypoint(L""));
}

} // namespace api
} // namespace zyl
