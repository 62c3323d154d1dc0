/*
 * Begin takes the current camera, levelled if upright looking is on, and each Update turns the
 * last result by the cursor or device movement since the previous tick. The turned camera goes
 * back into lookCamera, so the view is a running sum and not a function of the start. The eye
 * comes from the camera passed in, so a move made to it elsewhere is kept.
 */
#include "LookOperation.h"

#include "CameraOperations.h"
#include "NavoraMath.h"
#include "Quaternion.h"

#include <cmath>

namespace Navora {

LookOperation::~LookOperation() = default;

bool LookOperation::IsUpright() const
{
    const ApplicationParameters& settings = *cameraOperations->GetApplicationParameters();
    return settings.orbitKeepUpright && settings.orbitKeepUp;
}

void LookOperation::LevelUp(CameraParameters& camera, const Vector3& worldUp)
{
    const Vector3 W = worldUp.Normalized();
    const Vector3 u = camera.up.Normalized();
    const Vector3 n = (camera.target - camera.eye).Normalized();
    const double m = Vector3::Dot(u, W);
    const double l = std::fabs(Vector3::Dot(n, W));
    if (std::fabs(m) < kZeroThreshold && l < kZeroThreshold) {
        camera.up = W;
        return;
    }
    camera.up = u;
    if (1.0 - std::fabs(m) > kZeroThreshold && 1.0 - l > kZeroThreshold) {
        // This is the part of W perpendicular to n and need not have unit length: for a view 60
        // degrees below the horizon it is 0.5 long. A negative m keeps an upside-down camera
        // upside down.
        const Vector3 up = Vector3::Cross(Vector3::Cross(n, W), n);
        camera.up = m < 0.0 ? -up : up;
    }
}

void LookOperation::Begin(int x, int y, CameraOperations* ops)
{
    Operation::Begin(x, y, ops);
    if (!ops)
        return;
    startCamera = ops->GetCurrentCamera();
    if (IsUpright())
        LevelUp(startCamera, ops->GetWorldUp());
    lookCamera = startCamera;
}

void LookOperation::Update(double, CameraParameters& c)
{
    if (!cameraOperations)
        return;
    const ApplicationParameters& settings = *cameraOperations->GetApplicationParameters();
    double dx = 0.0, dy = 0.0;
    if (deviceMode) {
        const Vector3 r = deviceRotation - previousDeviceRotation;
        dx = r.y;
        dy = r.x;
    } else if (!ToViewFraction(cursor.x - previousCursor.x, cursor.y - previousCursor.y, dx, dy)) {
        return;
    }
    if (settings.lookInvert)
        dy = -dy;
    const double s = settings.lookFactor;
    const bool upright = IsUpright();
    const Vector3 W = cameraOperations->GetWorldUp().Normalized();

    Vector3 v = lookCamera.target - lookCamera.eye;
    Vector3 u = lookCamera.up;
    const Quaternion q1(Vector3::Cross(v, u).Normalized(), s * dy);
    v = q1.Rotate(v);
    u = q1.Rotate(u).Normalized();

    // With lookSpeed at 10 the sign flips below once the up leans more than 100 degrees from W,
    // where the dot product is under cos(100 degrees), about -0.17.
    double yaw = s * dx;
    // Tipped over by more than the flip angle past vertical: the yaw turns
    // the other way so the scene still follows the cursor.
    if (upright && Vector3::Dot(u, W) < std::cos((settings.lookSpeed + 90.0) * kDegToRad))
        yaw = -yaw;
    const Quaternion q2(upright ? W : u, yaw);
    v = q2.Rotate(v);
    u = q2.Rotate(u);

    c.target = c.eye + v;
    c.up = u;
    lookCamera = c;
}

} // namespace Navora
