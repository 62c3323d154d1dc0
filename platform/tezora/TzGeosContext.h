#pragma once

// The GEOS context of the calling thread (internal): made on first use,
// finished when the thread ends. GEOS errors are kept as the thread's last
// message and turned into TzException* by Fail.

#include <geos_c.h>

#include <string>

namespace tezora {

GEOSContextHandle_t TzGeosHandle();
// Throws a TzException* naming the operation and GEOS's last message.
[[noreturn]] void TzGeosFail(const wchar_t* operation);

} // namespace tezora
