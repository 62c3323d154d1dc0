/*
 * Each update picks the candidate direction nearest to the current view, and among the first six
 * the one nearest to the current up, and moves the camera towards them by two separate weights.
 * Begin fills the candidates from the cube's frame and has to run first. Update works on the
 * camera it is handed, not on a stored start, and always returns true.
 */
#include "ClosestViewAlignShot.h"

#include "CameraOperations.h"
#include "NavoraMath.h"
#include "ShotMath.h"

#include <cmath>

namespace Navora {

ClosestViewAlignShot::~ClosestViewAlignShot() = default;

namespace {

// exp(-2 x^2), a full weight from 0.75 up and a little more below, so that
// the pull snaps at once near an axis and fades out smoothly beyond. An
// undefined argument (an alignment of 0 over a tolerance of 0) counts as
// aligned.
double Weight(double x)
{
    if (std::isnan(x))
        x = 0.0;
    const double g = std::exp(-2.0 * x * x);
    // The factor is 1 / 0.75, so the curve meets 1 without a jump: x = 0.3 gives 1, x = 1 about
    // 0.18.
    return g >= 0.75 ? 1.0 : g * 1.3333333333333333;
}

int BestIndex(const Vector3* candidates, int count, const Vector3& v)
{
    int best = 0;
    double bestDot = -1e300;
    for (int i = 0; i < count; ++i) {
        // Candidates point against the view, hence the minus; on a tie the lower index wins.
        const double d = Vector3::Dot((-candidates[i]).Normalized(), v);
        if (d > bestDot) {
            bestDot = d;
            best = i;
        }
    }
    return best;
}

} // namespace

void ClosestViewAlignShot::Begin(CameraOperations* ops)
{
    if (!ops)
        return;
    const ApplicationParameters& settings = *ops->GetApplicationParameters();
    frameFront = settings.customCubeOrientation ? settings.customFront : ops->GetWorldFront();
    frameUp = settings.customCubeOrientation ? settings.customUp : ops->GetWorldUp();
    frameFront.Normalize();
    frameUp.Normalize();
    frameSide = Vector3::Cross(frameFront, frameUp).Normalized();
    frameUp = Vector3::Cross(frameFront, frameSide).Normalized();

    ShotMath::AlignDirections(frameFront, frameUp, frameSide, candidates);
}

bool ClosestViewAlignShot::Update(double dt, CameraParameters& camera)
{
    const double m = params.tolerance;
    const Vector3 v = (camera.target - camera.eye).Normalized();
    const Vector3 a = -candidates[BestIndex(candidates, kCandidates, v)].Normalized();
    Vector3 u = camera.up;
    u.Normalize();
    const Vector3 b = -candidates[BestIndex(candidates, 6, u)].Normalized();

    const double x1 = std::fabs(1.0 - Vector3::Dot(a, v));
    const double x2 = std::fabs(1.0 - Vector3::Dot(b, u));
    double t = 0.0;
    double w = 0.0;
    if (params.smooth) {
        t = Weight(x1 / m);
        w = Weight(x2 / (4.0 * m));
    } else {
        // x1 is one minus the cosine of the angle: a tolerance of 0.1 snaps below 0.02, about 11
        // degrees off.
        t = x1 < 0.2 * m ? 1.0 : 0.0;
        w = x2 < 0.2 * m ? 1.0 : 0.0;
    }

    const Vector3 s0 = Vector3::Cross(u, v).Normalized();
    const Vector3 t0 = Vector3::Cross(s0, v).Normalized();
    const Vector3 newUp = b * w + u * (1.0 - w);
    const Vector3 s1 = Vector3::Cross(newUp, a).Normalized();
    const Vector3 t1 = Vector3::Cross(s1, a).Normalized();

    const Vector3 o = camera.target - camera.pivot;
    // The target's offset from the pivot is carried from the old side and up axes to the new ones,
    // and the eye is set back by the pivot's depth R, so at full weight the pivot keeps its place
    // in the view.
    const Vector3 T = camera.pivot + s1 * Vector3::Dot(o, s0) + t1 * Vector3::Dot(o, t0);
    const double R = Vector3::Dot(camera.pivot - camera.eye, v);
    const Vector3 candidateEye = T - a * R;

    camera.eye = candidateEye * t + camera.eye * (1.0 - t);
    const Vector3 direction = a * t + v * (1.0 - t);
    camera.target = camera.eye + direction * R;
    camera.up = newUp;
    // Skipped when the view runs along frameUp or the camera's up is square to it, as no usable
    // direction or sign is left.
    if (params.alignUp && Vector3::Cross(frameUp, a).Length() > kZeroThreshold &&
        std::fabs(Vector3::Dot(u, frameUp)) > kZeroThreshold) {
        const Vector3 view = camera.target - camera.eye;
        const Vector3 signedUp = Vector3::Dot(u, frameUp) > 0.0 ? frameUp : -frameUp;
        camera.up = Vector3::Cross(Vector3::Cross(view, signedUp), view).Normalized();
    }
    elapsedTime += dt;
    return true;
}

} // namespace Navora
