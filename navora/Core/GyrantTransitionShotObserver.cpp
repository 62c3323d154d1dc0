/*
 * Passes the end of a shot on to the cube, if one is set.
 */
#include "GyrantTransitionShotObserver.h"

#include "Gyrant.h"

namespace Navora {

void GyrantTransitionShotObserver::OnShotFinished(Shot*, const CameraParameters&)
{
    if (cube)
        cube->OnTransitionShotEnded();
}

} // namespace Navora
