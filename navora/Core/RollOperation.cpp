/*
 * Rolls the camera by the horizontal part of a drag, working from the camera that Begin saved.
 */
#include "RollOperation.h"

#include "CameraOperations.h"
#include "Quaternion.h"

namespace Navora {

RollOperation::~RollOperation() = default;

void RollOperation::Begin(int x, int y, CameraOperations* ops)
{
    Operation::Begin(x, y, ops);
    if (ops)
        startCamera = ops->GetCurrentCamera();
}

void RollOperation::Update(double, CameraParameters& c)
{
    if (!cameraOperations)
        return;
    double gx = 0.0, gy = 0.0;
    if (!ToViewFraction(cursor.x - startCursor.x, cursor.y - startCursor.y, gx, gy))
        return;
    // Only gx counts. The angle comes from the whole drag, not the last move, so returning the
    // cursor to its start restores the start view.
    const double a = gx * cameraOperations->GetApplicationParameters()->orbitSpeed;
    const Vector3 n = (startCamera.target - startCamera.eye).Normalized();
    // Rotate turns by -a about n.
    const Quaternion q(n, a);
    const Vector3& P = startCamera.pivot;
    c.up = q.Rotate(startCamera.up);
    // Eye and target turn about the pivot, which itself stays put.
    c.target = P + q.Rotate(startCamera.target - P);
    c.eye = P + q.Rotate(startCamera.eye - P);
}

} // namespace Navora
