#pragma once

#include "pvnet_export.h"

namespace zyl {

// Start-up of the network library, called once by the application while it
// starts (before usage data is recorded). Turns on Qt's use of the system's
// proxy settings (on Linux the http_proxy, https_proxy and no_proxy
// variables), so every later network request of the process goes through
// the proxy the user configured. Calling it again changes nothing.
PVNET_EXPORT void StartupNetLib();

} // namespace zyl
