/*
 * Shifts eye, target and pivot by one common vector per Update, so view direction and target
 * distance stay unchanged.
 */
#include "SlideOperation.h"

#include "CameraOperations.h"

namespace Navora {

SlideOperation::~SlideOperation() = default;

void SlideOperation::Update(double seconds, CameraParameters& c)
{
    if (!cameraOperations)
        return;
    double gx = 0.0, gy = 0.0;
    if (!ToViewFraction(cursor.x - startCursor.x, cursor.y - startCursor.y, gx, gy))
        return;
    const Vector3 v = c.target - c.eye;
    // Up x view points to the left, so the minus on gx makes a positive gx move right.
    const Vector3 s = Vector3::Cross(c.up, v).Normalized();
    const Vector3 n = v.Normalized();
    const Vector3 m =
        (s * (-gx * seconds) + n * (gy * seconds)) * cameraOperations->GetApplicationParameters()->slideSpeed;
    c.eye += m;
    c.target += m;
    c.pivot += m;
}

} // namespace Navora
