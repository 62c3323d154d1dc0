#pragma once

#include "grafo_export.h"

namespace Grafo::Devices {

// The process-wide, per-thread recursive lock of the one OpenGL context.
//
// The outermost ContextLock on a thread waits for the context, makes it
// current on that thread and deletes GL objects whose owners died on other
// threads; the last release on the thread makes it not current again, so
// another thread can take it. Every entry point of the layer that touches GL
// takes the lock itself; callers take it around whole passes so that draws
// of different threads never interleave. (The program's DrawLock is a
// ContextLock.)
//
// Scope object: release on the thread that took it, in reverse order.
class GRAFO_EXPORT ContextLock {
public:
    ContextLock();
    ~ContextLock();
    ContextLock(const ContextLock&) = delete;
    ContextLock& operator=(const ContextLock&) = delete;

    // Whether the calling thread holds the lock.
    static bool HeldByCurrentThread();
};

} // namespace Grafo::Devices
