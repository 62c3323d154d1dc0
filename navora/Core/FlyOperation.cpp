/*
 * Steers a walk by how far the cursor has moved from its start: sideways turns, up and down moves
 * forward and back, and two key flags add a vertical shift. Update first lets TrackWrap correct
 * wrapOffset, the whole view sizes that the cursor has wrapped through, and then measures the
 * offset beyond the dead zone. The direction tests behind GetCursor read the same wrapOffset, so
 * they rely on the last Update. Nothing moves while the view has no size.
 */
#include "FlyOperation.h"

#include "CameraOperations.h"
#include "NavoraMath.h"
#include "Quaternion.h"
#include "Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Navora {

namespace {

// One flag shared by all fly operations, so it outlives each of them; here it only chooses the
// cursor.
bool fastMode = false;

// Full rate a ramp fraction beyond the dead zone, growing linearly past it.
double Ramp(double u)
{
    if (u >= 1.0)
        return u;
    // Half a sine wave that meets both neighbours without a jump: u = 0.5 gives 0.5 and u = 1
    // would give 1.
    if (u > 0.0)
        return (std::sin((u - 0.5) * kPi) + 1.0) / 2.0;
    return 0.0;
}

} // namespace

FlyOperation::~FlyOperation() = default;

void FlyOperation::Begin(int x, int y, CameraOperations* ops)
{
    Operation::Begin(x, y, ops);
    wrapOffset = WrapOffset();
    nearStart = true;
}

int FlyOperation::DeadZone() const
{
    return cameraOperations ? cameraOperations->GetApplicationParameters()->flyDeadZone : 30;
}

bool FlyOperation::IsMovingForward() const
{
    // Screen y grows downwards, so a smaller y counts as forward.
    return cursor.y - wrapOffset.y < startCursor.y - DeadZone();
}
bool FlyOperation::IsMovingBackward() const
{
    return cursor.y - wrapOffset.y > startCursor.y + DeadZone();
}
bool FlyOperation::IsTurningRight() const
{
    return cursor.x - wrapOffset.x > startCursor.x + DeadZone();
}
bool FlyOperation::IsTurningLeft() const
{
    return cursor.x - wrapOffset.x < startCursor.x - DeadZone();
}
bool FlyOperation::IsFastMode() const
{
    return fastMode;
}
void FlyOperation::SetFastMode(bool on)
{
    fastMode = on;
}

bool FlyOperation::IsCursorNearStart() const
{
    int x = cursor.x;
    int y = cursor.y;
    if (cameraOperations) {
        const ApplicationParameters& settings = *cameraOperations->GetApplicationParameters();
        // Folded into the view (remainder with the dividend's sign, then
        // moved up by one size when below 1); a view without size folds
        // nothing.
        if (settings.viewWidth > 0) {
            // With a width of 800, x = 1605 becomes 5 and x = -10 becomes 790.
            x %= settings.viewWidth;
            if (x < 1)
                x += settings.viewWidth;
        }
        if (settings.viewHeight > 0) {
            y %= settings.viewHeight;
            if (y < 1)
                y += settings.viewHeight;
        }
    }
    const int zone = DeadZone();
    return std::abs(x - startCursor.x) < zone && std::abs(y - startCursor.y) < zone;
}

void FlyOperation::TrackWrap()
{
    if (!IsCursorNearStart()) {
        nearStart = false;
        return;
    }
    // The offset is worked out only when the cursor comes back to the start zone; between visits
    // it keeps its value.
    if (!nearStart && cameraOperations) {
        const ApplicationParameters& settings = *cameraOperations->GetApplicationParameters();
        const int zone = DeadZone();
        if (settings.viewWidth > 0) {
            const int bx = (cursor.x - startCursor.x) % settings.viewWidth;
            const int hx = bx < 0 ? -2 * zone : 2 * zone;
            // The nudge of two dead zones lets the division reach the next whole view when the
            // cursor stops just short: width 800, start 400, zone 30 and cursor 1190 give (790 +
            // 60) / 800 = 1, an offset of 800.
            wrapOffset.x = ((cursor.x + hx - startCursor.x) / settings.viewWidth) * settings.viewWidth;
        }
        if (settings.viewHeight > 0) {
            const int by = (cursor.y - startCursor.y) % settings.viewHeight;
            const int hy = by < 0 ? -2 * zone : 2 * zone;
            wrapOffset.y = ((cursor.y + hy - startCursor.y) / settings.viewHeight) * settings.viewHeight;
        }
    }
    nearStart = true;
}

void FlyOperation::Update(double dt, CameraParameters& c)
{
    if (!cameraOperations)
        return;
    ApplicationParameters& settings = *cameraOperations->GetApplicationParameters();
    double ox = 0.0, oy = 0.0, zx = 0.0, zy = 0.0;
    if (!ToViewFraction(0, 0, ox, oy))
        return; // no view size: the camera stays
    TrackWrap();
    ToViewFraction(cursor.x - wrapOffset.x - startCursor.x, cursor.y - wrapOffset.y - startCursor.y, ox, oy);
    ToViewFraction(settings.flyDeadZone, settings.flyDeadZone, zx, zy);

    const double ux = std::max(std::fabs(ox) - zx, 0.0) / settings.flyResponse;
    const double uy = std::max(std::fabs(oy) - zy, 0.0) / settings.flyResponse;
    double a = Ramp(ux) * dt;
    a = a > 0.0 ? (ox <= 0.0 ? a : -a) : 0.0;
    double b = Ramp(uy) * dt;
    b = b > 0.0 ? (oy <= 0.0 ? b : -b) : 0.0;

    const Vector3 v = c.target - c.eye;
    const double d = v.Length();
    Vector3 n = v.Normalized();
    const Vector3 F = cameraOperations->GetWorldFront();
    const Vector3 U = cameraOperations->GetWorldUp();
    const Vector3 X = Vector3::Cross(F, U);
    const Vector3 h = X * Vector3::Dot(X, n) + F * Vector3::Dot(F, n);
    // Looking straight up or down leaves no ground part, so the camera's up stands in.
    const Vector3 H = h.Length() > kZeroThreshold ? h.Normalized() : c.up;

    const double w = settings.GetWalkSpeed() * settings.moveSpeed * b;
    const bool planar = settings.flyPlanarMotion;
    Vector3 M = planar ? H : n;
    const double upDot = Vector3::Dot(U, c.up);
    const double viewDot = Vector3::Dot(U, n);
    // cos(0.65) is about 0.8: beyond it the view lies within some 37 degrees of the vertical.
    const double steep = std::cos(0.65);
    // Looking steeply up or down (counted with the camera's up) the ground
    // direction points backwards.
    if (planar && ((upDot < -kZeroThreshold && viewDot < -steep) || (upDot > kZeroThreshold && viewDot > steep)))
        M = -M;

    double t = -a * settings.flyTurnFactor;
    Vector3 axis = c.up;
    if (planar) {
        axis = U;
        if (upDot < -kZeroThreshold || (std::fabs(upDot) < kZeroThreshold && viewDot > kZeroThreshold))
            t = -t;
    }
    Quaternion q(axis, t);
    q.Normalize();
    n = q.Rotate(n).Normalized();
    c.up = q.Rotate(c.up).Normalized();

    c.eye += M * w;
    // Rebuilt from the turned direction and the old length, so the distance to the target stays
    // the same.
    c.target = c.eye + n * d;

    const Vector3 vertical = planar ? U : c.up.Normalized();
    // The keys move at the pace of the walk, or by flyMinimumStep when the cursor gives none; both
    // keys together cancel out.
    const double step = w != 0.0 ? std::fabs(w) : settings.flyMinimumStep;
    const double k = upKeyDown && !downKeyDown ? 1.0 : (downKeyDown && !upKeyDown ? -1.0 : 0.0);
    c.eye += vertical * (step * k);
    c.target += vertical * (step * k);
}

int FlyOperation::GetCursor() const
{
    if (IsCursorNearStart())
        return CursorWalk;
    const bool right = IsTurningRight();
    const bool left = IsTurningLeft();
    int id = CursorWalk;
    if (IsMovingForward())
        id = right ? 19 : left ? 20 : 15;
    else if (IsMovingBackward())
        id = right ? 21 : left ? 22 : 16;
    else
        id = right ? 17 : left ? 18 : CursorWalk;
    // Ids 15 to 22 are the fast set and the others lie 8 lower: forward and right is 19 when fast,
    // otherwise 11.
    if (!fastMode && id >= 15 && id <= 22)
        id -= 8;
    return id;
}

} // namespace Navora
