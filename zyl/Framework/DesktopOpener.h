#pragma once

#include "pvframework_export.h"

class QString;
class QUrl;

namespace zyl {

// Opens an address with the desktop's handler (QDesktopServices), and says
// why it was not opened where that can be known: an address that is none,
// a local file that is not there, or no program on this system that opens
// addresses (xdg-open, which Qt starts on Linux, is not installed and no
// browser is named in $BROWSER). A handler that was started but then fails
// is not known here. False with the cause in why (when given).
PVFRAMEWORK_EXPORT bool OpenWithDesktop(const QUrl& url, QString* why);

} // namespace zyl
