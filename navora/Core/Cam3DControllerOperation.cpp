/*
 * Moves the camera by the change in device translation and rotation on each tick, in the way the
 * application's navigation mode selects. Begin clears the device values and takes the starting
 * camera from the look child, so it must run before Update. Update squares the up vector, then
 * either turns the camera about its pivot and pans and zooms it, or looks around and translates in
 * first person. The result goes back into deviceCamera, where the next tick picks it up.
 */
#include "Cam3DControllerOperation.h"

#include "CameraOperations.h"
#include "DollyOperation.h"
#include "LookOperation.h"
#include "NavoraMath.h"
#include "PanOperation.h"
#include "Quaternion.h"
#include "ShotMath.h"

#include <algorithm>
#include <cmath>

namespace Navora {

Cam3DControllerOperation::Cam3DControllerOperation()
{
    // The order must match the Child enum, because Begin and Update fetch the children by those
    // indices.
    AddChild(new LookOperation);
    AddChild(new PanOperation);
    AddChild(new DollyOperation);
    SetDeviceMode(true);
}

Cam3DControllerOperation::~Cam3DControllerOperation() = default;

void Cam3DControllerOperation::Begin(int x, int y, CameraOperations* ops)
{
    CombinedOperation::Begin(x, y, ops);
    // Current and previous values start equal, so the first difference taken from them is zero and
    // the camera does not jump.
    deviceTranslation = deviceRotation = previousDeviceTranslation = previousDeviceRotation = Vector3();
    if (auto* look = dynamic_cast<LookOperation*>(GetChild(LookChild)))
        deviceCamera = look->startCamera;
}

void Cam3DControllerOperation::Update(double seconds, CameraParameters& c)
{
    Operation* look = GetChild(LookChild);
    Operation* pan = GetChild(PanChild);
    Operation* dolly = GetChild(DollyChild);
    if (!look || !pan || !dolly || !cameraOperations)
        return;
    const ApplicationParameters& settings = *cameraOperations->GetApplicationParameters();
    c = deviceCamera;
    const Vector3 v = c.target - c.eye;
    // Removes the part of up that lies along the view. For v = (0, 0, -2) and up (0, 1, 1) the
    // result is (0, 4, 0): perpendicular, but scaled by the squared length of v, so it is not a
    // unit vector.
    c.up = Vector3::Cross(Vector3::Cross(v, c.up), v);

    switch (settings.cam3DNavigationMode) {
    case 0:
    case 3:
        RotateObject(0.0, c);
        pan->Update(seconds, c);
        // Moving the eye along the view does not change the size of a parallel projection, so its
        // width and height are scaled instead. With d = 10 and a scaled push of 1 the factor is 11
        // / 10 = 1.1.
        if (c.projection == 1) {
            const double d = (c.target - c.eye).Length();
            const double t = deviceTranslation.z - previousDeviceTranslation.z;
            const double k = ShotMath::SafeRatio(d + t * settings.dollySpeed * settings.moveSpeed, d, 1.0);
            c.orthoWidth *= k;
            c.orthoHeight *= k;
        } else {
            dolly->Update(seconds, c);
        }
        break;
    case 1:
        look->Update(seconds, c);
        Translate(0.0, c, true);
        break;
    case 2:
        look->Update(seconds, c);
        Translate(0.0, c, false);
        break;
    default: break;
    }
    deviceCamera = c;
}

// Turns the eye's offset from the pivot and the view axes together, so the pivot keeps its place
// on the screen. The eye-to-target distance d is kept as well.
void Cam3DControllerOperation::RotateObject(double, CameraParameters& c)
{
    if (!cameraOperations)
        return;
    const Vector3 r = deviceRotation - previousDeviceRotation;
    const Vector3 v = c.target - c.eye;
    const double d = v.Length();
    Vector3 n = v.Normalized();
    Vector3 rr = Vector3::Cross(v, c.up).Normalized();
    Vector3 uu = Vector3::Cross(Vector3::Cross(v, c.up), v).Normalized();
    const Vector3 P = c.pivot;
    Vector3 e = c.eye - P;
    const Vector3 omega = rr * r.x + uu * r.y + n * r.z;

    if (cameraOperations->GetApplicationParameters()->orbitKeepUpright) {
        // Only the world-up part of a twist turns the scene; it stays upright.
        const Vector3 W = cameraOperations->GetWorldUp().Normalized();
        // For a level camera this angle is just r.y, and the roll r.z drops out. The right axis
        // has to be turned by q1 before q2 tilts about it.
        const Quaternion q1(W, Vector3::Dot(W, omega));
        n = q1.Rotate(n);
        rr = q1.Rotate(rr);
        uu = q1.Rotate(uu);
        e = q1.Rotate(e);
        const Quaternion q2(rr.Normalized(), r.x);
        n = q2.Rotate(n);
        uu = q2.Rotate(uu);
        e = q2.Rotate(e);
    } else {
        // Free rotation is one turn whose angle is the length of omega: r = (0.03, 0.04, 0) turns
        // by 0.05 about the screen axis (0.6, 0.8, 0).
        const Quaternion q(omega.Normalized(), omega.Length());
        n = q.Rotate(n);
        uu = q.Rotate(uu);
        e = q.Rotate(e);
    }
    c.eye = P + e;
    c.target = c.eye + n * d;
    c.up = uu;
}

void Cam3DControllerOperation::Translate(double, CameraParameters& c, bool planar)
{
    if (!cameraOperations)
        return;
    const ApplicationParameters& settings = *cameraOperations->GetApplicationParameters();
    const Vector3 t = deviceTranslation - previousDeviceTranslation;
    const Vector3 v = c.target - c.eye;
    const double d = v.Length();
    const Vector3 n = v.Normalized();
    const Vector3 rr = Vector3::Cross(v, c.up).Normalized();
    const Vector3 uu = Vector3::Cross(rr, v).Normalized();
    Vector3 m = t * (settings.moveSpeed * 1.25);

    // Far from the scene the same push moves proportionally faster.
    double g = 0.0;
    double A = 0.0;
    // A is the distance from the box centre to its surface in the eye's direction. Half extents
    // (2, 1, 1) and an offset of (8, 0, 0) give a smallest ratio of 2 / 8 = 0.25, A = 2 and, with
    // g = 8, a fourfold speed.
    if (settings.boundsMode == 1) {
        const Vector3 C = settings.sceneBox.centre;
        const Vector3 offset = c.eye - C;
        g = offset.Length();
        if (g > kZeroThreshold) {
            const double o[3] = {offset.x, offset.y, offset.z};
            const double h[3] = {settings.sceneBox.halfExtents.x, settings.sceneBox.halfExtents.y,
                                 settings.sceneBox.halfExtents.z};
            double smallest = 1e300;
            for (int i = 0; i < 3; ++i) {
                // Stands in for a zero component, which would otherwise give 0 / 0 for a box that
                // is flat along that axis.
                const double component = o[i] == 0.0 ? kZeroThreshold : o[i];
                smallest = std::min(smallest, std::fabs(h[i] / component));
            }
            A = g * smallest;
        }
    } else {
        g = (c.eye - settings.sceneCenter).Length();
        A = settings.sceneRadius;
    }
    // Inside the bounds, or with bounds of no size, the speed stays as it is.
    if (g > kZeroThreshold && A > kZeroThreshold && A < g)
        m = m * (g / A);

    Vector3 s = rr;
    Vector3 h = uu;
    Vector3 f = n;
    if (planar) {
        const Vector3 U = cameraOperations->GetWorldUp().Normalized();
        const Vector3 F = cameraOperations->GetWorldFront().Normalized();
        const Vector3 X = Vector3::Cross(F, U).Normalized();
        h = U;
        Vector3 ground = X * Vector3::Dot(X, n) + F * Vector3::Dot(F, n);
        // Too short a projection has no usable direction. With up (0, 0, 1), tilting from (0, 1,
        // 0) to straight up leaves uu at (0, -1, 0), so -uu is still the direction faced before.
        if (ground.Length() >= kZeroThreshold) {
            if (Vector3::Dot(U, uu) < 0.0) {
                // Just past the vertical, forward is reversed to keep its former direction; tipped
                // further over, the vertical axis is flipped instead. A lookSpeed of 10 would put
                // the border at cos 100 degrees, about -0.17.
                if (Vector3::Dot(U, uu) > std::cos((settings.lookSpeed + 90.0) * kDegToRad))
                    ground = -ground;
                else
                    h = -U;
            }
        } else {
            // Looking straight up or down: forward is the screen's up.
            ground = Vector3::Dot(U, n) >= 0.0 ? -uu : uu;
        }
        f = ground.Normalized();
    }
    c.eye += s * m.x + h * m.y + f * m.z;
    // The target follows the eye at the same distance, so a translation never changes the view
    // direction.
    c.target = c.eye + n * d;
}

} // namespace Navora
