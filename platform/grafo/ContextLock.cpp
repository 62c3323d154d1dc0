#include "ContextLock.h"

#include <atomic>
#include <mutex>
#include <thread>

#include "GLRuntime.h"

namespace Grafo::Devices {

namespace {

std::mutex& LockMutex()
{
    static std::mutex* m = new std::mutex;
    return *m;
}

std::atomic<std::thread::id> g_owner{std::thread::id()};
// Touched only by the owner.
int g_depth = 0;

} // namespace

ContextLock::ContextLock()
{
    const std::thread::id self = std::this_thread::get_id();
    // Only the owner can find its own id here, so reading without the mutex
    // is safe.
    if (g_owner.load(std::memory_order_acquire) == self) {
        ++g_depth;
        return;
    }
    LockMutex().lock();
    g_owner.store(self, std::memory_order_release);
    g_depth = 1;
    detail::GLRuntime::MakeCurrent();
}

ContextLock::~ContextLock()
{
    if (--g_depth > 0)
        return;
    detail::GLRuntime::ReleaseCurrent();
    g_owner.store(std::thread::id(), std::memory_order_release);
    LockMutex().unlock();
}

bool ContextLock::HeldByCurrentThread()
{
    return g_owner.load(std::memory_order_acquire) == std::this_thread::get_id();
}

} // namespace Grafo::Devices
