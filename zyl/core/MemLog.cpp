#include "MemLog.h"

namespace zyl {

// No tracker is attached: the hooks do nothing.
void MemLog::Alloc(void*, uint64_t) {}
void MemLog::Realloc(void*, void*, uint64_t) {}
void MemLog::Dealloc(void*) {}

} // namespace zyl
