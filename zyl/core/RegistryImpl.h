#pragma once

#include <memory>

#include "IEnumerate.h"
#include "pvcore_export.h"

namespace zyl {

// A thread-safe set of shared objects of any type. Entries are ordered by
// owner (control block): shared pointers that share ownership of one object
// are one entry, separately owned pointers to the same address are two. The
// registry keeps each entry alive until it is unregistered or the registry
// is destroyed. Every operation holds the registry's one (non-recursive)
// mutex for its whole duration.
class PVCORE_EXPORT RegistryImpl {
public:
    RegistryImpl();
    ~RegistryImpl();
    RegistryImpl(const RegistryImpl&) = delete;
    RegistryImpl& operator=(const RegistryImpl&) = delete;

    // True when p was not registered yet. An empty pointer is never
    // registered (false).
    bool Register(const std::shared_ptr<void>& p);
    // True when p was registered.
    bool Unregister(const std::shared_ptr<void>& p);
    bool IsRegistered(const std::shared_ptr<void>& p) const;
    bool IsEmpty() const;
    // Calls the sink with each entry in set order (not registration order)
    // until it returns false. The sink runs under the registry's mutex and
    // must not call this registry.
    void GetRegistered(IEnumerate<std::shared_ptr<void>>& sink) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace zyl
