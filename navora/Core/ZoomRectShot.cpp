/*
 * Flies the eye in a straight line along an offset fixed in Begin, and resizes the orthographic
 * view to match the shrinking depth of the pivot. Update rebuilds the camera from the start camera
 * on each active tick, so rounding does not build up.
 */
#include "ZoomRectShot.h"

#include "CameraOperations.h"
#include "NavoraMath.h"
#include "ShotMath.h"

#include <algorithm>
#include <cmath>

namespace Navora {

namespace {

// sqrt(2^-23): the smallest orthographic size and target step kept.
constexpr double kSmallest = 0.00034526698300124393;

} // namespace

ZoomRectShot::~ZoomRectShot() = default;

void ZoomRectShot::Begin(CameraOperations* ops)
{
    if (!ops)
        return;
    active = true;
    zoomFactor = 1.0;
    start = ops->GetCurrentCamera();
    if ((start.target - start.eye).Length() >= kZeroThreshold) {
        forward = (start.target - start.eye).Normalized();
        const Vector3 up = start.up.Normalized();
        const Vector3 right = Vector3::Cross(forward, up).Normalized();
        translation = right * params.rightOffset + up * params.upOffset + forward * params.forwardOffset;
    }
    // A collapsed orthographic view has nothing to zoom into: end at once.
    if (start.projection == 1 && (!(start.orthoWidth > kSmallest) || !(start.orthoHeight > kSmallest))) {
        active = false;
        elapsedTime = params.duration;
    }
}

bool ZoomRectShot::Update(double dt, CameraParameters& camera)
{
    bool running = true;
    const double p = ShotMath::PlainProgress(elapsedTime, params.duration, running);
    // An inactive shot leaves the camera alone, but its time still advances.
    if (!active) {
        elapsedTime += dt;
        return running;
    }
    progress = p;
    camera = start;
    camera.eye = start.eye + translation * p;
    if (p != 1.0) {
        camera.target = camera.eye + forward;
    } else {
        // The absolute value keeps the target in front even when the eye has passed the pivot.
        Vector3 step = forward * std::fabs(Vector3::Dot(forward, start.pivot - camera.eye));
        if (step.Length() < kSmallest)
            step = forward;
        camera.target = camera.eye + step;
    }
    // A pivot level with the eye gives no ratio; the size then stays.
    const double g = ShotMath::SafeRatio(Vector3::Dot(forward, start.pivot - start.eye),
                                         Vector3::Dot(forward, start.pivot - camera.eye), 1.0);
    // With the pivot 10 deep and the eye 5 further in, g is 10 / 5 = 2 and a width of 40 becomes
    // 20. A negative g, from an eye beyond the pivot, ends at kSmallest below.
    zoomFactor = g;
    camera.orthoWidth = std::max(start.orthoWidth / g, kSmallest);
    camera.orthoHeight = std::max(start.orthoHeight / g, kSmallest);
    // std::max returns its first argument when that is NaN, so the limit above does not catch it.
    if (std::isnan(camera.orthoWidth))
        camera.orthoWidth = start.orthoWidth;
    if (std::isnan(camera.orthoHeight))
        camera.orthoHeight = start.orthoHeight;
    elapsedTime += dt;
    return running;
}

} // namespace Navora
