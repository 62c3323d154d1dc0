#pragma once

#include "pvcore_export.h"

namespace zyl {

// The processors the calling thread may run on (its affinity, as taskset, a
// container's cpuset or a batch system sets it), else the machine's; at
// least 1. Worker pools size themselves by it: a thread beyond these only
// waits for one of them, and holds its memory while it waits.
PVCORE_EXPORT unsigned UsableProcessors();

} // namespace zyl
