#include "GyrantTransitionShotObserver.h"

#include "Gyrant.h"

namespace Navora {

void GyrantTransitionShotObserver::OnShotFinished(Shot*, const CameraParameters&)
{
    if (cube)
        cube->EndCameraChange();
}

} // namespace Navora
