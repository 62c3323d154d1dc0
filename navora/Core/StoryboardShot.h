#pragma once

#include "CameraParameters.h"
#include "RecordedElement.h"
#include "pvnavoraui_export.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Navora {

class CameraOperations;
class CameraPath;

// One shot of a storyboard sequence: a camera and the animated move that
// starts, passes or ends there, entered through a fade or a cut; in a
// camera-path sequence, one key frame of the path. Distances in model
// units, angles in degrees, times in seconds. GUI thread only.
class PVNAVORAUI_EXPORT StoryboardShot {
public:
    // Motion types.
    enum Type : std::int32_t {
        TrackLeft = 0,
        TrackRight = 1,
        ZoomIn = 2,
        ZoomOut = 3,
        CraneUp = 4,
        CraneDown = 5,
        LookAround = 6,
        Orbit = 7,
        PanZoom = 8,
        Still = 9,
        RecordedWalk = 10,
        KeyFrame = 11,
    };
    // Transitions into the shot.
    enum Transition : std::int32_t {
        FadeFromBlack = 0,
        FadeFromWhite = 1,
        Cut = 2,
    };

    explicit StoryboardShot(const CameraParameters& camera = CameraParameters());
    ~StoryboardShot();
    StoryboardShot(const StoryboardShot&) = default;
    StoryboardShot& operator=(const StoryboardShot&) = default;

    // The motion fields that suit the type and camera; false for a type
    // outside 0..11.
    bool SetDefaultMotion();
    void AddRecordedElement(const RecordedElement& element);
    void AddRecordedElement(const CameraParameters& camera, double elapsedTime);
    void ClearRecordedElements();

    // Starts the camera move of the motion type; false when none started.
    bool Play(CameraOperations* operations);
    // Half of the fade into this shot (at most half the shot) and its grey
    // level (0 black, 1 white); 0 and 0 for a cut.
    void GetTransitionFade(float& halfTime, float& level) const;

    CameraParameters camera;
    std::int32_t targetCameraPos = 0; // 0 start, 1 half-way, 2 end of the move
    double duration = 3.0;
    double inOutDistance = 0.0;
    double leftRightAngle = 0.0;
    double leftRightDistance = 0.0;
    bool lookAtCoi = false;
    std::wstring name;
    std::int32_t type = Still;
    std::int32_t transitionType = FadeFromBlack;
    double transitionDuration = 1.0;
    double upDownDistance = 0.0;
    double upDownAngle = 0.0;
    std::vector<RecordedElement> recordedElements;
    double waitingTime = 0.0;
    double speed = -1.0;
    std::int32_t viewTransition = 0;
    std::int32_t speedControl = 0;
    std::shared_ptr<CameraPath> path;
    std::uint64_t keyIndex = 0;
};

} // namespace Navora
