/*
 * Moves the eye along the line through the pivot by a factor that grows or shrinks exponentially
 * with the drag. Begin stores the start camera and how far its target lies beyond the pivot;
 * Update derives the eye, target and view size from these and not from the previous frame. Its
 * branches cover zooming out, orthographic zooming in, perspective zooming in, and pushing on past
 * the closest ratio. Each also sets zoomState for the gauge.
 */
#include "ZoomOperation.h"

#include "CameraOperations.h"
#include "NavoraMath.h"
#include "ShotMath.h"

#include <cmath>
#include <limits>

namespace Navora {

ZoomOperation::~ZoomOperation() = default;

void ZoomOperation::Begin(int x, int y, CameraOperations* ops)
{
    Operation::Begin(x, y, ops);
    zoomState = 0.0;
    if (!ops)
        return;
    startCamera = ops->GetCurrentCamera();
    const Vector3& E0 = startCamera.eye;
    const Vector3 N = (startCamera.target - E0).Normalized();
    // Measured along the view direction: a target at 10 and a pivot at depth 8 give 2.
    targetOffset = (startCamera.target - E0).Length() - Vector3::Dot(startCamera.pivot - E0, N);
    if (std::fabs(targetOffset) < 1e-5)
        targetOffset = 0.0;
}

void ZoomOperation::Update(double, CameraParameters& c)
{
    if (!cameraOperations)
        return;
    const ApplicationParameters& settings = *cameraOperations->GetApplicationParameters();
    constexpr double kLargest = std::numeric_limits<double>::max();
    double p = static_cast<double>(startCursor.x - cursor.x) + static_cast<double>(cursor.y - startCursor.y);
    if (settings.invertZoom)
        p = -p;
    const double b = settings.zoomFactor;
    const double m = settings.zoomFactor2;
    const double k = std::pow(b, p);
    // Written as a negated test so that NaN is refused along with infinity; the camera then stays
    // as it was.
    if (!(k < kLargest))
        return;

    const Vector3 savedEye = c.eye;
    const Vector3 savedTarget = c.target;
    const Vector3& E0 = startCamera.eye;
    const Vector3& T0 = startCamera.target;
    const Vector3& P = startCamera.pivot;
    const Vector3 N = (T0 - E0).Normalized();
    const bool ortho = c.projection == 1;
    // The approach state of a ratio k at or below 1.
    auto approach = [&](double ratio) {
        if (ratio <= m)
            return 1.0;
        if (ratio >= 1.0)
            return 0.0;
        // With m at 0.2, a ratio of 0.6 gives 1 - 0.4 / 0.8 = 0.5.
        return 1.0 - (ratio - m) / (1.0 - m);
    };

    if (p > 0.0) {
        if (p < settings.zoomStepsDone) {
            zoomState = 0.0;
            return;
        }
        // Subtracting the dead band makes the factor 1 at its edge, so zooming out starts without
        // a jump.
        const double kOut = std::pow(b, p - settings.zoomStepsDone);
        const double g = settings.zoomTargetDistance;
        c.eye = P - (P - E0) * kOut;
        const Vector3 w = (P - E0).Normalized();
        const double e = Vector3::Dot(c.eye - E0, -w);
        // e is the distance backed away from the start. With g at 50, an e of 25 gives state -0.5,
        // and anything above 50 is held at 50 with state -1.
        if (e > g) {
            c.eye = E0 - w * g;
            zoomState = g > 0.0 ? -1.0 : 0.0;
        } else {
            zoomState = g > 0.0 ? -e / g : 0.0;
        }
        c.target = c.eye + N * Vector3::Dot(P - c.eye, N);
        if (ortho)
            c.target += N * (kOut * targetOffset);
    } else if (ortho) {
        if ((c.target - c.eye).Length() < m || k < m) {
            zoomState = 1.0;
            return;
        }
        c.eye = P - (P - E0) * k;
        c.target = c.eye + N * Vector3::Dot(P - c.eye, N) + N * (k * targetOffset);
        zoomState = approach(k);
    } else if (k >= m) {
        c.eye = P - (P - E0) * k;
        c.target = c.eye + N * Vector3::Dot(P - c.eye, N);
        zoomState = approach(k);
    } else {
        // Pushing through: pixels dragged beyond the closest point.
        const double o = std::fabs(p) - std::fabs(std::log(m) / std::log(b));
        if (!settings.zoomLimitEnabled || !(o > settings.zoomStepLimit) || !(settings.viewHeight > 0)) {
            zoomState = 1.0;
            return;
        }
        const double u = std::trunc(o - settings.zoomStepLimit) / settings.viewHeight;
        // Once u * zoomScale exceeds m the factor turns negative and the eye is beyond the pivot.
        // The target is therefore set a fixed m ahead instead of at the pivot's depth.
        c.eye = P - (P - E0) * (m - u * settings.zoomScale);
        c.target = c.eye + N * m;
        zoomState = u + 1.0;
    }

    const double distance = (c.target - c.eye).Length();
    // A collapsed, overflowing or NaN distance would leave no usable view direction, so the
    // incoming eye and target are put back.
    if (!(distance > kZeroThreshold) || !(distance < kLargest)) {
        c.eye = savedEye;
        c.target = savedTarget;
    }
    const double ratio = ShotMath::SafeRatio((c.target - c.eye).Length(), (T0 - E0).Length(), 1.0);
    c.orthoWidth = ratio * startCamera.orthoWidth;
    c.orthoHeight = ratio * startCamera.orthoHeight;
}

} // namespace Navora
