#pragma once

// Reference bookkeeping for the nodes' child pointers (internal).

#include "VexaException.h"

namespace vexaref {

// Makes slot hold its own reference to value (the caller keeps its own).
template <class T>
void Assign(T*& slot, T* value, wchar_t const* nullMessage)
{
    if (!value && nullMessage)
        throw VexaException::Create(nullMessage);
    if (value)
        value->AddRef();
    if (slot)
        slot->Release();
    slot = value;
}

template <class T>
T* Share(T* p)
{
    if (p)
        p->AddRef();
    return p;
}

template <class T>
void Drop(T*& slot)
{
    if (slot)
        slot->Release();
    slot = nullptr;
}

} // namespace vexaref
