#pragma once

// The parameter records of the sixteen shot classes, copied into a shot when
// the camera operations start it. Angles in degrees, times in seconds,
// distances in scene units. placement: 0 "Start here", 1 "Half-way point",
// 2 "End here" (where the key camera lies on the move).

#include "CameraParameters.h"
#include "Vector3.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Navora {

class CameraPath;

struct TrackShotParameters {
    int direction = 0; // 0..3
    int placement = 0;
    double duration = 0.0;
    double distance = 0.0;
    bool keepTarget = false;
};

struct ZoomShotParameters {
    int direction = 0; // 0 in, 1 out
    int placement = 0;
    double duration = 0.0;
    double zoomFraction = 0.0; // share of the eye-to-pivot distance
};

struct CraneShotParameters {
    int direction = 0; // 0 down and forward, 1 up and back
    int placement = 0;
    double duration = 0.0;
    double verticalDistance = 0.0;
    double sidewaysDistance = 0.0;
    double forwardRatio = 0.0; // forward distance over vertical distance
    bool keepTarget = false;
};

struct OrbitShotParameters {
    int placement = 0;
    double duration = 0.0;
    double horizontalAngle = 0.0;
    double verticalAngle = 0.0;
};

struct LookShotParameters {
    int placement = 0;
    double duration = 0.0;
    double yawAngle = 0.0;
    double pitchAngle = 0.0;
};

struct SpinShotParameters {
    int axisMode = 0; // 0 world up, 1 horizontal axis
    int placement = 0;
    double duration = 0.0;
    double angle = 0.0;
};

struct PanZoomShotParameters {
    int placement = 0;
    double duration = 0.0;
    double sidewaysDistance = 0.0;
    double verticalDistance = 0.0;
    double zoomDistance = 0.0;
};

struct TransitionShotParameters {
    CameraParameters destination;
    double easeFraction = 1.0; // share of the duration the ease runs over
    double duration = 0.0;
};

struct ViewAlignShotParameters {
    bool alongFront = false;
    bool againstFront = false;
    bool alongUp = false;
    bool againstUp = false;
    bool alongSide = false;
    bool againstSide = false;
    double duration = 0.0;
    double rollAngle = 0.0;
    double turnAngle = 0.0;
    bool fit = false;
    bool keepFrame = false;
    double customDirection[3] = {0.0, 0.0, 0.0}; // along front, up and side
    Vector3 customUp;
    Vector3 customFront;
    bool custom = false;
};

struct ClosestViewAlignShotParameters {
    bool alignUp = false;
    bool smooth = false;
    double tolerance = 0.0;
};

struct ProjectionTransitionShotParameters {
    double easeFraction = 1.0;
    double duration = 0.0;
    int projection = 0; // the requested projection
};

struct CenterShotParameters {
    Vector3 center;
    double easeFraction = 1.0;
    double duration = 0.0;
};

struct ZoomRectShotParameters {
    std::int64_t reserved = 0; // callers pass 0; not read
    double duration = 0.0;
    double rightOffset = 0.0;
    double upOffset = 0.0;
    double forwardOffset = 0.0;
};

struct LookAtShotParameters {
    int kind = 0; // not read by the shot
    double duration = 0.0;
    Vector3 point;
    Vector3 normal;
    double distance = 0.0;
};

struct KeyframeShotParameters {
    std::vector<CameraParameters> cameras;
    std::vector<double> times; // each camera's time as a fraction 0..1
    double duration = 0.0;
};

struct PathKeyframeShotParameters {
    std::shared_ptr<CameraPath> path;
    int keyIndex = 0;
};

} // namespace Navora
