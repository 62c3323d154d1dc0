/*
 * A tick hides the ball before it requests the update, so the repaint already finds it hidden.
 */
#include "PivotBallHideTimer.h"

#include "CameraOperations.h"
#include "PivotBall.h"

namespace Navora {

void PivotBallHideTimer::OnTimer()
{
    if (!owner)
        return;
    owner->SetVisible(false);
    if (owner->cameraOperations)
        owner->cameraOperations->RequestApplicationUpdate();
}

} // namespace Navora
