#include "TzGeosContext.h"

#include <cstdarg>
#include <cstdio>

#include "TzException.h"

namespace tezora {

namespace {

struct ThreadContext {
    GEOSContextHandle_t handle;
    std::string lastError;
    ThreadContext()
    {
        handle = GEOS_init_r();
        GEOSContext_setErrorMessageHandler_r(handle, &OnError, this);
    }
    ~ThreadContext() { GEOS_finish_r(handle); }
    static void OnError(const char* message, void* self)
    {
        static_cast<ThreadContext*>(self)->lastError = message ? message : "";
    }
};

ThreadContext& Context()
{
    thread_local ThreadContext context;
    return context;
}

std::wstring Widen(const std::string& s)
{
    // GEOS messages are ASCII.
    return std::wstring(s.begin(), s.end());
}

} // namespace

GEOSContextHandle_t TzGeosHandle()
{
    return Context().handle;
}

void TzGeosFail(const wchar_t* operation)
{
    ThreadContext& c = Context();
    std::wstring details = Widen(c.lastError);
    c.lastError.clear();
    throw TzException::Create(std::wstring(operation) + L" failed" + (details.empty() ? L"" : L": " + details),
                              details);
}

} // namespace tezora
