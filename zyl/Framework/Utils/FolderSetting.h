#pragma once

#include "pvframework_export.h"

class QSettings;
class QString;

namespace zyl {

// Stores a folder under a key of a settings store, creating the folder with
// its missing parents first. When the folder cannot be made (a file stands
// in its way, no permission) nothing is stored and the answer is false, so
// a folder that does not exist never reaches the settings. The key is
// written only when its text differs from the path (an INFO line tells the
// change).
PVFRAMEWORK_EXPORT bool CreatePathAndSetValue(QSettings& store, const QString& key, const QString& path);

} // namespace zyl
