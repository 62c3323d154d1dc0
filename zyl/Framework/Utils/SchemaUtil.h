#pragma once

#include "ClassType.h"
#include "pvframework_export.h"

#include <QString>

namespace zyl {

// The default icon of a feature class by its type, as the model explorer
// shows its classes: a path in the application's Qt resources
// (":/Icons/Common/..."), the generic class icon for a type without one of
// its own.
class PVFRAMEWORK_EXPORT SchemaUtil {
public:
    SchemaUtil() = delete;

    // A type without an icon of its own gives ":/Icons/Common/FeatureClass.png"
    // and a DEBUG line.
    static QString GetDefaultIconPath(ClassType type);
};

} // namespace zyl
