#pragma once

#include <map>
#include <mutex>

#include "AObject.h"
#include "AutoPtr.h"
#include "grafo_export.h"

namespace Grafo::Objects {

// Prototypes by class name; objects are made by cloning them. Agents named
// in agent lists, for example, come from here. Thread-safe.
class GRAFO_EXPORT ClassFactory {
public:
    // Registers the prototype under its ClassName; false (and nothing
    // changes) when the name is taken or the prototype is null.
    bool AddObject(const AutoPtr<AObject>& prototype);
    // Registers or replaces the prototype of a name.
    void ReplaceObject(const Name* name, const AutoPtr<AObject>& prototype);
    bool RemoveObject(const Name* name);
    bool Contains(const Name* name) const;
    // A clone of the prototype, or null for an unknown name.
    AutoPtr<AObject> Create(const Name* name) const;

private:
    mutable std::mutex m_mutex;
    std::map<const Name*, AutoPtr<AObject>> m_prototypes;
};

} // namespace Grafo::Objects
