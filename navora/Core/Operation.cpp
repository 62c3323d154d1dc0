/*
 * Holds the cursor, key and 3D-mouse state that the concrete operations read when they update the
 * camera. Begin resets the cursors, SetCursor and AddDeviceMotion feed in input, and CommitCursor
 * makes the current cursor the previous one, so that per-tick differences start again from zero.
 */
#include "Operation.h"

#include "CameraOperations.h"

namespace Navora {

Operation::~Operation() = default;

void Operation::Begin(int x, int y, CameraOperations* ops)
{
    // All three cursors start equal, so the first difference is zero and not a jump from the
    // origin.
    cursor.x = startCursor.x = previousCursor.x = x;
    cursor.y = startCursor.y = previousCursor.y = y;
    cameraOperations = ops;
}

void Operation::AddDeviceMotion(const Vector3& translation, const Vector3& rotation)
{
    // The totals keep growing while the previous values are replaced on each call, so their
    // difference is the latest motion alone.
    previousDeviceTranslation = deviceTranslation;
    previousDeviceRotation = deviceRotation;
    deviceTranslation += translation;
    deviceRotation += rotation;
}

Vector3 Operation::GetUpVector() const
{
    if (!cameraOperations)
        return Vector3(0, 1, 0);
    Vector3 up = cameraOperations->GetApplicationParameters()->flyPlanarMotion
                     ? cameraOperations->GetWorldUp()
                     : cameraOperations->GetCurrentCamera().up;
    up.Normalize();
    return up;
}

void Operation::SetKeyState(int key, bool down)
{
    if (key == 3)
        upKeyDown = down;
    else if (key == 4)
        downKeyDown = down;
}

bool Operation::ToViewFraction(int dx, int dy, double& fx, double& fy) const
{
    const ApplicationParameters* p = cameraOperations ? cameraOperations->GetApplicationParameters() : nullptr;
    const double w = p ? p->viewWidth : 1024.0;
    const double h = p ? p->viewHeight : 768.0;
    // The negated comparisons also reject a NaN size, which a plain test for <= 0 would let
    // through.
    if (!(w > 0.0) || !(h > 0.0)) {
        fx = fy = 0.0;
        return false;
    }
    fx = static_cast<double>(dx) / w;
    fy = static_cast<double>(dy) / h;
    return true;
}

void Operation::GetViewDelta(double& x, double& y) const
{
    if (deviceMode) {
        const Vector3 t = deviceTranslation - previousDeviceTranslation;
        x = 0.5 * t.x;
        y = -0.5 * t.y;
        return;
    }
    ToViewFraction(cursor.x - startCursor.x, cursor.y - startCursor.y, x, y);
}

} // namespace Navora
