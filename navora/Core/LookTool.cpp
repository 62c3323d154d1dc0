/*
 * A drag runs a look operation from press to release, with the rewind recorded at the press,
 * offered at drawings in between and committed at the release. For that time the tool's own
 * inversion and levelling replace the shared application settings. The release puts the saved
 * values back.
 */
#include "LookTool.h"

#include "CameraOperations.h"

namespace Navora {

LookTool::LookTool()
{
    cursor = CursorLook;
}

LookTool::~LookTool() = default;

bool LookTool::OnLeftButtonDown(int x, int y)
{
    if (Tool::OnLeftButtonDown(x, y))
        return true;
    if (!cameraOperations || !renderer)
        return false;
    active = true;
    ApplicationParameters* p = cameraOperations->GetApplicationParameters();
    // Saved and replaced before BeginOperation, since the look operation reads the keep-up setting
    // as it begins.
    savedInvertLookVertical = p->lookInvert;
    p->lookInvert = invertVertical;
    savedPreserveSceneUp = p->orbitKeepUp;
    p->orbitKeepUp = levelUp;
    cameraOperations->BeginOperation(OperationLook, x, FlipY(y));
    RecordRewind();
    return true;
}

bool LookTool::OnMouseMove(int x, int y)
{
    if (Tool::OnMouseMove(x, y))
        return true;
    if (!active || !cameraOperations)
        return false;
    cameraOperations->MoveOperation(x, FlipY(y), OperationLook);
    return true;
}

bool LookTool::OnLeftButtonUp(int x, int y)
{
    if (Tool::OnLeftButtonUp(x, y))
        return true;
    if (!active || !cameraOperations)
        return false;
    active = false;
    // The operation ends while the drag's settings are still in force.
    cameraOperations->EndOperation(OperationLook);
    CommitRewind();
    ApplicationParameters* p = cameraOperations->GetApplicationParameters();
    p->lookInvert = savedInvertLookVertical;
    p->orbitKeepUp = savedPreserveSceneUp;
    return true;
}

void LookTool::Render()
{
    Tool::Render();
    if (active)
        OfferRewind();
}

} // namespace Navora
