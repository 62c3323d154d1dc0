#include "TzProjContext.h"

#include <atomic>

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

struct ProjThreadContext {
    PJ_CONTEXT* ctx = nullptr;
    ProjThreadContext()
    {
        ctx = g_spare.exchange(nullptr);
        if (!ctx)
            ctx = TzProjContext::CreateDetached();
    }
    ~ProjThreadContext() { proj_context_destroy(ctx); }
};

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
    thread_local ProjThreadContext context;
    return context.ctx;
}

std::string TzProjContext::LastError(PJ_CONTEXT* ctx)
{
    const int err = proj_context_errno(ctx);
    const char* text = err ? proj_context_errno_string(ctx, err) : nullptr;
    return text ? std::string(text) : std::string("unknown PROJ error");
}

} // namespace tezora
