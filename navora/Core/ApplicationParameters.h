#pragma once

#include "CameraParameters.h"
#include "OrientedBox.h"
#include "Tween.h"
#include "Vector3.h"
#include "pvnavoraui_export.h"

#include <cstdint>

namespace Navora {

// The navigation settings of one view: speeds and factors of the
// interactive operations, the scene frame, the bounds that camera moves aim
// at, the home camera, the orbit constraints, the view size and the walk
// speed ramp. One lives inside CameraOperations; everything else reads it
// from there. A value type: copies duplicate every member, the ramp included.
//
// Some members are known to the camera-move code by other names:
//   flyTurnFactor = turnSpeed, flyResponse = flyRampFraction,
//   flyMinimumStep = flyVerticalStep, cam3DNavigationMode = deviceNavigationMode,
//   lookSpeed = lookFlipAngle (degrees), lookFactor = lookSpeed (radians per
//   view extent), orbitSpeed = rotateSpeed, zoomFactor = zoomBase,
//   zoomFactor2 = zoomMinRatio, zoomLimitEnabled = zoomPushThrough,
//   zoomScale = pushThroughSpeed, zoomTargetDistance = zoomMaxDistance,
//   zoomStepsDone = zoomOutDeadBand, zoomStepLimit = pushThroughDeadBand,
//   lookInvert = invertLookVertical, lookAtFlag = the look-at clamp flag,
//   moveSpeed = speedFactor, up/front = the first world pair,
//   altUp/altFront = the second pair, useSceneFrame = the scene reference
//   flag, lockRadius/lockBox/lockCenter = the pivot bounds,
//   lockToSelection = the lock-the-target option, orbitKeepUpright =
//   uprightOrbit, orbitKeepUp = preserveSceneUp, orbitFlag3/4 =
//   lockOrbitYaw/Pitch, orbitAroundSaved = useOrbitAxes, orbitSnap =
//   orbitSnapping, orbitSavedUp/Front = orbitUpAxis/FrontAxis, orbitAccel =
//   snapRelease then the yaw snapZone, snapOuterFactor, snapInnerFactor,
//   snapInnerPortion.
class PVNAVORAUI_EXPORT ApplicationParameters {
public:
    ApplicationParameters();
    virtual ~ApplicationParameters();
    ApplicationParameters(const ApplicationParameters&) = default;
    ApplicationParameters& operator=(const ApplicationParameters&) = default;

    // The walk speed ramp's current value (evaluating it advances it).
    double GetWalkSpeed();
    // Rests the ramp at v.
    void SetWalkSpeed(double v);

    double flyTurnFactor = 1.0;
    std::int32_t flyDeadZone = 30;
    double flyResponse = 0.25;
    bool flyPlanarMotion = true;
    double flyMinimumStep = 0.01;
    std::int32_t cam3DNavigationMode = 0; // 0 object, 1 walk, 2 fly, 3 2D
    double lookSpeed = 10.0;
    double lookFactor = 2.0;
    double orbitSpeed = 5.0;
    double dollySpeed = 4.0;
    double heightSpeed = 2.0;
    double slideSpeed = 1.0;
    double zoomFactor = 1.015;
    double zoomFactor2 = 0.05;
    bool zoomLimitEnabled = true;
    double zoomScale = 1.0;
    double zoomTargetDistance; // largest double
    std::int32_t zoomStepsDone = 0;
    std::int32_t zoomStepLimit = 50;
    bool invertZoom = false;
    bool lookInvert = false;
    bool lookAtFlag = false;
    Vector3 up{0, 1, 0};
    Vector3 front{1, 0, 0};
    double moveSpeed = 1.0;
    double targetRadius = 1.0;
    OrientedBox targetBox;
    Vector3 targetCenter;
    std::int32_t boundsMode = 0; // 0 frame spheres, 1 frame boxes
    double sceneRadius = 1.0;
    Vector3 sceneCenter;
    OrientedBox sceneBox;
    double selectionRadius = 0.0; // 0: no selection
    OrientedBox selectionBox;
    Vector3 selectionCenter;
    double lockRadius = 0.0;
    OrientedBox lockBox;
    Vector3 lockCenter;
    Vector3 altUp{0, 1, 0};
    Vector3 altFront{1, 0, 0};
    bool useSceneFrame = true;
    CameraParameters homeCamera;
    bool orbitKeepUpright = true;
    bool orbitKeepUp = true;
    bool orbitFlag3 = false;
    bool orbitFlag4 = false;
    bool orbitAroundSaved = false;
    bool orbitSnap = false;
    Vector3 orbitSavedUp{0, 1, 0};
    Vector3 orbitSavedFront{1, 0, 0};
    double orbitAccel[5] = {0.045, 0.2617993877991494, 1.5, 2.0, 0.5};
    bool lockToSelection = false;
    bool allowParallelNavigation = true;
    bool toolSelectionSensitivity = true;
    bool animateProjectionChange = false;
    std::int32_t viewWidth = 1024;
    std::int32_t viewHeight = 768;
    bool cursorOverWidget = false;
    Tween walkSpeed;

    // Settings of the camera moves that the widgets never read.
    double panSpeed = 1.0;
    // The pitch counterpart of the yaw snapping in orbitAccel[1..4].
    double orbitPitchAccel[4] = {0.2617993877991494, 1.5, 2.0, 0.5};
    double sceneHalfExtent = 0.0; // larger horizontal half-extent of the scene
    bool allowProjectionChange = true;
    bool setPivotMovesCamera = true; // SetPivot also moves the camera's pivot
    bool smoothProjectionChange = false;
    bool customCubeOrientation = false;
    Vector3 customFront{1, 0, 0};
    Vector3 customUp{0, 1, 0};
    std::int32_t fitMode = 0; // 1: fit to the oriented box
    bool interacting = false; // a drag-type navigation runs
    bool autoPerspectiveFor3DMouse = true;
    bool centerPivotOnSelection = true;
};

} // namespace Navora
