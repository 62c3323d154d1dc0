/*
 * Turns a vertical drag into a change of eye height along the up vector. Begin saves the camera
 * and derives the allowed band, Update converts each cursor movement into a step, LimitStep
 * decides whether the step counts, and ApplyHeight rebuilds the camera from the saved one and the
 * running offset. Begin must therefore run before Update.
 */
#include "HeightOperation.h"

#include "CameraOperations.h"

#include <cstdlib>

namespace Navora {

HeightOperation::~HeightOperation() = default;

void HeightOperation::Begin(int x, int y, CameraOperations* ops)
{
    Operation::Begin(x, y, ops);
    heightOffset = 0.0;
    belowMinLatch = aboveMaxLatch = false;
    if (!ops)
        return;
    startCamera = ops->GetCurrentCamera();
    ops->UpdateTarget();
    const Vector3 u = GetUpVector();
    const ApplicationParameters& settings = *ops->GetApplicationParameters();
    // A target at height 10 with radius 5 gives a band of 5 to 15; an eye starting at 40 widens it
    // to 5 to 40.
    const double h0 = Vector3::Dot(u, settings.targetCenter);
    maxHeight = h0 + settings.targetRadius;
    minHeight = h0 - settings.targetRadius;
    // The band always holds the start eye.
    const double e = Vector3::Dot(u, startCamera.eye);
    if (minHeight > e)
        minHeight = e;
    if (maxHeight < e)
        maxHeight = e;
}

void HeightOperation::Update(double, CameraParameters& c)
{
    if (!cameraOperations)
        return;
    const ApplicationParameters& settings = *cameraOperations->GetApplicationParameters();
    double fx = 0.0, fy = 0.0;
    if (!ToViewFraction(0, 0, fx, fy))
        return; // no view size: the camera stays
    const int d = cursor.y - previousCursor.y;
    // Squares the distance but keeps the sign: 10 pixels count 100 and -10 count -100, so fast
    // drags gain far more than slow ones.
    const double q = static_cast<double>(d) * std::abs(d);
    double step = (q / settings.viewHeight) * (maxHeight - minHeight) * 0.01 * settings.heightSpeed;
    step = LimitStep(step, d);
    heightOffset += step;
    ApplyHeight(c);
}

// The step that first crosses a bound passes, since ApplyHeight clamps the eye. With a band of 5
// to 15, going from 6 to 3 is accepted, but a further step down from 3 is refused and sets
// belowMinLatch.
double HeightOperation::LimitStep(double x, int d)
{
    const Vector3 u = GetUpVector();
    const Vector3 p1 = startCamera.eye - u * (heightOffset + x);
    const Vector3 p0 = startCamera.eye - u * heightOffset;
    const double margin = (maxHeight - minHeight) * 0.001;
    double e = 0.0;
    if (aboveMaxLatch && d > 0) {
        aboveMaxLatch = false;
        e = maxHeight - margin;
    } else if (belowMinLatch && d < 0) {
        belowMinLatch = false;
        e = minHeight + margin;
    } else {
        e = Vector3::Dot(p1, u);
    }
    const double f = Vector3::Dot(p0, u);
    if (e < minHeight) {
        if (f >= minHeight)
            return x;
        belowMinLatch = true;
        return 0.0;
    }
    if (e > maxHeight && f > maxHeight) {
        aboveMaxLatch = true;
        return 0.0;
    }
    return x;
}

void HeightOperation::ApplyHeight(CameraParameters& c) const
{
    const Vector3 u = GetUpVector();
    Vector3 eye = startCamera.eye - u * heightOffset;
    const double h = Vector3::Dot(eye, u);
    if (h < minHeight)
        eye += u * (minHeight - h);
    if (h > maxHeight)
        eye += u * (maxHeight - h);
    c.eye = eye;
    c.target = eye + (startCamera.target - startCamera.eye);
}

double HeightOperation::GetHeightFraction() const
{
    if (!cameraOperations)
        return 0.0;
    const double h = Vector3::Dot(GetUpVector(), cameraOperations->GetCurrentCamera().eye);
    // With an empty band one of these two tests holds, so the division below does not meet a zero.
    if (h <= minHeight)
        return 0.0;
    if (h >= maxHeight)
        return 1.0;
    return (h - minHeight) / (maxHeight - minHeight);
}

} // namespace Navora
