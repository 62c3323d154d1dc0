#pragma once

#include "vexawrap_export.h"

namespace vexa {

// The wrapper's own failure line on standard error: "vexawrap error: <message>"
// (the message in UTF-8). The wrapper does not use the shared logger.
VEXAWRAP_EXPORT void ReportError(wchar_t const* message);

} // namespace vexa
