/*
 * Deletes an object when its last reference goes and ends the chain of interface lookups by name.
 */
#include "AObject.h"

#include <new>

namespace Grafo::Objects {

AObject::~AObject() = default;

void AObject::Release() const
{
    // fetch_sub returns the count before the decrease, so 1 means this was the last reference.
    if (m_refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

const Name* AObject::ClassName() const
{
    static const Name* name = Intern(L"AObject");
    return name;
}

AObject* AObject::GetInterface(const Name* name)
{
    return name && (name == AObject::ClassName() || name == ClassName()) ? this : nullptr;
}

void* AObject::operator new(std::size_t size)
{
    return ::operator new(size);
}

void AObject::operator delete(void* p)
{
    ::operator delete(p);
}

} // namespace Grafo::Objects
