/*
 * Keeps counted objects in a flat list of containers, each found by a linear search on collection,
 * name and type together. Names are compared by pointer, so callers have to pass interned ones.
 */
#include "AttributeCache.h"

namespace Grafo::Graphics {

void AttributeCache::AddCache(const Objects::Name* collection, const Objects::Name* container, Objects::AObject* object,
                              int type, bool replace)
{
    for (Container& c : m_containers)
        if (c.collection == collection && c.name == container && c.type == type) {
            // A null object still counts: with replace it empties the container, and for a new key
            // it makes an empty one.
            if (replace)
                c.attributes.clear();
            if (object)
                c.attributes.emplace_back(object);
            return;
        }
    Container c;
    c.collection = collection;
    c.name = container;
    c.type = type;
    if (object)
        c.attributes.emplace_back(object);
    m_containers.push_back(std::move(c));
}

// The result points into the vector's storage, so it must not be kept across an AddCache or
// RemoveContainer call.
const AttributeCache::Container* AttributeCache::FindContainer(const Objects::Name* collection,
                                                               const Objects::Name* container, int type) const
{
    for (const Container& c : m_containers)
        if (c.collection == collection && c.name == container && c.type == type)
            return &c;
    return nullptr;
}

bool AttributeCache::RemoveContainer(const Objects::Name* collection, const Objects::Name* container, int type)
{
    for (auto it = m_containers.begin(); it != m_containers.end(); ++it)
        if (it->collection == collection && it->name == container && it->type == type) {
            m_containers.erase(it);
            return true;
        }
    return false;
}

const Objects::Name* AttributeCache::ClassName() const
{
    static const Objects::Name* name = Objects::Intern(L"AttributeCache");
    return name;
}

Objects::AObject* AttributeCache::GetInterface(const Objects::Name* name)
{
    // The qualified call skips virtual dispatch, so a derived class still answers to this name.
    return name == AttributeCache::ClassName() ? this : Objects::AObject::GetInterface(name);
}

} // namespace Grafo::Graphics
