/*
 * Keeps one GEOS context per thread together with its last error text. GEOS reports an error
 * through OnError, which stores it; TzGeosFail later moves it into the exception.
 */
#include "TzGeosContext.h"

#include <cstdarg>
#include <cstdio>

#include "TzException.h"

namespace tezora {

namespace {

struct GeosThreadContext {
    GEOSContextHandle_t handle;
    std::string lastError;
    GeosThreadContext()
    {
        handle = GEOS_init_r();
        // GEOS keeps this pointer for its callbacks, so the object must stay at one address, as
        // the thread_local does.
        GEOSContext_setErrorMessageHandler_r(handle, &OnError, this);
    }
    ~GeosThreadContext() { GEOS_finish_r(handle); }
    static void OnError(const char* message, void* self)
    {
        static_cast<GeosThreadContext*>(self)->lastError = message ? message : "";
    }
};

GeosThreadContext& Context()
{
    thread_local GeosThreadContext context;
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
    GeosThreadContext& c = Context();
    std::wstring details = Widen(c.lastError);
    // Cleared so that a later failure without a message does not repeat this one.
    c.lastError.clear();
    throw TzException::Create(std::wstring(operation) + L" failed" + (details.empty() ? L"" : L": " + details),
                              details);
}

} // namespace tezora
