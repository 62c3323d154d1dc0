/*
 * Passes each timer tick on to the owning wheel, if set.
 */
#include "HelmringTooltipTimer.h"

#include "Helmring.h"

namespace Navora {

void HelmringTooltipTimer::OnTimer()
{
    if (owner)
        owner->OnTooltipTimer();
}

} // namespace Navora
