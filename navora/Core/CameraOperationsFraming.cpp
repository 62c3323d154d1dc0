// Framing: where the camera should stand to show a sphere or a box, what the
// target is, pulling the pivot back into view, levelling, and whether the
// scene has left the view. All in the camera's frame: forward d, up u (made
// perpendicular to d), side s = d x u; an offset (x, y, z) means
// eye + s*x + u*y + d*z.

#include "CameraOperations.h"

#include "Shot.h"

#include <cmath>

namespace Navora {

Vector3 CameraOperations::ProjectOntoPlane(const Vector3& v, Vector3 normal)
{
    normal.Normalize();
    return v - normal * Vector3::Dot(v, normal);
}

// Returns the first candidate whose dot product with the direction is almost zero: for (0, 0, 1)
// that is (0, 1, 0). If none qualifies the result is the zero vector. Candidates are not all of
// unit length, so PerpendicularUp normalizes what it gets.
Vector3 CameraOperations::AnyPerpendicular(const Vector3& direction)
{
    static const Vector3 candidates[] = {Vector3(0, 1, 0), Vector3(1, 0, 0), Vector3(0, 0, 1), Vector3(0, 1, 1),
                                         Vector3(1, 0, 1), Vector3(1, 1, 0), Vector3(1, 1, 1)};
    for (const Vector3& c : candidates)
        if (std::fabs(Vector3::Dot(c, direction)) < kZeroThreshold)
            return c;
    return Vector3();
}

Vector3 CameraOperations::PerpendicularUp(const Vector3& up, const Vector3& direction)
{
    Vector3 w = up;
    // An up that is already perpendicular is just normalized. Otherwise its part along the
    // direction is removed: up (0, 0, 1) with direction (0, 1, 1) leaves (0, -0.5, 0.5). An up
    // parallel to the direction leaves almost nothing, hence the fallback to another
    // perpendicular.
    if (std::fabs(Vector3::Dot(up, direction)) >= kZeroThreshold) {
        w = ProjectOntoPlane(up, direction);
        if (w.Length() < kZeroThreshold)
            w = AnyPerpendicular(direction);
    }
    w.Normalize();
    return w;
}

bool CameraOperations::IsAxisAligned(Vector3 v, double tol) const
{
    v.Normalize();
    const Vector3& a1 = parameters.up;
    const Vector3& a2 = parameters.front;
    const Vector3 a3 = Vector3::Cross(a1, a2);
    // The absolute dot products make both senses of an axis count, and they compare as cosines,
    // which relies on unit axes in parameters. A tolerance of 0.01 gives 0.99, about 8 degrees off
    // the axis; -1 gives 2, which no unit vector reaches.
    const double limit = 1.0 - tol;
    return std::fabs(Vector3::Dot(v, a1)) >= limit || std::fabs(Vector3::Dot(v, a2)) >= limit ||
           std::fabs(Vector3::Dot(v, a3)) >= limit;
}

// Finds the eye from which the sphere just touches the view's sides, keeping the direction d.
// Writes eye, target, pivot and orthographic size, but not cam.up; d comes back normalized. A
// radius not above 0 returns false with cam unchanged.
bool CameraOperations::ComputeSphereFit(const Vector3& C, double R, Vector3& d, const Vector3& u0,
                                        CameraParameters& cam)
{
    if (!(R > 0.0))
        return false;
    Vector3 u = PerpendicularUp(u0, d);
    Vector3 s = Vector3::Cross(d, u0);
    d.Normalize();
    u.Normalize();
    s.Normalize();

    const Vector3 p = C - cam.eye;
    const double ps = Vector3::Dot(p, s);
    const double pu = Vector3::Dot(p, u);
    const double pd = Vector3::Dot(p, d);

    // The frustum angles are given per side, so their mean is the half angle of the field. The
    // sphere is tangent to the sides, which calls for the sine, not the tangent: radius 1 and 30
    // degrees on both sides give a distance of 2.
    const double h = (cam.leftAngle + cam.rightAngle) / 2.0 * kDegToRad;
    const double v = (cam.topAngle + cam.bottomAngle) / 2.0 * kDegToRad;
    const double distH = std::fabs(R / std::sin(h));
    const double distV = std::fabs(R / std::sin(v));

    // Centre lines of a possibly off-centre frustum, in (side, up, forward).
    const double aH = (cam.rightAngle - cam.leftAngle) / 2.0 * kDegToRad;
    // With 20 degrees left and 40 right the centre line tilts 10 degrees to the right, about
    // (0.17, 0, 0.98). For a negative tilt the tangent makes the depth part negative, so the
    // vector is flipped to point forward again.
    Vector3 cH = std::fabs(aH) >= kZeroThreshold ? Vector3(1, 0, 1.0 / std::tan(aH)) : Vector3(0, 0, 1);
    if (aH < 0.0)
        cH = -cH;
    cH.Normalize();
    const Vector3 H = Vector3(ps, 0, pd) - cH * distH;

    const double aV = (cam.topAngle - cam.bottomAngle) / 2.0 * kDegToRad;
    Vector3 cV = std::fabs(aV) >= kZeroThreshold ? Vector3(0, 1, 1.0 / std::tan(aV)) : Vector3(0, 0, 1);
    if (aV < 0.0)
        cV = -cV;
    cV.Normalize();
    const Vector3 V = Vector3(0, pu, pd) - cV * distV;

    // Both constraints must hold: the one that needs the smaller depth wins
    // and the other slides back along its centre line to that depth.
    Vector3 offset;
    // For a centre at depth 10 with distances 4 across and 2 up, H.z is 6 and V.z is 8. Depth 6 is
    // used, so the eye stays far enough back for both directions.
    if (H.z >= V.z) {
        const Vector3 h2 = H + cH * ((V.z - H.z) / cH.z);
        offset = Vector3(h2.x, V.y, V.z);
    } else {
        const Vector3 v2 = V + cV * ((H.z - V.z) / cV.z);
        offset = Vector3(H.x, v2.y, H.z);
    }
    const Vector3 eye = cam.eye + s * offset.x + u * offset.y + d * offset.z;
    // The target lies on the view axis at the centre's distance. In an off-centre frustum that is
    // not the sphere's centre itself, because the sphere is framed around the tilted centre line.
    const Vector3 target = eye + d * (C - eye).Length();

    // The smaller orthographic size becomes the sphere's diameter.
    const double smaller = Min(cam.orthoWidth, cam.orthoHeight);
    if (smaller > 0.0) {
        // Scaling both sizes by one factor keeps the aspect: radius 2 in a 16 by 8 view gives 0.5,
        // hence 8 by 4.
        const double k = 2.0 * R / smaller;
        cam.orthoWidth *= k;
        cam.orthoHeight *= k;
    }

    const bool ortho = cam.autoProjection ? IsAxisAligned(d, axisTolerance) : cam.projection != 0;
    if (ortho) {
        // An orthographic view looks straight at the centre, without the off-centre shift. The
        // narrower half angle gives the longer distance, and that one is used.
        cam.eye = C - d * (h > v ? distV : distH);
        cam.target = C;
    } else {
        cam.eye = eye;
        cam.target = target;
    }
    cam.pivot = cam.target;
    return true;
}

// Fits the box by its eight corners, seen from the current eye in the frame of d and u. Unlike the
// sphere fit it also sets cam.up, and it hands the perpendicular up back through u0.
bool CameraOperations::ComputeBoxFit(const Vector3& C, OrientedBox B, Vector3& d, Vector3& u0, CameraParameters& cam)
{
    B.centre = C;
    B.UpdateCorners();

    d.Normalize();
    const Vector3 u = PerpendicularUp(u0, d);
    u0 = u;
    cam.up = u;
    const Vector3 s = Vector3::Cross(d, u).Normalized();

    Vector3 q[8];
    for (int i = 0; i < 8; ++i) {
        const Vector3 r = B.corners[i] - cam.eye;
        q[i] = Vector3(Vector3::Dot(r, s), Vector3::Dot(r, u), Vector3::Dot(r, d));
    }
    double x0 = q[0].x, x1 = q[0].x, y0 = q[0].y, y1 = q[0].y;
    for (const Vector3& c : q) {
        x0 = Min(x0, c.x);
        x1 = Max(x1, c.x);
        y0 = Min(y0, c.y);
        y1 = Max(y1, c.y);
    }

    const double aspect = cam.orthoWidth / cam.orthoHeight;
    // The box's tighter direction sets the size and the aspect supplies the other. A 16 by 9 view
    // around a 4 by 4 outline becomes about 7.1 by 4.
    if (aspect >= (x1 - x0) / (y1 - y0)) {
        cam.orthoHeight = y1 - y0;
        cam.orthoWidth = aspect * (y1 - y0);
    } else {
        cam.orthoWidth = x1 - x0;
        cam.orthoHeight = (x1 - x0) / aspect;
    }
    const double ox = (x0 + x1) / 2.0;
    const double oy = (y0 + y1) / 2.0;

    // Perspective: per frustum side the depth intercept of the plane through
    // each corner; the nearest one bounds the eye (the farthest for a side
    // whose angle is negative).
    const double tL = std::tan(cam.leftAngle * kDegToRad);
    const double tR = std::tan(cam.rightAngle * kDegToRad);
    const double tT = std::tan(cam.topAngle * kDegToRad);
    const double tB = std::tan(cam.bottomAngle * kDegToRad);
    auto keep = [](double current, double candidate, bool negativeSide) {
        return negativeSide ? Max(current, candidate) : Min(current, candidate);
    };
    double kL = 0, kR = 0, kT = 0, kB = 0;
    for (int i = 0; i < 8; ++i) {
        const Vector3& c = q[i];
        // The eye must lie no deeper than z = l - x / tL for the corner to stay inside the left
        // side, and the other three sides give similar limits. For corners at depth 5 with x from
        // 1 to 3 and tangents of 1, kL is 6 and kR is 2.
        const double l = c.z + c.x / tL;
        const double r = c.z - c.x / tR;
        const double t = c.z - c.y / tT;
        const double b = c.z + c.y / tB;
        if (i == 0) {
            kL = l;
            kR = r;
            kT = t;
            kB = b;
            continue;
        }
        kL = keep(kL, l, cam.leftAngle < 0.0);
        kR = keep(kR, r, cam.rightAngle < 0.0);
        kT = keep(kT, t, cam.topAngle < 0.0);
        kB = keep(kB, b, cam.bottomAngle < 0.0);
    }
    // The eye sits where the left and right limits meet: 6 and 2 from above give x = 2 and z = 4,
    // centred on the corners and one unit before them. The vertical pair is solved the same way
    // for y and z2.
    double x = (kR - kL) / (-1.0 / tL - 1.0 / tR);
    double z = kL - x / tL;
    double y = (kB - kT) / (1.0 / tT + 1.0 / tB);
    const double z2 = kT + y / tT;

    // The smaller depth satisfies both pairs. The coordinate solved for the larger depth then
    // slides along its centre line, which matters just when the two opposite angles differ.
    if (z > z2) {
        const double half = (cam.rightAngle - cam.leftAngle) / 2.0 * kDegToRad;
        if (std::fabs(half) >= kZeroThreshold)
            x += std::tan(half) * (z2 - z);
        z = z2;
    } else {
        const double half = (cam.topAngle - cam.bottomAngle) / 2.0 * kDegToRad;
        if (std::fabs(half) >= kZeroThreshold)
            y += std::tan(half) * (z - z2);
    }

    const bool ortho = cam.autoProjection ? IsAxisAligned(d, axisTolerance) : cam.projection != 0;
    // Without perspective the middle of the outline is the right place sideways, while the depth
    // still comes from the perspective solution.
    const Vector3 offset = ortho ? Vector3(ox, oy, z) : Vector3(x, y, z);
    cam.eye += s * offset.x + u * offset.y + d * offset.z;
    // The target stays on the view axis at the centre's depth, so the direction is unchanged even
    // when the eye is shifted sideways. The pivot is the box centre itself and may lie off that
    // axis.
    cam.target = cam.eye + d * Vector3::Dot(C - cam.eye, d);
    cam.pivot = C;
    return true;
}

// Works on a copy of currentCamera, so the live camera changes through the half-second transition
// shot and not at once. RunTransitionShot's result is not passed on.
bool CameraOperations::FitSphere(const Vector3& centre, double radius)
{
    CameraParameters camera = currentCamera;
    Vector3 forward = (camera.target - camera.eye).Normalized();
    const Vector3 upHint = camera.up;
    ComputeSphereFit(centre, radius, forward, upHint, camera);
    TransitionShotParameters p;
    p.destination = camera;
    p.easeFraction = 1.0;
    p.duration = 0.5;
    RunTransitionShot(p);
    return true;
}

bool CameraOperations::FitBox(const Vector3& centre, OrientedBox box)
{
    CameraParameters camera = currentCamera;
    Vector3 forward = (camera.target - camera.eye).Normalized();
    Vector3 upHint = camera.up.Normalized();
    ComputeBoxFit(centre, box, forward, upHint, camera);
    TransitionShotParameters p;
    p.destination = camera;
    p.easeFraction = 1.0;
    p.duration = 0.5;
    RunTransitionShot(p);
    return true;
}

void CameraOperations::FitScene()
{
    RecalculateGlobalBounds();
    if (parameters.boundsMode == 1)
        FitBox(parameters.sceneCenter, parameters.sceneBox);
    else
        FitSphere(parameters.sceneCenter, parameters.sceneRadius);
}

// Refreshes both target shapes, so either boundsMode can be framed afterwards. A pivot takes
// precedence; without one, useSceneFrame chooses the scene over the selection. With
// lockToSelection the target stays as it was.
void CameraOperations::UpdateTarget()
{
    if (parameters.lockToSelection)
        return;
    RecalculateSelectionBounds();
    if (!HasPivot()) {
        if (!parameters.useSceneFrame) {
            SetTargetSphere(parameters.selectionRadius, parameters.selectionCenter);
            SetTargetBox(parameters.selectionBox, parameters.selectionCenter);
        } else {
            RecalculateGlobalBounds();
            SetTargetSphere(parameters.sceneRadius, parameters.sceneCenter);
            SetTargetBox(parameters.sceneBox, parameters.sceneCenter);
        }
        return;
    }
    SetTargetSphere(parameters.lockRadius, parameters.targetCenter);
    // The two shapes share targetCenter, so this second call decides it: the centre passed for the
    // sphere above is replaced by lockCenter.
    SetTargetBox(parameters.lockBox, parameters.lockCenter);
}

void CameraOperations::FitTarget()
{
    UpdateTarget();
    if (parameters.boundsMode == 1)
        FitBox(parameters.targetCenter, parameters.targetBox);
    else
        FitSphere(parameters.targetCenter, parameters.targetRadius);
}

bool CameraOperations::RecenterPivot()
{
    CameraParameters camera = currentCamera;
    QueryCameraParameters(camera);
    Vector3 f = camera.target - camera.eye;
    const Vector3 pv = camera.pivot - camera.eye;
    Vector3 r = Vector3::Cross(camera.up, f);
    Vector3 w = Vector3::Cross(f, r);
    f.Normalize();
    r.Normalize();
    w.Normalize();
    const double px = Vector3::Dot(pv, r);
    const double py = Vector3::Dot(pv, w);
    const double pz = Vector3::Dot(pv, f);

    double hx, hy;
    if (camera.projection == 1) {
        hx = camera.orthoWidth;
        hy = camera.orthoHeight;
    } else {
        // The visible half extents grow with the pivot's depth. The sideways axis may point either
        // way, since the offsets are compared by absolute value.
        hx = Max(std::tan(camera.rightAngle * kDegToRad) * pz, std::tan(camera.leftAngle * kDegToRad) * pz);
        hy = Max(std::tan(camera.bottomAngle * kDegToRad) * pz, std::tan(camera.topAngle * kDegToRad) * pz);
    }
    if (std::fabs(px) <= hx && std::fabs(py) <= hy && pz > 0.0)
        return false;

    // Moves the pivot onto the view axis at its old depth; one 5 units behind the eye comes to lie
    // 5 units in front.
    const Vector3 P = camera.eye + f * std::fabs(pz);
    UpdateTarget();
    const Vector3 c = parameters.targetCenter;
    Vector3 target;
    // The product is negative when the target centre lies between eye and pivot in depth. On the
    // axis with the pivot at 10, a centre at 4 puts the target at 4 and one at 15 puts it at 15. A
    // centre behind the eye gives a target beyond the pivot, so the view direction does not turn
    // round.
    if (Vector3::Dot(c - camera.eye, f) * Vector3::Dot(c - P, f) >= 0.0)
        target = P + f * (c - P).Length();
    else
        target = camera.eye + f * (c - camera.eye).Length();
    camera.pivot = P;
    camera.target = target;
    ApplyCameraParameters(camera);
    QueryCameraParameters(currentCamera);
    return true;
}

bool CameraOperations::LevelCamera(double duration)
{
    CameraParameters camera = currentCamera;
    QueryCameraParameters(camera);
    const Vector3 n = parameters.up.Normalized();
    // If MakeUpright fails no shot starts and the camera stays as it is.
    if (!camera.MakeUpright(n))
        return false;
    TransitionShotParameters p;
    p.destination = camera;
    p.easeFraction = 1.0;
    p.duration = duration;
    RunTransitionShot(p);
    return true;
}

namespace {

// A plane in point-normal form with a unit (or zero) inward normal.
struct ViewPlane {
    Vector3 normal;
    Vector3 point;
};

ViewPlane MakePlane(const Vector3& point, const Vector3& normal)
{
    // A unit normal makes the dot product a distance, which can then be compared with the scene
    // radius.
    return ViewPlane{normal.Normalized(), point};
}

} // namespace

// Tests the scene's bounding sphere against five planes: one through the eye facing forward and
// four sides. There is no far plane, so distance alone does not put the scene out of view.
bool CameraOperations::IsSceneOutsideView(const CameraParameters& cam)
{
    const Vector3 b = (cam.eye - cam.target).Normalized();
    const Vector3 r = Vector3::Cross(cam.up, b).Normalized();
    const Vector3 w = Vector3::Cross(b, r).Normalized();
    RecalculateGlobalBounds();
    const Vector3 c = parameters.sceneCenter;
    const double R = parameters.sceneRadius;

    const Vector3 q0 = cam.eye - b * 0.001;
    ViewPlane planes[5];
    planes[0] = MakePlane(cam.eye, -b);
    if (cam.projection == 1) {
        planes[1] = MakePlane(q0 + w * (cam.orthoHeight / 2.0), -w);
        planes[2] = MakePlane(q0 - w * (cam.orthoHeight / 2.0), w);
        planes[3] = MakePlane(q0 - r * (cam.orthoWidth / 2.0), r);
        planes[4] = MakePlane(q0 + r * (cam.orthoWidth / 2.0), -r);
    } else {
        // The larger angle of each opposite pair is used for both sides, so an off-centre frustum
        // is tested as a wider symmetric one and the answer leans towards still in view.
        const double hv = 0.001 * Max(std::tan(cam.bottomAngle * kDegToRad), std::tan(cam.topAngle * kDegToRad));
        const double hh = 0.001 * Max(std::tan(cam.leftAngle * kDegToRad), std::tan(cam.rightAngle * kDegToRad));
        // Each side plane holds the eye and one edge of the near rectangle;
        // the cross products are ordered so the normals point inwards.
        const Vector3 top = q0 + w * hv - cam.eye;
        const Vector3 bottom = q0 - w * hv - cam.eye;
        const Vector3 left = q0 - r * hh - cam.eye;
        const Vector3 right = q0 + r * hh - cam.eye;
        planes[1] = MakePlane(cam.eye, Vector3::Cross(top, r));
        planes[2] = MakePlane(cam.eye, Vector3::Cross(r, bottom));
        planes[3] = MakePlane(cam.eye, Vector3::Cross(left, w));
        planes[4] = MakePlane(cam.eye, Vector3::Cross(w, right));
    }
    for (const ViewPlane& plane : planes) {
        const double D = Vector3::Dot(c - plane.point, plane.normal);
        // The sphere must lie wholly beyond one plane: with radius 2, a distance of -3 is outside
        // while -1 still reaches in. A sphere past a corner that touches both planes there counts
        // as in view.
        if (D < 0.0 && std::fabs(D) > R)
            return true;
    }
    return false;
}

} // namespace Navora
