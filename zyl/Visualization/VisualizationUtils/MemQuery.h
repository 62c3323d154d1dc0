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
    // display: what the GL driver of the shared device tells, else what the
    // kernel driver of the display's card publishes (amdgpu's VRAM total);
    // -1 (unknown) where neither tells, as with software renderers.
    static int64_t GetDedicatedVideoMemory();
    // Bytes of installed physical memory ("MemTotal" of /proc/meminfo); -1
    // when it cannot be read.
    static int64_t GetSystemMemory();
};

} // namespace zyl
