/*
 * Runs a pan as one press, drag and release. The base tool sees each event first and can consume
 * it. The press swaps the picked point in as the camera's pivot, and the release puts the stored
 * one back.
 */
#include "PanTool.h"

#include "CameraOperations.h"

namespace Navora {

PanTool::PanTool()
{
    cursor = CursorPan;
}

PanTool::~PanTool() = default;

bool PanTool::OnLeftButtonDown(int x, int y)
{
    if (Tool::OnLeftButtonDown(x, y))
        return true;
    if (!cameraOperations || !renderer)
        return false;
    active = true;
    CameraParameters camera = QueryCamera();
    savedPivot = camera.pivot;
    camera.pivot = PickPoint(x, y, camera);
    // Applied before BeginOperation, so that the pan starts with the picked point as its pivot.
    cameraOperations->ApplyCameraParameters(camera);
    cameraOperations->BeginOperation(OperationPan, x, FlipY(y));
    RecordRewind();
    return true;
}

bool PanTool::OnMouseMove(int x, int y)
{
    if (Tool::OnMouseMove(x, y))
        return true;
    if (!active || !cameraOperations)
        return false;
    cameraOperations->MoveOperation(x, FlipY(y), OperationPan);
    return true;
}

bool PanTool::OnLeftButtonUp(int x, int y)
{
    if (Tool::OnLeftButtonUp(x, y))
        return true;
    if (!active || !cameraOperations)
        return false;
    active = false;
    cameraOperations->EndOperation(OperationPan);
    // Queried again after the operation has ended, so that only the pivot is put back and the
    // panned view stays.
    CameraParameters camera = QueryCamera();
    camera.pivot = savedPivot;
    cameraOperations->ApplyCameraParameters(camera);
    CommitRewind();
    return true;
}

void PanTool::Render()
{
    Tool::Render();
    if (active)
        OfferRewind();
}

} // namespace Navora
