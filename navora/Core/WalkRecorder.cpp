/*
 * Collects the cameras reported during camera operations, each with its time step, and hands the
 * end of a recording to the storyboard. Attach() needs cameraOperations to be set and comes before
 * any sample can arrive; the destructor undoes it. A small label is drawn over the view meanwhile.
 */
#include "WalkRecorder.h"

#include "Box2.h"
#include "CameraOperations.h"
#include "DynamicIcon2D.h"
#include "Renderer.h"
#include "Storyboard.h"

namespace Navora {

namespace {
constexpr int kKeyReturn = 13;
constexpr int kKeyEscape = 8;
} // namespace

WalkRecorder::WalkRecorder() = default;

WalkRecorder::~WalkRecorder()
{
    if (attachedTo)
        attachedTo->RemoveOperationObserver(this);
}

void WalkRecorder::Attach()
{
    // A second call does nothing, so the observer is registered once. attachedTo keeps the object
    // it was registered with, and the destructor unregisters from that one even if
    // cameraOperations has changed since.
    if (attachedTo || !cameraOperations)
        return;
    cameraOperations->AddOperationObserver(this);
    attachedTo = cameraOperations;
}

void WalkRecorder::OnBeginOperation(int, const CameraParameters&) {}

void WalkRecorder::OnUpdateOperation(int, double seconds, const CameraParameters& camera)
{
    // Standing still adds nothing, so its time does not lengthen the walk.
    if (!cameras.empty() && CameraParameters::IsNearlyEqual(camera, cameras.back()))
        return;
    // Has to run before the push below, which ends the empty state. The lists grow together, so
    // timeSteps[i] belongs to cameras[i].
    if (cameras.empty())
        initialCamera = camera;
    timeSteps.push_back(seconds);
    cameras.push_back(camera);
    cameras.back().autoProjection = false;
}

void WalkRecorder::OnEndOperation(int)
{
    if (renderer)
        renderer->SetCursor(CursorArrow);
}

void WalkRecorder::Draw()
{
    if (!cameraOperations || !renderer)
        return;
    const double w = viewWidth;
    const double h = viewHeight;
    const Box2 view(Vector2(w / 2.0, h / 2.0), Vector2(w / 2.0, h / 2.0));
    if (!renderer->BeginRender(view, cameraOperations->GetCurrentCamera(), Renderer::Overlay))
        return;
    if (hudLabel) {
        hudLabel->SetCenter(Vector2(w / 2.0, hudLabel->GetHeight()));
        renderer->Render(hudLabel);
    }
    renderer->EndRender();
}

bool WalkRecorder::OnKey(int key)
{
    if (key == kKeyEscape) {
        if (renderer)
            renderer->SetCursor(CursorArrow);
        Storyboard* board = storyboard;
        if (board)
            board->CancelRecording();
        return true;
    }
    if (key == kKeyReturn) {
        if (storyboard)
            storyboard->FinishRecording(this);
        return false;
    }
    return false;
}

} // namespace Navora
