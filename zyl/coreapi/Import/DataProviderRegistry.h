#pragma once

#include "pvcoreapi_export.h"

#include "IDataProvider.h"
#include "IEnumerate.h"
#include "Registry.h"

#include <memory>
#include <string>
#include <vector>

namespace zyl {
namespace api {

class ImportKinds;

// The kinds of data source the program can import. The core application
// creates one in its constructor, which registers the providers of each of
// its kinds of import (ImportKinds), and hands it out read-only; nothing
// changes it afterwards.
//
// Entries come in the order of the registry's set (by ownership identity),
// not in registration order. Any thread may enumerate: the registry's lock
// is held only while a snapshot of the entries is taken, so a sink runs
// unlocked and may call back into the registry or a provider.
class PVCOREAPI_EXPORT DataProviderRegistry : public Registry<IDataProvider> {
public:
    // Registers the providers of every kind, in the kinds' order.
    explicit DataProviderRegistry(const ImportKinds& kinds);
    // Those of the core application's kinds, or of the built-in ones
    // without an application.
    DataProviderRegistry();
    // An empty registry, for callers that assemble their own list.
    struct Empty {};
    explicit DataProviderRegistry(Empty);
    ~DataProviderRegistry();
    DataProviderRegistry(const DataProviderRegistry&) = delete;
    DataProviderRegistry& operator=(const DataProviderRegistry&) = delete;

    // The providers whose getType shares at least one bit with the mask.
    void Enumerate(int typeMask, IEnumerate<std::shared_ptr<IDataProvider>>& sink) const;
    // The file providers that list the extension, compared whole with its
    // dot and in any case (".shp" and ".SHP", not "shp"). A provider of the
    // fallback priority (the one for every vector format GDAL reads) is
    // handed on only when no other provider lists it.
    void Enumerate(const wchar_t* extension, IEnumerate<std::shared_ptr<IDataProvider>>& sink) const;

    // The providers to try for one source file, in the order to try them:
    // every provider whose probe accepts the path, the highest probe first
    // (equal probes in the registry's order). The import service chooses the
    // provider of a file here.
    void ProvidersFor(const wchar_t* path, IEnumerate<std::shared_ptr<IDataProvider>>& sink) const;
};

} // namespace api
} // namespace zyl
