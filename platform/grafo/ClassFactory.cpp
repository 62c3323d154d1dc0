/*
 * Keeps one prototype per interned name and clones it on request. The map compares name pointers,
 * not text, so lookups need the interned Name.
 */
#include "ClassFactory.h"

namespace Grafo::Objects {

bool ClassFactory::AddObject(const AutoPtr<AObject>& prototype)
{
    if (!prototype)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    // emplace leaves an existing entry alone, so the first prototype registered under a name stays
    // until it is replaced or removed.
    return m_prototypes.emplace(prototype->ClassName(), prototype).second;
}

void ClassFactory::ReplaceObject(const Name* name, const AutoPtr<AObject>& prototype)
{
    if (!name)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (prototype)
        m_prototypes[name] = prototype;
    else
        m_prototypes.erase(name);
}

bool ClassFactory::RemoveObject(const Name* name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_prototypes.erase(name) > 0;
}

bool ClassFactory::Contains(const Name* name) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_prototypes.count(name) > 0;
}

AutoPtr<AObject> ClassFactory::Create(const Name* name) const
{
    AutoPtr<AObject> prototype;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_prototypes.find(name);
        if (it == m_prototypes.end())
            return AutoPtr<AObject>();
        // The copied reference keeps the prototype alive if another thread removes it meanwhile.
        // Clone then runs outside the mutex, so it may use this factory without deadlock.
        prototype = it->second;
    }
    return AutoPtr<AObject>(prototype->Clone());
}

} // namespace Grafo::Objects
