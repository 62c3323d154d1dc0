/*
 * Makes connections from provider names and picks provider names for files.
 * CreateProviderConnection asks the current Source for registered providers and walks kFallback
 * only when that gives no answer. The built-in modules are generated from kFallback by row index,
 * and both they and LayerSource end at the layer's connection manager. g_source is shared by all
 * calls and has no lock, so it has to be settled before connections are made.
 */
#include "ProviderConnector.h"

#include "ErrorLine.h"
#include "ReportError.h"

#include "VexaCatch.h"
#include "VexaException.h"
#include "VexaFeatureAccessManager.h"
#include "VexaIConnection.h"
#include "VexaIConnectionManager.h"
#include "VexaIProviderRegistry.h"
#include "VexaProvider.h"
#include "VexaProviderCollection.h"
#include "VexaPtr.h"

#include <cstring>
#include <cwctype>

namespace vexa {

namespace {

// The order matters, because each row containing the requested text is tried in turn: "Tesmo.SQL"
// reaches "Tesmo.SQLite" before "Tesmo.SQLServerSpatial". A row's place is also the index that
// BuiltInEntry is instantiated with.
ProviderConnector::FallbackRow const kFallback[] = {
    {L"Tesmo.SDF", "SDFProvider"},
    {L"Tesmo.SHP", "SHPProvider"},
    {L"Tesmo.SQLite", "SQLiteProvider"},
    {L"Velmora.Oracle", "VexaRdbms"},
    {L"Velmora.SqlServer", "SqlServerProvider"},
    {L"Tesmo.SQLServerSpatial", "SQLServerSpatialProvider"},
    {L"Tesmo.MySQL", "MySQLProvider"},
    {L"Tesmo.ODBC", "ODBCProvider"},
    {L"Tesmo.WFS", "WFSProvider"},
    {L"Tesmo.WMS", "WMSProvider"},
    {L"Tesmo.ArcSDE", "ArcSDEProvider"},
    {L"Velmora.DesignService", "XdDsDesignService"},
    {L"Tesmo.PostgreSQL", "PostgreSQLProvider"},
    {L"Tesmo.PostGIS", "PostGISProvider"},
};
constexpr int kFallbackCount = static_cast<int>(sizeof kFallback / sizeof kFallback[0]);

struct Extension {
    wchar_t const* extension;
    wchar_t const* provider;
};

Extension const kExtensions[] = {
    {L".sdf", L"Tesmo.SDF"},    {L".shp", L"Tesmo.SHP"},
    {L".sdx", L"Tesmo.SQLite"}, {L".sqlite", L"Tesmo.SQLite"},
    {L".db", L"Tesmo.SQLite"},  {L".zyldb", L"Tesmo.SQLite"},
    {L".pvx", L"Tesmo.SQLite"}, {L".dwg", L"Velmora.DesignService"},
};

// The built-in module of fallback row I: its entry point asks the layer's
// connection manager for the row's provider.
template <int I>
VexaIConnection* BuiltInEntry()
{
    VexaIConnection* connection = nullptr;
    // An exception from the layer becomes a null connection here, which lets
    // CreateProviderConnection go on to the next matching row.
    if (!VexaCatch([&] {
            VexaPtr<VexaIConnectionManager> manager(VexaFeatureAccessManager::GetConnectionManager());
            connection = manager ? manager->CreateConnection(kFallback[I].provider) : nullptr;
        }))
        connection = nullptr;
    return connection;
}

template <int... I>
struct ModuleTable {
    ProviderConnector::Module modules[sizeof...(I)] = {{kFallback[I].module, &BuiltInEntry<I>}...};
};

// The indices must run over the rows of kFallback without a gap. A new row needs its index here
// and a new number in the assertion below, which stops the build when only the table has grown.
ModuleTable<0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13> const kModules;
static_assert(kFallbackCount == 14, "one built-in module per fallback row");

class LayerSource : public ProviderConnector::Source {
public:
    bool RegisteredProviders(std::vector<std::wstring>& names) override
    {
        VexaPtr<VexaIProviderRegistry> registry(VexaFeatureAccessManager::GetProviderRegistry());
        VexaPtr<VexaIConnectionManager> manager(VexaFeatureAccessManager::GetConnectionManager());
        // A missing connection manager counts as no registry, since names without a way to connect
        // would be of no use to the caller.
        if (!registry || !manager)
            return false;
        VexaPtr<VexaProviderCollection> list(registry->GetProviders());
        for (int i = 0; list && i < list->GetCount(); ++i) {
            VexaPtr<VexaProvider> p(list->GetItem(i));
            names.push_back(p->GetName());
        }
        return true;
    }

    VexaIConnection* CreateConnection(wchar_t const* provider) override
    {
        VexaPtr<VexaIConnectionManager> manager(VexaFeatureAccessManager::GetConnectionManager());
        return manager ? manager->CreateConnection(provider) : nullptr;
    }

    ProviderConnector::Module const* LoadModule(char const* name) override
    {
        // The result points into a static table, so it stays valid and the caller does not free
        // it.
        for (auto const& m : kModules.modules)
            if (std::strcmp(m.name, name) == 0)
                return &m;
        return nullptr;
    }
};

LayerSource g_layerSource;
ProviderConnector::Source* g_source = &g_layerSource;

bool Contains(std::wstring const& name, wchar_t const* requested)
{
    // The name must contain the request, not the other way round: "Tesmo.SDF" finds "Tesmo.SDF.4",
    // but "Tesmo.SDF.4" does not find "Tesmo.SDF". Case counts, and an empty request is found in
    // any name.
    return name.find(requested) != std::wstring::npos;
}

bool SameIgnoringCase(std::wstring const& a, wchar_t const* b)
{
    size_t const n = std::wcslen(b);
    // Equal lengths are required first, because the loop indexes both texts up to n.
    if (a.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::towlower(a[i]) != std::towlower(b[i]))
            return false;
    return true;
}

} // namespace

VexaIConnection* ProviderConnector::CreateProviderConnection(wchar_t const* provider)
{
    // A null provider becomes the empty text, which matches the first registered name or, failing
    // that, the first fallback row.
    std::wstring const requested = provider ? provider : L"";
    // Read once, so that the registry and the modules of one call come from the same source.
    Source* source = g_source;
    // The registry first: its first matching provider's connection is the
    // answer, also when it is null; a failure of the registry counts as no
    // registry.
    VexaIConnection* registered = nullptr;
    bool answered = false;
    VexaCatch([&] {
        std::vector<std::wstring> names;
        if (source->RegisteredProviders(names))
            for (auto const& name : names)
                if (Contains(name, requested.c_str())) {
                    registered = source->CreateConnection(name.c_str());
                    // Set only after CreateConnection has returned: a null connection is final,
                    // whereas an exception leaves this false and leads to the fallback table.
                    answered = true;
                    return;
                }
    });
    if (answered)
        return registered;

    // Reached when there is no registry, when it fails, and also when none of its names contains
    // the request.
    WriteErrorLine(L"No VEXA providers found. Missing providers.xml? Will try fallback now.\n");
    for (auto const& row : kFallback) {
        if (!Contains(row.provider, requested.c_str()))
            continue;
        // Widens the name char by char, which suits the plain ASCII module names of the table.
        std::wstring const module(row.module, row.module + std::strlen(row.module));
        Module const* loaded = source->LoadModule(row.module);
        if (!loaded) {
            WriteErrorLine(L"Failed to load provider: " + module + L"\n");
            continue;
        }
        if (!loaded->createConnection) {
            WriteErrorLine(L"Failed to find VEXA entry point: " + module + L"\n");
            continue;
        }
        // A module that yields null is passed over without a message, and the search goes on with
        // the next matching row.
        if (VexaIConnection* connection = loaded->createConnection())
            return connection;
    }
    return nullptr;
}

std::wstring ProviderConnector::ProviderFromFileName(wchar_t const* file)
{
    return ProviderFromFileName(file, true);
}

std::wstring ProviderConnector::ProviderFromFileName(wchar_t const* file, bool report)
{
    std::wstring const name = file ? file : L"";
    size_t const dot = name.rfind(L'.');
    // Keeps the dot, as the table's extensions do: "roads.old.SHP" gives ".SHP" and so
    // "Tesmo.SHP". A dot in a folder name counts too: "data.v2/roads" gives ".v2/roads", which
    // matches nothing.
    std::wstring const extension = dot == std::wstring::npos ? std::wstring() : name.substr(dot);
    for (auto const& e : kExtensions)
        if (SameIgnoringCase(extension, e.extension))
            return e.provider;
    if (report)
        ReportError(L"Failed to map file extension to VEXA provider");
    return std::wstring();
}

ProviderConnector::FallbackRow const* ProviderConnector::FallbackTable(int& count)
{
    count = kFallbackCount;
    return kFallback;
}

ProviderConnector::Module const* ProviderConnector::BuiltInModules(int& count)
{
    // The row count serves for the modules as well, since there is one module per row in the same
    // order.
    count = kFallbackCount;
    return kModules.modules;
}

void ProviderConnector::SetSource(Source* source)
{
    // The source is not owned here: a replacement must outlive its use, and passing null brings
    // the default back.
    g_source = source ? source : &g_layerSource;
}

} // namespace vexa
