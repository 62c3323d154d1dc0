#pragma once

#include "pvnavoraui_export.h"

namespace Navora {

class Shot;
struct CameraParameters;

// Told once when the shot it was attached to ends.
class PVNAVORAUI_EXPORT ShotObserver {
public:
    virtual ~ShotObserver();
    virtual void OnShotFinished(Shot* shot, const CameraParameters& camera) = 0;
};

} // namespace Navora
