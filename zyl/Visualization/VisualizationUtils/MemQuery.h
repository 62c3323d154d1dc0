#pragma once

#include <cstdint>

#include "pvvisualization_export.h"

namespace zyl {

// How much memory the machine offers, for sizing the tile caches at start.
// Any negative answer means unknown (with a WARN line saying which query
// failed). Stateless; any thread.
class PVVISUALIZATION_EXPORT MemQuery {
public:
    // Bytes of dedicated video memory of the adapter behind the primary
    // display, as the kernel's driver reports it (amdgpu's "VRAM total" in
    // sysfs); -1 where the driver does not tell, as software renderers and
    // most other drivers do.
    static int64_t GetDedicatedVideoMemory();
    // Bytes of installed physical memory ("MemTotal" of /proc/meminfo); -1
    // when it cannot be read.
    static int64_t GetSystemMemory();
};

} // namespace zyl
