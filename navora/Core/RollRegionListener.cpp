/*
 * Runs the roll operation from press to release and draws a dial with a needle over the pivot
 * meanwhile. The press hides the menu, shows the pivot ball and records the view in the rewind
 * history; moves feed the operation; the release ends it, undoes the display changes and commits
 * the resulting view. Render reads the start up vector from the running operation, so the needle
 * needs no state of its own here.
 */
#include "RollRegionListener.h"

#include "CameraOperations.h"
#include "Helmring.h"
#include "NavigationCodes.h"
#include "PivotBall.h"
#include "RegionListenerSupport.h"
#include "Renderer.h"
#include "ResourceIcon2D.h"
#include "RewindHistory.h"
#include "RollOperation.h"
#include "TrackMenu.h"

#include <algorithm>
#include <cmath>

namespace Navora {

namespace {

// Texture "HRrollTicks".
constexpr TextureID kDial = 101;
constexpr double kRollDegrees = 3.14159265358979323846 / 180.0;
// The needle runs between these distances from the dial's centre.
constexpr double kNeedleInner = 39.5;
constexpr double kNeedleOuter = 45.5;
constexpr double kNeedleHalfWidth = 1.5;

} // namespace

RollRegionListener::~RollRegionListener() = default;

void RollRegionListener::OnMouseDown(int x, int y)
{
    RegionListener::OnMouseDown(x, y);
    if (menu)
        menu->SetVisible(false);
    CameraOperations* ops = RegionListenerSupport::CameraOf(menu);
    if (!ops)
        return;
    if (PivotBall* ball = wheel ? wheel->GetPivotBall() : nullptr)
        ball->SetVisible(true);
    // The operation gets y flipped, and OnMouseMove flips it the same way; the start and current
    // cursor must share one direction of y.
    ops->BeginOperation(OperationRoll, x, RegionListenerSupport::FlipY(menu, y));
    if (RewindHistory* history = wheel ? wheel->GetRewindHistory() : nullptr)
        history->Record(ops->GetCurrentCamera());
}

void RollRegionListener::OnMouseMove(int x, int y)
{
    RegionListener::OnMouseMove(x, y);
    if (CameraOperations* ops = RegionListenerSupport::CameraOf(menu))
        ops->MoveOperation(x, RegionListenerSupport::FlipY(menu, y), OperationRoll);
}

void RollRegionListener::OnMouseUp(int x, int y)
{
    RegionListener::OnMouseUp(x, y);
    if (menu)
        menu->SetVisible(true);
    CameraOperations* ops = RegionListenerSupport::CameraOf(menu);
    if (!ops)
        return;
    // Ended before the camera is queried below, so the history commits the view the roll finished
    // with.
    ops->EndOperation(OperationRoll);
    if (PivotBall* ball = wheel ? wheel->GetPivotBall() : nullptr)
        ball->SetVisible(false);
    if (RewindHistory* history = wheel ? wheel->GetRewindHistory() : nullptr)
        history->CommitCamera(RegionListenerSupport::QueryCamera(ops));
}

void RollRegionListener::Render()
{
    Renderer* renderer = RegionListenerSupport::RendererOf(menu);
    CameraOperations* ops = RegionListenerSupport::CameraOf(menu);
    if (!pressed || !renderer || !ops)
        return;
    // On failure nothing was begun, so EndRender is skipped too.
    if (!RegionListenerSupport::BeginOverlay(menu))
        return;
    auto* roll = dynamic_cast<RollOperation*>(ops->GetOperation(OperationRoll));
    if (roll) {
        const CameraParameters& camera = ops->GetCurrentCamera();
        Vector3 forward = camera.target - camera.eye;
        forward.Normalize();
        // The camera's up need not be square to the view direction. The double cross product keeps
        // only its part in the view plane, giving three perpendicular unit axes with right.
        Vector3 up = Vector3::Cross(Vector3::Cross(forward, camera.up), forward);
        up.Normalize();
        const Vector3 right = Vector3::Cross(forward, up);
        const Vector3 offset = camera.pivot - camera.eye;
        const double depth = Vector3::Dot(offset, forward);
        double halfW, halfH;
        // Half the view's size at the pivot: fixed in a parallel projection, growing with depth
        // otherwise. At depth 10 and 45 degrees on both sides, halfW is 10.
        if (camera.projection == 1) {
            halfW = camera.orthoWidth / 2.0;
            halfH = camera.orthoHeight / 2.0;
        } else {
            halfW =
                depth * std::max(std::tan(camera.leftAngle * kRollDegrees), std::tan(camera.rightAngle * kRollDegrees));
            halfH =
                depth * std::max(std::tan(camera.topAngle * kRollDegrees), std::tan(camera.bottomAngle * kRollDegrees));
        }
        const double width = menu->GetWidth();
        const double height = menu->GetHeight();
        const double r = Vector3::Dot(offset, right);
        const double u = Vector3::Dot(offset, up);
        // Maps the pivot's offset to pixels: with halfW 10, r = 5 and a width of 800, k is (0.5 +
        // 0.25) * 800 = 600. A half size of zero, as with the pivot at the eye's depth in
        // perspective, falls back to the middle of the view.
        const int k = halfW != 0.0 ? static_cast<int>((0.5 + 0.5 * r / halfW) * width) : static_cast<int>(width / 2);
        const int l = halfH != 0.0 ? static_cast<int>((0.5 + 0.5 * u / halfH) * height) : static_cast<int>(height / 2);

        ResourceIcon2D dial(kDial);
        dial.SetSize(128, 128);
        dial.SetCenter(Vector2(k, l));
        renderer->Render(&dial);

        // Where up was when the roll began, in the plane of the view.
        const Vector3 startUp = roll->GetStartUp();
        // Measured against the current axes, so the needle starts at (0, 1), straight up, and
        // swings away from it as the camera rolls.
        Vector2 dir(Vector3::Dot(startUp, right), Vector3::Dot(startUp, up));
        const double length = std::sqrt(dir.x * dir.x + dir.y * dir.y);
        // A start up along the view direction has no part in the plane, hence no direction to draw
        // and nothing to divide by.
        if (length > 0.0) {
            dir = Vector2(dir.x / length, dir.y / length);
            const Vector2 across(-dir.y, dir.x);
            const Vector2 centre(k, l);
            const Vector2 inner = centre + dir * kNeedleInner;
            const Vector2 outer = centre + dir * kNeedleOuter;
            // The corners go round the edge in order, so the outline does not cross itself. For a
            // needle pointing up they span 3 pixels across and 6 along, from 39.5 to 45.5 above
            // the centre.
            const Vector2 corners[4] = {inner - across * kNeedleHalfWidth, outer - across * kNeedleHalfWidth,
                                        outer + across * kNeedleHalfWidth, inner + across * kNeedleHalfWidth};
            float positions[12];
            for (int i = 0; i < 4; ++i) {
                positions[3 * i] = static_cast<float>(corners[i].x);
                positions[3 * i + 1] = static_cast<float>(corners[i].y);
                positions[3 * i + 2] = 0.0f;
            }
            Renderer::MaterialParams needle;
            needle.red = needle.green = needle.blue = 0.0f;
            needle.opacity = 0.75f;
            needle.texture = kTextureNone;
            needle.drawMode = Renderer::Icon;
            needle.lineWidth = 4.0f;
            renderer->RenderGeometry(4, positions, nullptr, &needle);
        }
    }
    // Reached without a roll operation as well, since the overlay is already begun by then.
    renderer->EndRender();
}

void RollRegionListener::SetResourcesLoaded(bool load)
{
    if (Renderer* renderer = RegionListenerSupport::RendererOf(menu))
        renderer->ReferenceTexture(kDial, load);
}

} // namespace Navora
