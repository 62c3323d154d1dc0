#pragma once

#include <memory>
#include <vector>

#include "Enumerators.h"
#include "IEnumerate.h"
#include "RegistryImpl.h"

namespace zyl {

// A thread-safe set of shared objects of type T over RegistryImpl (same
// ownership and ordering rules). Unlike RegistryImpl, GetRegistered calls the
// caller's sink with the registry unlocked, so the sink may use the registry.
template <typename T>
class Registry {
public:
    bool Register(const std::shared_ptr<T>& p) { return m_impl.Register(p); }
    bool Unregister(const std::shared_ptr<T>& p) { return m_impl.Unregister(p); }
    bool IsRegistered(const std::shared_ptr<T>& p) const { return m_impl.IsRegistered(p); }
    bool IsEmpty() const { return m_impl.IsEmpty(); }

    // Each entry in set order until the sink returns false. The entries are
    // taken as a snapshot first; the sink sees that snapshot.
    void GetRegistered(IEnumerate<std::shared_ptr<T>>& sink) const
    {
        std::vector<std::shared_ptr<void>> entries;
        EnumerateIntoPushBackContainer<std::shared_ptr<void>, std::vector<std::shared_ptr<void>>> collect(entries);
        m_impl.GetRegistered(collect);
        for (const auto& p : entries) {
            if (!sink(std::static_pointer_cast<T>(p)))
                break;
        }
    }

private:
    RegistryImpl m_impl;
};

} // namespace zyl
