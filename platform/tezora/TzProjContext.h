#pragma once

#include <memory>
#include <string>

#include <proj.h>

#include "tezora_export.h"

namespace tezora {

// PROJ contexts and objects are not thread-safe: every thread gets its own
// context, created on first use and destroyed when the thread ends. Factory
// operations run on the calling thread's context.
class TzProjContext {
public:
    // The context of the calling thread: the prepared one (PrepareSpare)
    // when there is one, or is being made (then waited for), else a new one.
    static PJ_CONTEXT* ForThisThread();
    // Makes a context and opens its database, which is most of the cost of a
    // context's first use (PROJ reads the database's schema), for the next
    // thread that asks for a context; does nothing when one is waiting.
    // Called on a thread of its own while a model opens, so that the opening
    // thread finds its context ready.
    TEZORA_EXPORT static void PrepareSpare();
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
