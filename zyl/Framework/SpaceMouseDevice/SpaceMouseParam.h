#pragma once

#include "SpaceMouseDevice/SpaceMouseNavigation.h"
#include "SpaceMouseDevice/SpaceMouseSensor.h"
#include "pvframework_export.h"

namespace zyl {

// The 3D mouse's settings as one interface: the sensor side and the
// navigation side.
class PVFRAMEWORK_EXPORT SpaceMouseParam : public SpaceMouseSensor, public SpaceMouseNavigation {};

} // namespace zyl
