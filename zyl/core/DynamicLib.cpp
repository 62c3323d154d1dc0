/*
 * Wraps the dynamic loader's calls so that a failed load or lookup is logged and gives null.
 */
#include "DynamicLib.h"

#include <dlfcn.h>

#include "Log.h"
#include "StringConvert.h"

namespace zyl {

void* DynamicLib::Load(const wchar_t* file)
{
    // RTLD_NOW makes unresolved functions fail here instead of at their first call; RTLD_LOCAL
    // keeps the symbols out of later libraries' lookups.
    void* lib = file ? dlopen(W2A_SLOW(file).c_str(), RTLD_NOW | RTLD_LOCAL) : nullptr;
    if (!lib)
        ZYL_LOG_ERROR(L"Failed to load library: " << (file ? file : L""));
    return lib;
}

void* DynamicLib::GetSymbol(void* lib, const char* name)
{
    void* symbol = nullptr;
    if (lib && name) {
        // Clears any older error, so the check below sees dlsym's own.
        dlerror();
        symbol = dlsym(lib, name);
        // A symbol may legitimately have the address 0; only dlerror tells.
        if (symbol || !dlerror())
            return symbol;
    }
    ZYL_LOG_ERROR(L"Failed to find symbol: " << (name ? name : ""));
    return nullptr;
}

void DynamicLib::Unload(void* lib)
{
    if (lib)
        dlclose(lib);
}

} // namespace zyl
