#pragma once

#include "vexa_export.h"

#include <atomic>

// Base of every object of the data access layer: an intrusive reference count.
// A factory or accessor hands out one reference that the receiver releases
// once; whoever stores a pointer a second time adds its own reference. When
// the count drops to zero the object disposes of itself.
// The count is atomic, so references may be added and released on any thread;
// the objects themselves are not otherwise thread-safe.
class VEXA_EXPORT VexaIDisposable {
public:
    virtual ~VexaIDisposable();
    // Called when the last reference goes; frees the object.
    virtual void Dispose();
    virtual int AddRef();
    virtual int Release();
    virtual int GetRefCount();
    // The count is always thread-safe here; kept for callers that ask for it.
    virtual void EnableObjectThreadLocking(bool enable);

    VexaIDisposable(VexaIDisposable const&) = delete;
    VexaIDisposable& operator=(VexaIDisposable const&) = delete;

protected:
    VexaIDisposable() = default;

private:
    std::atomic<int> m_refCount{1};
};
