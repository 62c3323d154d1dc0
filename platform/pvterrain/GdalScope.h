#pragma once

// Internal to pvterrain: no header of the library's interface includes it.

#include <string>

namespace zyl {

// A stretch of GDAL calls on the calling thread: GDAL's drivers are
// registered (once per process) before it starts, and GDAL's errors are
// kept for message() instead of being printed to standard error; callers
// log them as their own WARN lines. Handlers are per thread in GDAL, so
// scopes on other threads are not affected. Scopes nest.
class GdalScope {
public:
    GdalScope();
    ~GdalScope();
    GdalScope(const GdalScope&) = delete;
    GdalScope& operator=(const GdalScope&) = delete;

    // GDAL's last error message on this thread since the scope began, or
    // "unknown reason".
    std::wstring message() const;
    // Whether GDAL gave a message since the scope began.
    bool said() const;
};

} // namespace zyl
