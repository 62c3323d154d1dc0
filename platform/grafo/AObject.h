#pragma once

#include <atomic>
#include <cstddef>

#include "Name.h"
#include "grafo_export.h"

namespace Grafo::Objects {

// Base of every object of the layer: an intrusive reference count and
// interface queries by interned name.
//
// A new object has the count 0; the first AutoPtr takes it to 1 and the last
// release deletes the object. Counting is atomic, so objects may be held on
// several threads; everything else about an object is that class's business.
//
// GetInterface answers the object itself when it implements the named
// interface, else null. A class answers its own ClassName and, through its
// base's GetInterface, every name its bases answer, so a subclass stands in
// for its base wherever a base name is asked for.
class GRAFO_EXPORT AObject {
public:
    AObject() = default;
    // Copies start with their own count.
    AObject(const AObject&) : m_refs(0) {}
    AObject& operator=(const AObject&) { return *this; }

    void AddRef() const { m_refs.fetch_add(1, std::memory_order_relaxed); }
    void Release() const;
    int RefCount() const { return m_refs.load(std::memory_order_relaxed); }

    virtual const Name* ClassName() const;
    virtual AObject* GetInterface(const Name* name);
    const AObject* GetInterface(const Name* name) const { return const_cast<AObject*>(this)->GetInterface(name); }
    bool Answers(const Name* name) const { return name && GetInterface(name) != nullptr; }

    // A new object equal to this one (count 0), or null for classes that
    // cannot be copied. The class factory makes objects by cloning.
    virtual AObject* Clone() const { return nullptr; }

    // Objects are made and freed by the library's heap.
    static void* operator new(std::size_t size);
    static void operator delete(void* p);

protected:
    virtual ~AObject();

private:
    mutable std::atomic<int> m_refs{0};
};

} // namespace Grafo::Objects
