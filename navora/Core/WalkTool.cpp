/*
 * Runs a walk operation on the camera from button press to release. The press asks for a
 * perspective projection, moves the cursor to the walk centre and begins the operation; moves and
 * keys then feed it, and the release ends it and commits the rewind entry. Two flags keep the
 * state: active spans the whole press, walking only a press whose projection switch succeeded.
 * Render draws the centre mark and splits long walks into several rewind entries. The base class
 * sees each input event first and can take it.
 */
#include "WalkTool.h"

#include "CameraOperations.h"
#include "FlyOperation.h"
#include "RewindHistory.h"

namespace Navora {

namespace {

constexpr TextureID kIndicatorIdle = 93;
constexpr TextureID kIndicatorWalking = 94;
// Where the walk is steered from, as shares of the view size.
constexpr double kCentreX = 0.5;
constexpr double kCentreY = 0.2;
// The indicator's opacity while the cursor is outside the dead zone.
constexpr double kFarOpacity = 0.4;

} // namespace

WalkTool::WalkTool()
{
    cursor = CursorWalk;
}

WalkTool::~WalkTool() = default;

bool WalkTool::OnLeftButtonDown(int x, int y)
{
    bool taken = Tool::OnLeftButtonDown(x, y);
    if (!taken && cameraOperations && renderer) {
        active = true;
        walking = cameraOperations->SetPerspectiveProjection();
        if (walking) {
            int w, h;
            ViewSize(w, h);
            const int cx = static_cast<int>(w * kCentreX);
            const int cy = static_cast<int>(h * kCentreY);
            // The cursor and the operation count y from opposite edges: in a view 1000 high cy is
            // 200 and the operation starts at 799. OnMouseMove flips its y too, so that later
            // positions compare with this start.
            renderer->SetCursorPosition(cx, cy);
            cameraOperations->BeginOperation(OperationWalk, cx, h - cy - 1);
            // Opens the entry that OnLeftButtonUp commits, or Render before it when an interval is
            // set.
            RecordRewind();
            if (snapshotInterval >= 1.0) {
                snapshotClock.Reset();
                snapshotClock.Start();
            }
        }
        // Taken even when walking was refused, because active is set and the release must still
        // come here to clear it.
        taken = true;
    }
    // The tool itself shows only the warning; the wheel shows the others.
    hudLabel = walking ? nullptr : walkWarningLabel;
    return taken;
}

bool WalkTool::OnMouseMove(int x, int y)
{
    if (Tool::OnMouseMove(x, y))
        return true;
    if (!active)
        return false;
    if (walking && cameraOperations)
        cameraOperations->MoveOperation(x, FlipY(y), OperationWalk);
    return true;
}

bool WalkTool::OnLeftButtonUp(int x, int y)
{
    if (Tool::OnLeftButtonUp(x, y))
        return true;
    if (!active)
        return false;
    active = false;
    if (walking && cameraOperations) {
        walking = false;
        cameraOperations->EndOperation(OperationWalk);
        CommitRewind();
    }
    walking = false;
    return true;
}

// Up and Down are reported as taken, Plus is not, although it sets the fast mode. Both edges of a
// key pass through here, so a release undoes what its press set.
bool WalkTool::Key(int code, bool down)
{
    if (!active || !cameraOperations)
        return false;
    if (code == KeyUp || code == KeyDown) {
        cameraOperations->SetOperationKey(code, down, OperationAll);
        return true;
    }
    if (code == KeyPlus) {
        if (auto* fly = dynamic_cast<FlyOperation*>(cameraOperations->GetOperation(OperationWalk)))
            fly->SetFastMode(down);
    }
    return false;
}

bool WalkTool::OnKeyDown(int code)
{
    if (Tool::OnKeyDown(code))
        return true;
    return Key(code, true);
}

bool WalkTool::OnKeyUp(int code)
{
    if (Tool::OnKeyUp(code))
        return true;
    return Key(code, false);
}

void WalkTool::Render()
{
    if (active && cameraOperations && renderer) {
        int w, h;
        ViewSize(w, h);
        auto* fly = walking ? dynamic_cast<FlyOperation*>(cameraOperations->GetOperation(OperationWalk)) : nullptr;
        // The mark covers the dead zone: a flyDeadZone of 30 gives a size of 60, and the box takes
        // half of that on each side of the centre.
        const double size = 2.0 * cameraOperations->GetApplicationParameters()->flyDeadZone;
        indicator.textureId = walking ? kIndicatorWalking : kIndicatorIdle;
        indicator.SetBox(Box2(Vector2(w * kCentreX, h * kCentreY), Vector2(size / 2.0, size / 2.0)));
        indicator.SetOpacity(fly && !fly->IsCursorNearStart() ? kFarOpacity : 1.0);
        const Vector2 half(w / 2.0, h / 2.0);
        if (renderer->BeginRender(Box2(half, half), CurrentCamera(), Renderer::Overlay)) {
            renderer->Render(&indicator);
            renderer->EndRender();
        }
        cursor = fly ? static_cast<CursorID>(fly->GetCursor()) : CursorWalk;
        if (walking && rewindHistory) {
            if (snapshotInterval < 1.0) {
                OfferRewind();
            } else {
                // A long walk leaves an entry every interval.
                if (snapshotClock.Update() >= snapshotInterval) {
                    // With an interval of 5, a 12 second walk commits near 5 and 10 seconds and a
                    // last time on release. A new entry is opened at once, so the walk goes on
                    // without a gap.
                    CommitRewind();
                    RecordRewind();
                    snapshotClock.Reset();
                }
                snapshotClock.Start();
            }
        }
    }
    Tool::Render();
}

} // namespace Navora
