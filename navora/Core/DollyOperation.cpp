/*
 * Update turns the change since the last position, from the cursor or the 3D mouse, into one shift
 * applied to eye and target alike, so the view's direction and length stay as they are.
 */
#include "DollyOperation.h"

#include "CameraOperations.h"
#include "ShotMath.h"

#include <algorithm>
#include <cmath>

namespace Navora {

DollyOperation::~DollyOperation() = default;

void DollyOperation::Update(double, CameraParameters& c)
{
    if (!cameraOperations)
        return;
    const ApplicationParameters& settings = *cameraOperations->GetApplicationParameters();
    double a = 0.0;
    if (deviceMode) {
        a = -0.5 * (deviceTranslation.z - previousDeviceTranslation.z);
    } else {
        double fx = 0.0, fy = 0.0;
        if (!ToViewFraction(cursor.x - previousCursor.x, cursor.y - previousCursor.y, fx, fy))
            return;
        a = std::fabs(fx) > std::fabs(fy) ? fx : fy;
    }
    const Vector3 n = (c.target - c.eye).Normalized();
    if (deviceMode) {
        // Slower when the pivot is close compared with the target; a view
        // without length has no pivot factor.
        const double k =
            ShotMath::SafeRatio(std::fabs(Vector3::Dot(c.pivot - c.eye, n)), (c.target - c.eye).Length(), 0.0);
        // The floor keeps a close pivot from stopping the motion: a ratio of 0.1 counts as 0.2,
        // while a pivot beyond the target speeds it up.
        a *= std::max(k, 0.2);
    }
    const Vector3 m = n * (settings.dollySpeed * settings.moveSpeed * a);
    c.eye += m;
    c.target += m;
}

} // namespace Navora
