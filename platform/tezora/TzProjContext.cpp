#include "TzProjContext.h"

#include <condition_variable>
#include <mutex>
#include <utility>

#include <pthread.h>

namespace tezora {

namespace {

// The context PrepareSpare made, until a thread takes it, and whether one is
// being made.
std::mutex g_spareLock;
std::condition_variable g_spareMade;
PJ_CONTEXT* g_spare = nullptr;
bool g_spareComing = false;

struct SpareOwner {
    ~SpareOwner()
    {
        if (g_spare)
            proj_context_destroy(g_spare);
    }
} g_spareOwner;

// The calling thread's context, destroyed by the key's destructor when the
// thread ends (the main thread's is left to the process's end). No
// thread-local object with a destructor: registering one takes the
// loader's lock, which another thread loading a library holds all the
// while (GDAL's tens of milliseconds while a model opens).
thread_local PJ_CONTEXT* t_context = nullptr;

pthread_key_t ContextKey()
{
    static const pthread_key_t key = [] {
        pthread_key_t made{};
        pthread_key_create(&made, [](void* ctx) { proj_context_destroy(static_cast<PJ_CONTEXT*>(ctx)); });
        return made;
    }();
    return key;
}

} // namespace

void TzProjContext::PrepareSpare()
{
    {
        std::lock_guard<std::mutex> lock(g_spareLock);
        if (g_spare || g_spareComing)
            return;
        g_spareComing = true;
    }
    PJ_CONTEXT* ctx = CreateDetached();
    // The first object made opens the database.
    proj_destroy(proj_create(ctx, "EPSG:4326"));
    {
        std::lock_guard<std::mutex> lock(g_spareLock);
        g_spare = ctx;
        g_spareComing = false;
    }
    g_spareMade.notify_all();
}

PJ_CONTEXT* TzProjContext::CreateDetached()
{
    PJ_CONTEXT* ctx = proj_context_create();
    proj_log_level(ctx, PJ_LOG_NONE);
    proj_context_set_enable_network(ctx, 0);
    return ctx;
}

PJ_CONTEXT* TzProjContext::ForThisThread()
{
    if (!t_context) {
        // A context on its way is waited for: it is further along than a new
        // one would be (PROJ's library loading, then its database opening),
        // and a second opening of the database would only add to the time
        // of both.
        PJ_CONTEXT* ctx = nullptr;
        {
            std::unique_lock<std::mutex> lock(g_spareLock);
            g_spareMade.wait(lock, [] { return !g_spareComing; });
            std::swap(ctx, g_spare);
        }
        if (!ctx)
            ctx = CreateDetached();
        pthread_setspecific(ContextKey(), ctx);
        t_context = ctx;
    }
    return t_context;
}

std::string TzProjContext::LastError(PJ_CONTEXT* ctx)
{
    const int err = proj_context_errno(ctx);
    const char* text = err ? proj_context_errno_string(ctx, err) : nullptr;
    return text ? std::string(text) : std::string("unknown PROJ error");
}

} // namespace tezora
