/*
 * Sets the defaults that need code, chiefly the home camera, and passes walk speed through its
 * ramp.
 */
#include "ApplicationParameters.h"

#include <limits>

namespace Navora {

ApplicationParameters::ApplicationParameters() : zoomTargetDistance(std::numeric_limits<double>::max())
{
    homeCamera.eye = Vector3(1, 1, 1);
    homeCamera.target = Vector3(0, 0, 0);
    // Perpendicular to the view direction (-1, -1, -1): 1 - 2 + 1 = 0. Not unit length.
    homeCamera.up = Vector3(-1, 2, -1);
    homeCamera.pivot = Vector3(0, 0, 0);
    homeCamera.leftAngle = homeCamera.rightAngle = 45.0;
    homeCamera.topAngle = homeCamera.bottomAngle = 45.0;
    homeCamera.orthoWidth = homeCamera.orthoHeight = 1.0;
    walkSpeed.SetValue(1.0);
}

ApplicationParameters::~ApplicationParameters() = default;

double ApplicationParameters::GetWalkSpeed()
{
    return walkSpeed.Evaluate();
}

void ApplicationParameters::SetWalkSpeed(double v)
{
    walkSpeed.SetValue(v);
}

} // namespace Navora
