/*
 * Turns the importable feature classes of a connection into import configurations. connect first
 * refuses a provider that the registry lists as unavailable, then takes a pooled connection, walks
 * the schema and collects the configurations in a local list; the caller's sink sees them only
 * after the connection has gone back to the pool. Helpers probe a class for a first row, build its
 * source coordinate system and mask passwords in text meant for the log. The connection is opened
 * and read inside VexaCatch, so a data access exception ends as a false result with a message
 * instead of leaving connect.
 */
#include "GenericVexaDataProvider.h"

#include "CoreCityModel.h"
#include "VexaDataImportConfig.h"

#include "CityDatabase.h"
#include "CityObject.h"
#include "Log.h"
#include "SRSCoordSys.h"
#include "StringConvert.h"

#include "CoordSys.h"
#include "Database.h"
#include "DatabaseDef.h"
#include "DbHandle.h"
#include "DbPool.h"
#include "Table.h"
#include "TableDef.h"
#include "VexaCatch.h"
#include "VexaConnectionString.h"
#include "VexaFeatureAccessManager.h"
#include "VexaIProviderRegistry.h"
#include "VexaProvider.h"
#include "VexaProviderCollection.h"
#include "VexaPtr.h"

#include <cwchar>
#include <cwctype>
#include <filesystem>
#include <set>
#include <vector>

namespace zyl {
namespace api {

namespace {

const wchar_t* const kWfsProvider = L"Tesmo.WFS";

} // namespace

// Looks for an entry whose name matches exactly, case included. A provider the registry does not
// list gives false, and so does a registry call that throws, so connect then goes on and the
// attempt to open the connection decides.
bool GenericVexaDataProvider::KnownWithoutReader(const wchar_t* provider)
{
    if (!provider || !*provider)
        return false;
    bool withoutReader = false;
    VexaCatch([&] {
        VexaPtr<VexaIProviderRegistry> registry(VexaFeatureAccessManager::GetProviderRegistry());
        VexaPtr<VexaProviderCollection> providers(registry->GetProviders());
        for (int i = 0; i < providers->GetCount(); ++i) {
            VexaPtr<VexaProvider> entry(providers->GetItem(i));
            if (std::wcscmp(entry->GetName(), provider) == 0) {
                withoutReader = !entry->IsAvailable();
                // Leaves the lambda only; the first entry with the name settles the answer.
                return;
            }
        }
    });
    return withoutReader;
}

namespace {

// A message of the data access layer may echo the connection string: every
// password value of it is replaced before the message is logged.
std::wstring WithoutPasswords(std::wstring message, const wchar_t* connection)
{
    VexaCatch([&] {
        const VexaConnectionString parsed(connection);
        for (const auto& item : parsed.Items()) {
            std::wstring name = item.first;
            for (wchar_t& c : name)
                c = static_cast<wchar_t>(std::towlower(c));
            // Names are compared in lower case: one that contains "password" counts, so
            // "UserPassword" does too, while "pwd" must be the whole name. An empty value is
            // skipped because find would match it at position 0 of any message, again and again.
            if (item.second.empty() || (name.find(L"password") == std::wstring::npos && name != L"pwd"))
                continue;
            for (size_t at; (at = message.find(item.second)) != std::wstring::npos;)
                message.replace(at, item.second.size(), L"*****");
        }
    });
    return message;
}

// A connection for messages: a file's path as it is (it names a file, not a
// secret, also when the file is missing), anything else with its passwords
// masked.
std::wstring Masked(const wchar_t* connection)
{
    std::error_code ec;
    // A text without "=" cannot hold name and value pairs and is shown as it is. One with "=" may
    // still be a path, such as "plans=2.sdf", so the disk is asked; the error_code overload keeps
    // a malformed or unreachable path from throwing while a message is being built.
    if (connection && *connection &&
        (std::wcschr(connection, L'=') == nullptr ||
         std::filesystem::is_regular_file(std::filesystem::path(W2A_SLOW(connection)), ec)))
        return connection;
    return VexaConnectionString::Mask(connection);
}

// The source system of one class: from the column's well-known text, else
// from its code; empty when neither makes a system.
std::shared_ptr<SRSCoordSys> SourceSystem(const vexa::TableDef& table)
{
    const vexa::CoordSys* srs = table.Geom().SRS();
    if (!srs)
        return nullptr;
    std::shared_ptr<SRSCoordSys> system;
    if (*srs->Wkt())
        system = SRSCoordSys::Create(srs->Wkt());
    // The code is tried in two cases: there is no well-known text, or there is one that Create
    // could not turn into a system.
    if (!system && *srs->Code())
        system = SRSCoordSys::Create(srs->Code());
    return system;
}

// True when the class has a first row. A read that fails is reported and
// counts as none.
bool HasRows(vexa::Table& table)
{
    table.Query();
    const bool found = table.Next() != nullptr;
    // The failure and its text are taken while the query is still open, and the text is copied, so
    // the query can be closed before anything is logged. Next returns null both at the end of the
    // rows and on a failure; only Failed tells an empty class from an unreadable one.
    const bool failed = table.Failed();
    const std::wstring error = failed ? table.LastError() : L"";
    table.EndQuery();
    if (failed)
        ZYL_LOG_WARN(L"The rows of feature class " << table.Def().Name() << L" cannot be read: " << error);
    return found;
}

} // namespace

const wchar_t* GenericVexaDataProvider::ShortName(const wchar_t* providerName)
{
    if (!providerName)
        return nullptr;
    const wchar_t* dot = std::wcsrchr(providerName, L'.');
    // With nothing after the last dot, dot[1] is the terminator and the whole name is returned:
    // "A.B.C" gives "C", "A." stays "A.".
    return dot && dot[1] ? dot + 1 : providerName;
}

void GenericVexaDataProvider::connect(CoreCityModel* model, IEnumerate<std::shared_ptr<DataImportConfig>>& configs,
                                      const wchar_t* connection, const wchar_t* provider,
                                      const wchar_t* configuration) const
{
    if (!connection)
        return;
    if (KnownWithoutReader(provider)) {
        ZYL_LOG_ERROR(L"No reader for data of the provider \""
                      << provider << L"\" exists on this system; not connected: " << Masked(connection));
        return;
    }

    const std::shared_ptr<SRSCoordSys> modelCS = model && model->Db() ? model->Db()->GetCoordinateSystem() : nullptr;
    std::vector<std::shared_ptr<VexaDataImportConfig>> made;
    std::set<std::wstring> schemas;
    std::wstring message;
    bool ok = true;
    {
        // Given back to the pool on every way out, before anything is
        // handed to the sink.
        vexa::DbHandle db;
        // False only when something was thrown. The early return for a missing connection leaves
        // ok true with an empty list, so nothing more is logged and the sink is not called.
        ok = VexaCatch(
            [&] {
                // Read-only: connecting never changes the source.
                db = vexa::DbPool::GetConnection(connection, provider, configuration, true, true);
                if (!db) {
                    ZYL_LOG_ERROR(L"Cannot connect to the data source through \"" << (provider ? provider : L"")
                                                                                  << L"\": " << Masked(connection));
                    return;
                }
                vexa::Database& store = *static_cast<vexa::Database*>(db);
                const vexa::DatabaseDef& schema = store.Def();
                // A null provider counts as one whose rows can be probed.
                const bool readRows = !provider || std::wcscmp(provider, kWfsProvider) != 0;
                for (int i = 0; i < schema.Count(); ++i) {
                    const vexa::TableDef& def = schema[i];
                    if (!def.HasGeom()) {
                        ZYL_LOG_WARN(L"No geometry found for feature class " << def.Name());
                        continue;
                    }
                    if (readRows && !HasRows(store[i]))
                        continue;
                    auto config = std::make_shared<VexaDataImportConfig>(model);
                    config->m_connectionString = connection;
                    config->m_srcProviderName = provider ? provider : L"";
                    config->m_srcConfigString = configuration ? configuration : L"";
                    config->m_srcFeatureClassName = std::wstring(def.SchemaName()) + L":" + def.Name();
                    config->m_name = def.Name();
                    // This entry makes the external id come from the source's id column,
                    // unconverted because its unit is Undefined. Without it, NativePropertyMapping
                    // sets the external id to null, which asks the importer for the source's
                    // identity.
                    if (def.HasID()) {
                        VexaDataImportConfig::SrcExpr id;
                        id.setAttribute(def.ID().Name());
                        id.m_unit = Undefined;
                        config->m_propertyMappings[CityObject::_ExternalID()] = id;
                    }
                    if (const std::shared_ptr<SRSCoordSys> source = SourceSystem(def))
                        TakeSourceCoordSys(*config, source.get(), modelCS.get());
                    made.push_back(config);
                    // Only classes that became configurations count here; a second schema whose
                    // classes were all skipped does not lengthen the names.
                    schemas.insert(def.SchemaName());
                }
            },
            message);
    }
    if (!ok) {
        ZYL_LOG_ERROR(WithoutPasswords(message, connection));
        return;
    }
    // Names stay unique across schemas.
    if (schemas.size() > 1) {
        // Two schemas may each hold a class "Roads"; the names then become "City:Roads" and
        // "Region:Roads". This has to wait for the end of the walk, since the number of schemas is
        // not known before.
        for (const auto& config : made)
            config->m_name = config->m_srcFeatureClassName;
    }
    for (const auto& config : made) {
        if (!configs(config))
            return;
    }
}

} // namespace api
} // namespace zyl
