/*
 * Turns a provider name into a new, unconnected connection object by looking it up in the provider
 * table and switching on the kind found there.
 */
#include "VexaIConnectionManager.h"

#include "VexaException.h"
#include "data/ProviderTable.h"
#include "data/UnavailableConnection.h"
#include "odbc/OdbcConnection.h"
#include "ogr/OgrConnection.h"
#include "sqlite/SqliteConnection.h"

#include <string>

VexaIConnectionManager::~VexaIConnectionManager() = default;

VexaIConnection* VexaIConnectionManager::CreateConnection(wchar_t const* providerName)
{
    vexadata::ProviderEntry const* p = vexadata::FindProvider(providerName);
    // A name not in the table throws; the message shows a null name as empty quotes.
    if (!p)
        throw VexaException::Create(
            (L"Unknown provider '" + std::wstring(providerName ? providerName : L"") + L"'.").c_str());
    switch (p->kind) {
    case vexadata::ProviderKind::Sqlite: return vexasqlite::SqliteConnection::Create();
    // Passes the table's name, as this one class is created for a named provider.
    case vexadata::ProviderKind::Ogr: return vexaogr::OgrConnection::Create(p->name);
    case vexadata::ProviderKind::Odbc: return vexaodbc::OdbcConnection::Create();
    case vexadata::ProviderKind::Unavailable: break;
    }
    return vexadata::UnavailableConnection::Create(p->name);
}
