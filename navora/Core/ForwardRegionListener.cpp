/*
 * Moves the camera towards a point of the model picked by the press and draws a slider that shows
 * how far the move has come. The press saves the settings, picks the point, sets the limit of the
 * move and begins the zoom operation; moves feed that operation; the release restores the settings
 * and then either commits the camera or starts a short flight. Render also notices the end of that
 * flight, so the menu returns and the history entry is committed from there. The flag hit carries
 * the outcome of the pick through these steps.
 */
#include "ForwardRegionListener.h"

#include "CameraOperations.h"
#include "DynamicIcon2D.h"
#include "Helmring.h"
#include "HelmringStrings.h"
#include "NavigationCodes.h"
#include "PivotBall.h"
#include "RegionListenerSupport.h"
#include "Renderer.h"
#include "ResourceIcon2D.h"
#include "RewindHistory.h"
#include "Shot.h"
#include "ShotParameters.h"
#include "TrackMenu.h"
#include "ZoomOperation.h"

#include <algorithm>
#include <cmath>

namespace Navora {

namespace {

// Textures "HRforward" and "HRforwardhandle".
constexpr TextureID kSlider = 98;
constexpr TextureID kHandle = 99;
constexpr double kClickSeconds = 0.5;
constexpr double kClickShare = 0.3333333333333333;
constexpr double kDegrees = 3.14159265358979323846 / 180.0;

} // namespace

ForwardRegionListener::ForwardRegionListener(TrackMenu* menu, Helmring* wheel) : RegionListener(menu), wheel(wheel) {}

ForwardRegionListener::~ForwardRegionListener() = default;

void ForwardRegionListener::OnMouseDown(int x, int y)
{
    RegionListener::OnMouseDown(x, y);
    if (menu)
        menu->SetVisible(false);
    CameraOperations* ops = RegionListenerSupport::CameraOf(menu);
    Renderer* renderer = RegionListenerSupport::RendererOf(menu);
    hit = false;
    if (!ops)
        return;
    ops->SetPerspectiveProjection();
    animating = false;
    ops->UpdateTarget();
    ApplicationParameters* settings = ops->GetApplicationParameters();
    // The copy is taken before the pick because the release writes it back even when the press hit
    // nothing. UpdateTarget runs first, so whatever it changes in the settings is part of the
    // copy; targetRadius and targetCenter are read from the copy below.
    savedParameters = *settings;
    // Narrowed until the release restores savedParameters.
    settings->zoomStepLimit = 200;
    settings->zoomStepsDone = 200;
    settings->zoomLimitEnabled = true;
    settings->invertZoom = false;

    CameraParameters camera = RegionListenerSupport::QueryCamera(ops);
    const int width = menu->GetWidth();
    const int height = menu->GetHeight();
    Vector3 origin, direction, point;
    ComputePickRay(x, y, width, height, camera, origin, direction);
    hit = renderer && renderer->QueryMouseRaySceneIntersection(x, y, origin, direction, point);
    if (!hit)
        return;

    camera.pivot = point;
    Vector3 v = camera.target - camera.eye;
    const double distance = v.Length();
    v.Normalize();
    if (camera.projection == 1) {
        // Slide along the view axis to the depth of the point, keeping the
        // distance to the target.
        camera.target = camera.eye + v * Vector3::Dot(v, point - camera.eye);
        // With the eye at depth 0, the target at 10 and the point at 4, the target moves to 4 and
        // the eye to -6, which keeps the distance of 10.
        camera.eye = camera.target - v * distance;
    }
    PivotBall* ball = wheel ? wheel->GetPivotBall() : nullptr;
    if (ball)
        ball->SetPosition(point);

    // How far the move may go: up to a surface behind the camera, else a
    // distance that frames the target sphere.
    Vector3 behind;
    if (renderer->QueryRaySceneIntersection(origin, -direction, behind) && camera.projection == 0) {
        // Measured along the view axis, not along the pick ray: -v points backwards, so a surface
        // behind the eye gives a positive length.
        settings->zoomTargetDistance = Vector3::Dot(-v, behind - camera.eye);
    } else {
        double d = 2.0 * savedParameters.targetRadius;
        if (camera.projection == 0) {
            // The distance at which the sphere's diameter fills the
            // narrowest of the four half-angles; an angle without width
            // would make it infinite and is left out.
            const double angles[4] = {camera.leftAngle, camera.rightAngle, camera.topAngle, camera.bottomAngle};
            double largest = 0.0;
            bool any = false;
            for (double a : angles) {
                const double t = std::tan(a * kDegrees);
                // Written as a negated comparison so that a NaN is skipped along with zero and
                // negative tangents. If all four angles are skipped, d stays at the sphere's
                // diameter.
                if (!(t > 0.0))
                    continue;
                largest = any ? std::max(largest, d / t) : d / t;
                any = true;
            }
            if (any)
                d = largest;
        }
        // The distance from the eye to the sphere's centre is already covered and is taken off.
        // With radius 5 the diameter is 10; half-angles of 45 and 30 degrees ask for 10 and 17.3,
        // the larger wins, and a centre 12 ahead leaves 5.3. An eye that is already farther away
        // gets 0.
        settings->zoomTargetDistance = std::max(d - Vector3::Dot(v, savedParameters.targetCenter - camera.eye), 0.0);
    }

    ops->ApplyCameraParameters(camera);
    if (ball) {
        ball->SetVisible(true);
        ball->UpdateScale(camera);
    }
    ops->BeginOperation(OperationZoom, x, RegionListenerSupport::FlipY(menu, y));
    if (RewindHistory* history = wheel ? wheel->GetRewindHistory() : nullptr)
        history->Record(ops->GetCurrentCamera());
}

void ForwardRegionListener::OnMouseMove(int x, int y)
{
    RegionListener::OnMouseMove(x, y);
    CameraOperations* ops = RegionListenerSupport::CameraOf(menu);
    if (hit && ops)
        ops->MoveOperation(x, RegionListenerSupport::FlipY(menu, y), OperationZoom);
}

void ForwardRegionListener::OnMouseUp(int x, int y)
{
    RegionListener::OnMouseUp(x, y);
    CameraOperations* ops = RegionListenerSupport::CameraOf(menu);
    if (ops)
        *ops->GetApplicationParameters() = savedParameters;
    if (menu)
        menu->SetVisible(true);
    PivotBall* ball = wheel ? wheel->GetPivotBall() : nullptr;
    if (ball)
        ball->SetVisible(false);
    if (!hit || !ops)
        return;
    ops->EndOperation(OperationZoom);
    RewindHistory* history = wheel ? wheel->GetRewindHistory() : nullptr;
    // A drag is over at this point, so its camera is committed at once; the camera of a click is
    // committed by Render when the flight has ended.
    if (dragged) {
        animating = false;
        if (history)
            history->CommitCamera(RegionListenerSupport::QueryCamera(ops));
        return;
    }
    // A click flies a third of the way to the point.
    ZoomShotParameters shot;
    shot.direction = 0;
    shot.placement = 0;
    shot.duration = kClickSeconds;
    shot.zoomFraction = kClickShare;
    ops->RunZoomShot(shot);
    animating = true;
    if (ball)
        ball->SetVisible(true);
    if (menu)
        menu->SetVisible(false);
}

double ForwardRegionListener::Progress()
{
    CameraOperations* ops = RegionListenerSupport::CameraOf(menu);
    if (!ops)
        return 0.0;
    double d = 0.0;
    if (auto* zoom = dynamic_cast<ZoomOperation*>(ops->GetOperation(OperationZoom)))
        d = zoom->GetApproach();
    // A running shot overrides the approach of the zoom operation. Its progress is halved, so a
    // flight at progress 1 leaves the handle in the middle of the slider.
    if (Shot* shot = ops->GetCurrentShot())
        d = shot->GetProgress() * 0.5;
    return d;
}

void ForwardRegionListener::Render()
{
    CameraOperations* ops = RegionListenerSupport::CameraOf(menu);
    Renderer* renderer = RegionListenerSupport::RendererOf(menu);
    if (!pressed && animating && ops) {
        // The end of the flight is found by polling. Without further calls of Render the menu
        // would stay hidden and the history entry uncommitted.
        animating = ops->IsShotRunning();
        if (!animating) {
            if (PivotBall* ball = wheel ? wheel->GetPivotBall() : nullptr)
                ball->SetVisible(false);
            if (menu)
                menu->SetVisible(true);
            if (RewindHistory* history = wheel ? wheel->GetRewindHistory() : nullptr)
                history->CommitCamera(RegionListenerSupport::QueryCamera(ops));
        }
    }
    if ((!pressed && !animating) || !renderer || !menu)
        return;
    if (!hit) {
        renderer->SetCursor(CursorInvalidArea);
        if (RegionListenerSupport::BeginOverlay(menu)) {
            if (offObjectLabel) {
                offObjectLabel->SetCenter(Vector2(menu->GetWidth() / 2.0, offObjectLabel->GetHeight()));
                RegionListenerSupport::RenderIcon(renderer, offObjectLabel);
            }
            renderer->EndRender();
        }
        return;
    }
    if (!RegionListenerSupport::BeginOverlay(menu))
        return;
    ResourceIcon2D slider(kSlider);
    slider.SetSize(128, 256);
    slider.SetCenter(Vector2(pressX, pressY - 22));
    slider.SetOpacity(0.8);
    renderer->Render(&slider);
    const double d = Progress();
    // The handle shrinks from 70 at the press to 18 at the limit, while its centre moves from 72
    // above the press point to 6 above it; at d = 0.5 it is 44 wide and 39 above. The floor of 10
    // takes effect once d passes about 1.15.
    const double side = std::max((1.0 - d) * 70.0 + d * 18.0, 10.0);
    ResourceIcon2D handle(kHandle);
    handle.SetSize(side, side);
    handle.SetCenter(Vector2(pressX, pressY - 72 + 66.0 * d));
    renderer->Render(&handle);
    renderer->EndRender();
}

void ForwardRegionListener::SetResourcesLoaded(bool load)
{
    Renderer* renderer = RegionListenerSupport::RendererOf(menu);
    if (!renderer)
        return;
    renderer->ReferenceTexture(kSlider, load);
    renderer->ReferenceTexture(kHandle, load);
    if (load)
        offObjectLabel = renderer->AcquireLabel(StrHudOnObject);
    else if (offObjectLabel)
        offObjectLabel = renderer->ReleaseLabel(StrHudOnObject);
}

} // namespace Navora
