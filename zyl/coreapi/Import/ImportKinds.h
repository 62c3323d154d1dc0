#pragma once

#include "pvcoreapi_export.h"

#include <memory>
#include <string>
#include <vector>

namespace zyl {
namespace api {

class ImportKind;
struct DataImportConfig;

// The kinds of import of this process: the built-in ones, listed once in
// ImportKinds.cpp, then those registered later (plug-ins, tests). Stored
// configurations find their kind by key here, the provider registry takes
// its providers from here, and the import service asks here how to set up
// and check a configuration. Any thread.
class PVCOREAPI_EXPORT ImportKinds {
public:
    // Every kind, the built-in ones first, in their order.
    static std::vector<std::shared_ptr<const ImportKind>> All();
    // The kind stored under the key (compared whole, with letter case).
    static std::shared_ptr<const ImportKind> Find(const std::wstring& key);
    // The kind of a configuration, by its key; null for none.
    static std::shared_ptr<const ImportKind> Of(const DataImportConfig& config);
    // Adds a kind after the others; false when its key is taken.
    static bool Register(const std::shared_ptr<const ImportKind>& kind);
    // Takes a registered kind out again (a plug-in that unloads, a test);
    // the built-in ones stay. Provider registries made before keep its
    // providers. False when no such kind was registered.
    static bool Unregister(const std::wstring& key);

private:
    ImportKinds() = delete;
};

} // namespace api
} // namespace zyl
