#include "RegistryImpl.h"

#include <mutex>
#include <set>

namespace zyl {

struct RegistryImpl::Impl {
    std::set<std::shared_ptr<void>, std::owner_less<std::shared_ptr<void>>> entries;
    mutable std::mutex mutex;
};

RegistryImpl::RegistryImpl() : m_impl(new Impl) {}

RegistryImpl::~RegistryImpl() = default;

bool RegistryImpl::Register(const std::shared_ptr<void>& p)
{
    // All empty pointers share one (null) owner and would alias each other;
    // an empty entry would also reach every enumerating caller.
    if (!p)
        return false;
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->entries.insert(p).second;
}

bool RegistryImpl::Unregister(const std::shared_ptr<void>& p)
{
    std::shared_ptr<void> released;
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        auto it = m_impl->entries.find(p);
        if (it == m_impl->entries.end())
            return false;
        // The object may be destroyed with this last reference; let that
        // happen after the lock is released so its destructor may use the
        // registry.
        released = *it;
        m_impl->entries.erase(it);
    }
    return true;
}

bool RegistryImpl::IsRegistered(const std::shared_ptr<void>& p) const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->entries.count(p) != 0;
}

bool RegistryImpl::IsEmpty() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->entries.empty();
}

void RegistryImpl::GetRegistered(IEnumerate<std::shared_ptr<void>>& sink) const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    for (const auto& p : m_impl->entries) {
        if (!sink(p))
            break;
    }
}

} // namespace zyl
