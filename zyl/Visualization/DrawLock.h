#pragma once

#include "ContextLock.h"
#include "pvvisualization_export.h"

namespace zyl {

// The process-wide lock around every use of the shared graphics device:
// frames, video frames, region picking and the generator's snapshots.
// Recursive per thread; only a thread's outermost lock waits, and only its
// last release lets another thread in. It is the graphics layer's context
// lock, so holding it also makes the one OpenGL context current here.
// A scope object: release on the taking thread, in reverse order.
class PVVISUALIZATION_EXPORT DrawLock {
public:
    DrawLock() = default;
    DrawLock(const DrawLock&) = delete;
    DrawLock& operator=(const DrawLock&) = delete;

    // Whether the calling thread holds the lock.
    static bool HeldByCurrentThread() { return Grafo::Devices::ContextLock::HeldByCurrentThread(); }

private:
    Grafo::Devices::ContextLock m_lock;
};

} // namespace zyl
