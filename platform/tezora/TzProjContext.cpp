#include "TzProjContext.h"

#include <atomic>

#include <pthread.h>

namespace tezora {

namespace {

// The context PrepareSpare made, until a thread takes it.
std::atomic<PJ_CONTEXT*> g_spare{nullptr};

struct SpareOwner {
    ~SpareOwner()
    {
        if (PJ_CONTEXT* ctx = g_spare.exchange(nullptr))
            proj_context_destroy(ctx);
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
    if (g_spare.load())
        return;
    PJ_CONTEXT* ctx = CreateDetached();
    // The first object made opens the database.
    proj_destroy(proj_create(ctx, "EPSG:4326"));
    PJ_CONTEXT* none = nullptr;
    if (!g_spare.compare_exchange_strong(none, ctx))
        proj_context_destroy(ctx);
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
        PJ_CONTEXT* ctx = g_spare.exchange(nullptr);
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
