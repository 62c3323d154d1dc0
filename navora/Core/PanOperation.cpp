/*
 * Shifts eye and target by the same vector in the view plane, so direction and distance stay as
 * they were; the pivot is not moved.
 */
#include "PanOperation.h"

#include "CameraOperations.h"
#include "NavoraMath.h"

#include <cmath>

namespace Navora {

PanOperation::~PanOperation() = default;

void PanOperation::Update(double, CameraParameters& c)
{
    double px = 0.0, py = 0.0;
    if (deviceMode) {
        const Vector3 t = deviceTranslation - previousDeviceTranslation;
        px = 0.5 * t.x;
        py = -0.5 * t.y;
    } else if (!ToViewFraction(cursor.x - previousCursor.x, cursor.y - previousCursor.y, px, py)) {
        return;
    }
    const Vector3 v = c.target - c.eye;
    // Pointing left makes a drag to the right move the camera left, so the scene follows the
    // cursor.
    const Vector3 s = Vector3::Cross(c.up, v).Normalized(); // left of an upright view
    const Vector3 u = Vector3::Cross(v, Vector3::Cross(c.up, v)).Normalized();
    const Vector3 n = v.Normalized();
    double W = 0.0, H = 0.0;
    if (c.projection == 1) {
        W = c.orthoWidth;
        H = c.orthoHeight;
    } else {
        const double d = Vector3::Dot(c.pivot - c.eye, n);
        // The view's width at the pivot's depth: side angles of 45 degrees at depth 10 give 20, so
        // a quarter-view drag moves 5 at speed 1.
        W = (std::tan(c.rightAngle * kDegToRad) + std::tan(c.leftAngle * kDegToRad)) * d;
        H = (std::tan(c.bottomAngle * kDegToRad) + std::tan(c.topAngle * kDegToRad)) * d;
    }
    const double speed = cameraOperations ? cameraOperations->GetApplicationParameters()->panSpeed : 1.0;
    // A pivot behind the eye makes the sizes negative; the absolute values keep the pan from
    // reversing.
    const Vector3 m = (s * (std::fabs(W) * px) + u * (std::fabs(H) * py)) * speed;
    c.eye += m;
    c.target += m;
}

} // namespace Navora
