/*
 * Implements the intrusive count: an object starts at one, and the Release that brings it to zero
 * deletes it through Dispose.
 */
#include "VexaIDisposable.h"

VexaIDisposable::~VexaIDisposable() = default;

void VexaIDisposable::Dispose()
{
    delete this;
}

int VexaIDisposable::AddRef()
{
    return m_refCount.fetch_add(1, std::memory_order_relaxed) + 1;
}

int VexaIDisposable::Release()
{
    // Acquire-release order lets the deleting thread see what other threads wrote before their own
    // Release.
    int const left = m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0)
        Dispose();
    // Returns the local copy, since the object may already be gone.
    return left;
}

int VexaIDisposable::GetRefCount()
{
    return m_refCount.load(std::memory_order_relaxed);
}

void VexaIDisposable::EnableObjectThreadLocking(bool) {}
