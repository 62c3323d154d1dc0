#include "TzProjContext.h"

namespace tezora {

namespace {

struct ThreadContext {
    PJ_CONTEXT* ctx = TzProjContext::CreateDetached();
    ~ThreadContext() { proj_context_destroy(ctx); }
};

} // namespace

PJ_CONTEXT* TzProjContext::CreateDetached()
{
    PJ_CONTEXT* ctx = proj_context_create();
    proj_log_level(ctx, PJ_LOG_NONE);
    proj_context_set_enable_network(ctx, 0);
    return ctx;
}

PJ_CONTEXT* TzProjContext::ForThisThread()
{
    thread_local ThreadContext context;
    return context.ctx;
}

std::string TzProjContext::LastError(PJ_CONTEXT* ctx)
{
    const int err = proj_context_errno(ctx);
    const char* text = err ? proj_context_errno_string(ctx, err) : nullptr;
    return text ? std::string(text) : std::string("unknown PROJ error");
}

} // namespace tezora
