#pragma once

#include "pvcoreapi_export.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

namespace zyl {
namespace api {

class ImportKind;
struct DataImportConfig;

// The kinds of import of an application, each registered once: the
// built-in ones, listed once in ImportKinds.cpp, then those registered
// later (plug-ins, tests). The core application owns it (importKinds);
// stored configurations find their kind by key here, the provider registry
// takes its providers from here, and the import service asks here how to
// set up and check a configuration.
//
// A kind's registration also holds its parts for the libraries above this
// one, each a value of a type that the library reading it declares (the
// script layer's class of the kind's configurations, the program's
// configuration pages): set once by the program at start-up (SetPart),
// read by type (GetPart), never known here. Any thread; the lock guards
// the list only, kinds and parts are immutable once registered.
class PVCOREAPI_EXPORT ImportKinds {
public:
    // With the built-in kinds, in their order.
    ImportKinds();
    ~ImportKinds();
    ImportKinds(const ImportKinds&) = delete;
    ImportKinds& operator=(const ImportKinds&) = delete;

    // The kinds of the process's core application; null without one.
    static ImportKinds* OfApplication();

    // Every kind, the built-in ones first, in their order.
    std::vector<std::shared_ptr<const ImportKind>> All() const;
    // The kind stored under the key (compared whole, with letter case).
    std::shared_ptr<const ImportKind> Find(const std::wstring& key) const;
    // The kind of a configuration, by its key; null for none.
    std::shared_ptr<const ImportKind> Of(const DataImportConfig& config) const;
    // Adds a kind after the others; false when its key is taken.
    bool Register(const std::shared_ptr<const ImportKind>& kind);
    // Takes a registered kind out again (a plug-in that unloads, a test);
    // the built-in ones stay. Provider registries made before keep its
    // providers. False when no such kind was registered.
    bool Unregister(const std::wstring& key);

    // Gives the kind of the key its part of type Part, replacing the one it
    // had; false when no kind has the key.
    template <class Part>
    bool SetPart(const std::wstring& key, Part part)
    {
        return setPart(key, typeid(Part), std::make_shared<const Part>(std::move(part)));
    }
    // The kind's part of type Part; null when the kind has none, or there
    // is no such kind.
    template <class Part>
    std::shared_ptr<const Part> GetPart(const std::wstring& key) const
    {
        return std::static_pointer_cast<const Part>(part(key, typeid(Part)));
    }

private:
    struct Registration {
        std::shared_ptr<const ImportKind> kind;
        std::map<std::type_index, std::shared_ptr<const void>> parts;
    };

    bool setPart(const std::wstring& key, std::type_index type, std::shared_ptr<const void> part);
    std::shared_ptr<const void> part(const std::wstring& key, std::type_index type) const;
    // The registration of the key, or null (the lock is held).
    Registration* find(const std::wstring& key);

    mutable std::mutex m_lock;
    std::vector<Registration> m_kinds;
    // The first kinds are the built-in ones.
    size_t m_builtIn = 0;
};

} // namespace api
} // namespace zyl
