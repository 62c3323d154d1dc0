#pragma once

#include "CameraParameters.h"
#include "OperationObserver.h"
#include "pvnavoraui_export.h"

#include <cstdint>
#include <vector>

namespace Navora {

class CameraOperations;
class DynamicIcon2D;
class Renderer;
class Storyboard;

// Records a walk for a recorded-walk shot: while it is attached to the
// camera operations, every update of a navigation operation hands it the
// camera produced and the time step, and it keeps the first camera and the
// (time step, camera) pairs. Return or Enter finish the recording into the
// edited shot, Escape drops it. The storyboard owns the one recorder and
// deletes it when recording ends; the recorder detaches itself from the
// camera operations when it is destroyed. GUI thread only.
class PVNAVORAUI_EXPORT WalkRecorder : public OperationObserver {
public:
    WalkRecorder();
    ~WalkRecorder() override;
    WalkRecorder(const WalkRecorder&) = delete;
    WalkRecorder& operator=(const WalkRecorder&) = delete;

    // Registers with cameraOperations so that operation updates arrive;
    // without this nothing would ever be recorded. Once only.
    void Attach();
    bool IsAttached() const { return attachedTo != nullptr; }

    void OnBeginOperation(int kind, const CameraParameters& camera) override;
    void OnUpdateOperation(int kind, double seconds, const CameraParameters& camera) override;
    void OnEndOperation(int kind) override;

    // The recording label over the view.
    void Draw();
    // Escape cancels (true, the key is taken); Return or Enter finish
    // (false). Both delete this recorder: nothing of it may be used after.
    bool OnKey(int key);
    // Never takes a mouse event, so the user walks while recording.
    bool OnMouseEvent() { return false; }

    CameraOperations* cameraOperations = nullptr;
    Renderer* renderer = nullptr;
    Storyboard* storyboard = nullptr;
    DynamicIcon2D* hudLabel = nullptr;
    std::int32_t viewWidth = 0;
    std::int32_t viewHeight = 0;
    CameraParameters initialCamera;
    std::vector<double> timeSteps;
    std::vector<CameraParameters> cameras;

private:
    CameraOperations* attachedTo = nullptr;
};

} // namespace Navora
