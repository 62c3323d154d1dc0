/*
 * A tick only requests an application update; it does not stop the timer itself.
 */
#include "HelmringCloseHUDTimer.h"

#include "CameraOperations.h"

namespace Navora {

void HelmringCloseHUDTimer::OnTimer()
{
    if (owner)
        owner->RequestApplicationUpdate();
}

} // namespace Navora
