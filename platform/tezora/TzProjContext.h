#pragma once

#include <memory>
#include <string>

#include <proj.h>

namespace tezora {

// PROJ contexts and objects are not thread-safe: every thread gets its own
// context, created on first use and destroyed when the thread ends. Factory
// operations run on the calling thread's context.
class TzProjContext {
public:
    // The context of the calling thread.
    static PJ_CONTEXT* ForThisThread();
    // A new context (no logging, no network); the caller destroys it.
    static PJ_CONTEXT* CreateDetached();
    // PROJ's text for the last error of ctx.
    static std::string LastError(PJ_CONTEXT* ctx);
};

struct TzPjDeleter {
    void operator()(PJ* p) const { proj_destroy(p); }
};
using TzPjPtr = std::unique_ptr<PJ, TzPjDeleter>;

} // namespace tezora
