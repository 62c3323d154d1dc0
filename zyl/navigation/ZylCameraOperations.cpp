/*
 * Carries camera moves to the renderer and derives the bounds, pivot and default home camera from
 * the scene's extent. The renderer is fetched from the manager on each call, so one that appears
 * later is picked up without further setup. RecalculateGlobalBounds feeds the rest: it fills the
 * shared parameters that GetHomeCamera reads, and it resets the pivot when the box differs from
 * the last one. ApplyCameraParameters also sets the pivot, from the camera it is given.
 */
#include "ZylCameraOperations.h"

#include "BBox.h"
#include "GrafoRenderer.h"
#include "NavoraMath.h"
#include "ZylNavoraManager.h"

#include <algorithm>
#include <cmath>

namespace zyl {

namespace {

constexpr double kDefaultSceneHalfExtent = 100.0;

// The finite check follows the empty check because a box can be non-empty and still have an
// infinite or NaN side, which would spread into centre and radius.
bool IsUsable(const BBox<3, float>& box)
{
    if (box.isEmpty())
        return false;
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(box.min[i]) || !std::isfinite(box.max[i]))
            return false;
    }
    return true;
}

bool SameBox(const Navora::OrientedBox& a, const Navora::OrientedBox& b)
{
    return a.centre == b.centre && a.halfExtents == b.halfExtents;
}

} // namespace

ZylCameraOperations::ZylCameraOperations(ZylNavoraManager* theManager) : manager(theManager)
{
    // A virtual call in a constructor runs this class's version, so the bounds are filled before
    // first use, unless manager is null.
    RecalculateGlobalBounds();
}

ZylCameraOperations::~ZylCameraOperations() = default;

Navora::OrientedBox ZylCameraOperations::DefaultSceneBox()
{
    return Navora::OrientedBox(
        Navora::Vector3(0, 0, 0),
        Navora::Vector3(kDefaultSceneHalfExtent, kDefaultSceneHalfExtent, kDefaultSceneHalfExtent));
}

Navora::GrafoRenderer* ZylCameraOperations::Renderer() const
{
    return manager ? manager->renderer() : nullptr;
}

void ZylCameraOperations::ApplyCameraParameters(const Navora::CameraParameters& camera)
{
    pivot = camera.pivot;
    if (Navora::GrafoRenderer* r = Renderer())
        r->ApplyCamera(camera);
    RequestApplicationUpdate();
}

void ZylCameraOperations::QueryCameraParameters(Navora::CameraParameters& camera) const
{
    if (Navora::GrafoRenderer* r = Renderer())
        r->QueryCamera(camera);
}

void ZylCameraOperations::RequestApplicationUpdate()
{
    if (Navora::GrafoRenderer* r = Renderer())
        r->postUpdate();
}

void ZylCameraOperations::SetCurrentAsHome()
{
    QueryCameraParameters(parameters.homeCamera);
    homeSet = true;
}

const Navora::CameraParameters& ZylCameraOperations::GetHomeCamera()
{
    // Until a home is set, each call recomputes it, so it follows a changed scene.
    if (!homeSet) {
        RecalculateGlobalBounds();
        const Navora::OrientedBox& box = parameters.targetBox;
        const Navora::Vector3& c = box.centre;
        const Navora::Vector3 top = box.centre + box.halfExtents;
        // The larger horizontal side, and the angle, in float as the view's
        // own field of view is.
        const float f =
            std::max(static_cast<float>(2.0 * box.halfExtents.x), static_cast<float>(2.0 * box.halfExtents.y));
        const float halfAngle = static_cast<float>(Navora::kPi / 8.0);
        Navora::CameraParameters& home = parameters.homeCamera;
        // Half the side divided by tan(22.5 degrees), measured from the top of the box. The
        // default box has f = 200 and top.z = 100, so the eye is at about 241.4 + 100 = 341.4. The
        // home pivot is not set here; RecalculateGlobalBounds writes it.
        home.eye = Navora::Vector3(c.x, c.y, f / (2.0f * std::tan(halfAngle)) + top.z);
        home.target = c;
        home.up = Navora::Vector3(0, 1, 0);
    }
    return parameters.homeCamera;
}

void ZylCameraOperations::RecalculateSelectionBounds() {}

void ZylCameraOperations::RecalculateGlobalBounds()
{
    if (!manager)
        return;
    BBox<3, float> box;
    // An override that returns true is used as it stands, without the vertical raise below.
    if (!manager->globalBoundsOverride(box)) {
        if (Navora::GrafoRenderer* r = Renderer()) {
            r->worldExtent(box);
            if (IsUsable(box)) {
                // Heights 0 to 40 give h = 20 and become 20 to 60, which moves the centre from 20
                // to 40.
                const float h = (box.max[2] - box.min[2]) / 2.0f;
                box.min[2] += h;
                box.max[2] += h;
            }
        }
    }
    // An empty extent (no model, or nothing loaded yet) would give infinite
    // or undefined bounds that every camera move then inherits.
    Navora::OrientedBox global = DefaultSceneBox();
    if (IsUsable(box)) {
        const Navora::Vector3 c((static_cast<double>(box.min[0]) + box.max[0]) / 2.0,
                                (static_cast<double>(box.min[1]) + box.max[1]) / 2.0,
                                (static_cast<double>(box.min[2]) + box.max[2]) / 2.0);
        global = Navora::OrientedBox(c, Navora::Vector3(box.max[0] - c.x, box.max[1] - c.y, box.max[2] - c.z));
    }
    // Height does not count: half extents of 150, 100 and 250 give a radius of 150.
    const double radius = std::max(global.halfExtents.x, global.halfExtents.y);
    parameters.targetBox = global;
    parameters.sceneBox = global;
    parameters.targetCenter = global.centre;
    parameters.sceneCenter = global.centre;
    parameters.targetRadius = radius;
    parameters.sceneRadius = radius;
    parameters.sceneHalfExtent = radius;

    // The pivot follows the bounds only when they moved, so a pivot the user
    // placed survives recomputations of an unchanged scene.
    if (SameBox(global, lastGlobalBox))
        return;
    // Must follow the comparison above, or the pivot would never move.
    lastGlobalBox = global;
    // The scene box's centre and the scene centre are the same point here.
    pivot = global.centre;
    currentCamera.pivot = pivot;
    parameters.homeCamera.pivot = pivot;
}

void ZylCameraOperations::OnBeginShot(Navora::Shot*)
{
    if (Navora::GrafoRenderer* r = Renderer())
        r->suspendAnimation(true);
}

void ZylCameraOperations::OnEndShot(Navora::Shot*)
{
    if (Navora::GrafoRenderer* r = Renderer())
        r->suspendAnimation(false);
}

} // namespace zyl
