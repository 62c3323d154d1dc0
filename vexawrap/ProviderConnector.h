#pragma once

#include "vexawrap_export.h"

#include <string>
#include <vector>

class VexaIConnection;

namespace vexa {

// Finds a provider of the data access layer for a requested name and makes
// an unopened connection for it: the layer's provider registry first (the
// first registered provider whose name contains the requested text), then
// the fallback table of provider modules, in its order, until one module
// makes a connection.
//
// Provider modules are never loaded by name from the file system (a library
// found by a bare name can be planted by anyone): each module of the
// fallback table is a factory built into the wrapper, whose entry point
// "CreateConnection" asks the layer for a connection of the row's provider.
class VEXAWRAP_EXPORT ProviderConnector {
public:
    ProviderConnector() = delete;

    // A module's entry point "CreateConnection": a new connection or null.
    using EntryPoint = VexaIConnection* (*)();

    struct Module {
        char const* name;
        // Null when the module has no entry point.
        EntryPoint createConnection;
    };

    struct FallbackRow {
        wchar_t const* provider;
        char const* module;
    };

    // Where providers and modules come from; the default is the layer's
    // registry and connection manager and the built-in modules.
    class Source {
    public:
        virtual ~Source() = default;
        // The registered providers' full names in registry order; false
        // when there is no registry or no connection manager. May throw the
        // layer's exceptions.
        virtual bool RegisteredProviders(std::vector<std::wstring>& names) = 0;
        // A connection of a registered provider (may be null; may throw).
        virtual VexaIConnection* CreateConnection(wchar_t const* provider) = 0;
        // The module of that name, or null when it cannot be loaded.
        virtual Module const* LoadModule(char const* name) = 0;
    };

    // An unopened connection (one reference for the caller), or null.
    static VexaIConnection* CreateProviderConnection(wchar_t const* provider);

    // The provider chosen by the file's extension (the text from the last
    // "." on, compared without regard to case); empty, with the mapping
    // message on standard error, when the extension is not in the table.
    static std::wstring ProviderFromFileName(wchar_t const* file);
    // The same without the message (for a caller that has another way to
    // open the file, such as the pool's OGR fallback).
    static std::wstring ProviderFromFileName(wchar_t const* file, bool report);

    static FallbackRow const* FallbackTable(int& count);
    static Module const* BuiltInModules(int& count);

    // Replaces the source of providers and modules (null: the default).
    // Meant for tests; not to be called while connections are being made.
    static void SetSource(Source* source);
};

} // namespace vexa
