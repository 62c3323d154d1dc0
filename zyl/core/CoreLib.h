#pragma once

#include "pvcore_export.h"

namespace zyl {

// Start-up entry of the core library, called once by the application.
// The core has no start-up work of its own; the entry keeps the call site
// stable for when it does.
PVCORE_EXPORT void StartupCoreLib();

} // namespace zyl
