#pragma once

#include "pvcore_export.h"

namespace zyl {

// Loading a shared library and finding symbols in it (dlopen/dlsym/dlclose).
// Failures are logged at ERROR and answered with null; nothing throws.
class PVCORE_EXPORT DynamicLib {
public:
    // The library's handle, or null (logged) when it cannot be loaded. A null
    // name is a failure too (it would otherwise give the program itself).
    static void* Load(const wchar_t* file);
    // The symbol's address, or null (logged) when the library has no such
    // symbol. A null handle is a failure (it would otherwise search every
    // loaded library).
    static void* GetSymbol(void* lib, const char* name);
    // Releases a handle of Load; null is ignored. Nothing is logged.
    static void Unload(void* lib);

private:
    DynamicLib() = delete;
    ~DynamicLib() = delete;
};

} // namespace zyl
