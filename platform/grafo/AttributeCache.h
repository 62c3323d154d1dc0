#pragma once

#include <mutex>
#include <vector>

#include "AObject.h"
#include "AutoPtr.h"
#include "grafo_export.h"

namespace Grafo::Graphics {

// Objects that agents keep on a node, in containers named by a collection
// and a container name and typed by a number (an agent's per-node effect
// instance, for example).
class GRAFO_EXPORT AttributeCache : public Objects::AObject {
public:
    struct Container {
        const Objects::Name* collection = nullptr;
        const Objects::Name* name = nullptr;
        int type = 0;
        std::vector<Objects::AutoPtr<Objects::AObject>> attributes;
        int Count() const { return int(attributes.size()); }
        Objects::AObject* Attribute(int i) const
        {
            return i >= 0 && i < Count() ? attributes[size_t(i)].get() : nullptr;
        }
    };

    // Adds the object to the container (made when missing); with replace,
    // the container's objects are dropped first.
    void AddCache(const Objects::Name* collection, const Objects::Name* container, Objects::AObject* object, int type,
                  bool replace);
    // The container, or null.
    const Container* FindContainer(const Objects::Name* collection, const Objects::Name* container, int type) const;
    bool RemoveContainer(const Objects::Name* collection, const Objects::Name* container, int type);
    int ContainerCount() const { return int(m_containers.size()); }

    const Objects::Name* ClassName() const override;
    Objects::AObject* GetInterface(const Objects::Name* name) override;

private:
    std::vector<Container> m_containers;
};

} // namespace Grafo::Graphics
