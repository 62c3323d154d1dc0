#pragma once

#include <cstdint>

#include "pvcore_export.h"

namespace zyl {

// Hooks called after tracked memory is allocated or reallocated and before
// it is freed: the place to attach a memory tracker. They must stay cheap
// and safe to call from any thread.
class PVCORE_EXPORT MemLog {
public:
    MemLog() = delete;

    static void Alloc(void* p, uint64_t size);
    static void Realloc(void* newP, void* oldP, uint64_t size);
    static void Dealloc(void* p);
};

} // namespace zyl
