#pragma once

#include "CameraParameters.h"

namespace Navora {

// One camera of a recorded walk and the seconds from the walk's start to it.
struct RecordedElement {
    CameraParameters camera;
    double elapsedTime = 0.0;
};

} // namespace Navora
