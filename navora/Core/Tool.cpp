/*
 * Keeps the input state that tools share and gives them camera, rewind, picking and label drawing
 * helpers. The mouse handlers store the cursor and press positions, which Render later reads to
 * place the cursor label. A press resets the drag state, and moves then decide whether it has
 * become a drag. The handlers never set the active or shotRunning flags; they only read
 * shotRunning for their answer.
 */
#include "Tool.h"

#include "CameraOperations.h"
#include "CameraParameters.h"
#include "DynamicIcon2D.h"
#include "Icon2D.h"
#include "ResourceIcon2D.h"
#include "RewindHistory.h"

#include <cstdlib>

namespace Navora {

namespace {

// The cursor label sits this far below the cursor.
constexpr int kCursorLabelOffset = 64;

// v mod n taken non-negative; the host lets the cursor wrap, so positions
// may lie outside the view.
int Wrap(int v, int n)
{
    // A view size of 0 would make the remainder undefined, so v passes through unwrapped.
    if (n <= 0)
        return v;
    // The remainder takes the sign of v: with n = 800, v = -5 gives r = -5 and the result 795,
    // while 805 gives 5.
    const int r = v % n;
    return r < 0 ? r + n : r;
}

} // namespace

Tool::~Tool() = default;

void Tool::ViewSize(int& width, int& height) const
{
    width = height = 0;
    if (!cameraOperations)
        return;
    const ApplicationParameters* p = cameraOperations->GetApplicationParameters();
    width = p->viewWidth;
    height = p->viewHeight;
}

int Tool::FlipY(int y) const
{
    int w, h;
    ViewSize(w, h);
    // With h = 600, row 0 becomes 599 and row 599 becomes 0, so flipping twice gives back y.
    return h - y - 1;
}

// Requires cameraOperations to be set, as does CurrentCamera; the rewind helpers test it before
// they call.
CameraParameters Tool::QueryCamera() const
{
    // The host fills only the fields a view holds; the projection state
    // comes from the library's copy.
    CameraParameters camera = cameraOperations->GetCurrentCamera();
    cameraOperations->QueryCameraParameters(camera);
    return camera;
}

CameraParameters Tool::CurrentCamera() const
{
    return cameraOperations->GetCurrentCamera();
}

void Tool::RecordRewind()
{
    if (rewindHistory && cameraOperations)
        rewindHistory->Record(CurrentCamera());
}

void Tool::CommitRewind()
{
    if (rewindHistory && cameraOperations)
        rewindHistory->CommitCamera(CurrentCamera());
}

void Tool::OfferRewind()
{
    if (rewindHistory && cameraOperations)
        rewindHistory->AcceptsCamera(CurrentCamera());
}

bool Tool::RenderIcon(Icon2D* icon)
{
    if (!renderer || !icon)
        return false;
    if (auto* dynamic = dynamic_cast<DynamicIcon2D*>(icon))
        return renderer->Render(dynamic);
    if (auto* resource = dynamic_cast<ResourceIcon2D*>(icon))
        return renderer->Render(resource);
    return false;
}

// The length of direction matters: the fallback adds it to origin unscaled, so normalising it
// would move the point off that plane.
Vector3 Tool::PickPoint(int x, int y, const CameraParameters& camera, bool* hit)
{
    int w, h;
    ViewSize(w, h);
    Vector3 origin, direction, point;
    ComputePickRay(x, y, w, h, camera, origin, direction);
    const bool found = renderer && renderer->QueryMouseRaySceneIntersection(x, y, origin, direction, point);
    if (hit)
        *hit = found;
    // Nothing under the cursor: the ray's end on the plane through the
    // target still gives the move a centre.
    return found ? point : origin + direction;
}

void Tool::Render()
{
    if (!active && labelsOnlyWhenActive)
        return;
    if ((cursorLabel || hudLabel) && cameraOperations && renderer) {
        int w, h;
        ViewSize(w, h);
        // The offset is applied after wrapping: in a view 600 high, cursorY 700 wraps to 100 and
        // centres the label at 36.
        if (cursorLabel)
            cursorLabel->SetCenter(Vector2(Wrap(cursorX, w), Wrap(cursorY, h) - kCursorLabelOffset));
        if (hudLabel)
            hudLabel->SetCenter(Vector2(w * 0.5, hudLabel->GetHeight()) + hudOffset);
        const Vector2 half(w / 2.0, h / 2.0);
        if (renderer->BeginRender(Box2(half, half), CurrentCamera(), Renderer::Overlay)) {
            if (cursorLabel)
                RenderIcon(cursorLabel);
            if (hudLabel)
                RenderIcon(hudLabel);
            // EndRender is paired only with a BeginRender that succeeded.
            renderer->EndRender();
        }
    }
    if (cursor != CursorNone && renderer)
        renderer->SetCursor(cursor);
}

bool Tool::OnMouseMove(int x, int y)
{
    cursorX = x;
    cursorY = y;
    // The comparison is strict, so with a threshold of 0 a move of one pixel starts the drag.
    // Returning within the threshold does not end it.
    if (buttonDown && !dragging && (std::abs(x - pressX) > dragThreshold || std::abs(y - pressY) > dragThreshold))
        dragging = true;
    return shotRunning;
}

bool Tool::OnMouseWheel(int x, int y, int)
{
    cursorX = x;
    cursorY = y;
    return shotRunning;
}

bool Tool::OnLeftButtonDown(int x, int y)
{
    cursorX = pressX = x;
    cursorY = pressY = y;
    buttonDown = true;
    dragging = false;
    return shotRunning;
}

bool Tool::OnLeftButtonUp(int x, int y)
{
    // The dragging flag stays set until the next press, which is why IsDragging also tests
    // buttonDown.
    buttonDown = false;
    cursorX = x;
    cursorY = y;
    return shotRunning;
}

bool Tool::OnKeyDown(int code)
{
    if (code == KeyShift)
        shiftDown = true;
    else if (code == KeyCtrl)
        ctrlDown = true;
    // Keys are reported as unhandled even while a shot runs, unlike mouse input.
    return false;
}

bool Tool::OnKeyUp(int code)
{
    if (code == KeyShift)
        shiftDown = false;
    else if (code == KeyCtrl)
        ctrlDown = false;
    return false;
}

} // namespace Navora
