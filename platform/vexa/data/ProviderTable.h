#pragma once

// The providers of the registry (internal), in registry order.

class VexaIConnection;

namespace vexadata {

enum class ProviderKind { Sqlite, Ogr, Odbc, Unavailable };

struct ProviderEntry {
    wchar_t const* name;
    wchar_t const* displayName;
    wchar_t const* description;
    ProviderKind kind;
};

ProviderEntry const* Providers(int& count);
ProviderEntry const* FindProvider(wchar_t const* name);

} // namespace vexadata
