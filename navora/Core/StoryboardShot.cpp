/*
 * Turns a shot's type and camera into a running camera move. SetDefaultMotion derives the motion
 * fields from the camera; Play copies them into the parameter block of the matching move and hands
 * it to CameraOperations. Both switch on the same type value, so a field must mean the same in the
 * two places: inOutDistance is a length for zooms and cranes but a fraction of the viewing
 * distance for PanZoom. Recorded elements feed just the RecordedWalk move, and the fade is worked
 * out apart from the move.
 */
#include "StoryboardShot.h"

#include "CameraOperations.h"
#include "CameraPath.h"
#include "NavoraMath.h"
#include "ShotParameters.h"

#include <cmath>

namespace Navora {

StoryboardShot::StoryboardShot(const CameraParameters& camera_) : camera(camera_) {}

StoryboardShot::~StoryboardShot() = default;

// Writes just the fields that the type uses; the others, duration among them, keep what they held
// before.
bool StoryboardShot::SetDefaultMotion()
{
    const double viewDistance = (camera.eye - camera.target).Length();
    switch (type) {
    case TrackLeft:
    case TrackRight:
        targetCameraPos = 1;
        leftRightDistance = std::ceil(camera.orthoWidth);
        lookAtCoi = false;
        return true;
    case ZoomIn:
    case ZoomOut:
        // Zooming in ends at the shot's camera, zooming out starts there.
        targetCameraPos = type == ZoomIn ? 2 : 0;
        // At a viewing distance of 10 this gives ceil(7.5) = 8, which Play turns into the fraction
        // 8 / 10 = 0.8.
        inOutDistance = std::ceil(0.75 * viewDistance);
        return true;
    case CraneUp:
    case CraneDown:
        targetCameraPos = type == CraneUp ? 0 : 2;
        upDownDistance = std::ceil(camera.orthoHeight);
        leftRightDistance = 0.0;
        lookAtCoi = true;
        // Relies on upDownDistance set above: an orthoHeight of 7.2 gives a rise of 8 and a
        // forward distance of 4, so the ratio in Play is 0.5.
        inOutDistance = 0.5 * upDownDistance;
        return true;
    case LookAround:
    case Orbit:
        leftRightAngle = 45.0;
        upDownAngle = 0.0;
        targetCameraPos = 0;
        return true;
    case PanZoom:
        // A fraction, not a length: Play multiplies it by the viewing distance, so a distance of
        // 10 gives a zoom of 5.
        inOutDistance = 0.5;
        targetCameraPos = 0;
        leftRightDistance = 0.0;
        upDownDistance = 0.0;
        return true;
    case Still: return true;
    case RecordedWalk: targetCameraPos = 0; return true;
    case KeyFrame:
        speedControl = 0;
        waitingTime = 0.0;
        viewTransition = 0;
        return true;
    // The type is stored as a plain integer, so a value outside the enumeration can get here.
    default: return false;
    }
}

// Elements belong in time order, since Play divides each time by that of the last one.
void StoryboardShot::AddRecordedElement(const RecordedElement& element)
{
    recordedElements.push_back(element);
}

void StoryboardShot::AddRecordedElement(const CameraParameters& elementCamera, double elapsedTime)
{
    recordedElements.push_back(RecordedElement{elementCamera, elapsedTime});
}

void StoryboardShot::ClearRecordedElements()
{
    recordedElements.clear();
}

bool StoryboardShot::Play(CameraOperations* operations)
{
    if (!operations)
        return false;
    switch (type) {
    case TrackLeft:
    case TrackRight: {
        TrackShotParameters p;
        p.direction = type == TrackLeft ? 1 : 0;
        p.placement = targetCameraPos;
        p.duration = duration;
        p.distance = leftRightDistance;
        p.keepTarget = lookAtCoi;
        return operations->RunTrackShot(p);
    }
    case ZoomIn:
    case ZoomOut: {
        // This changes the shot itself: the pivot stays on the target after the call.
        camera.pivot = camera.target;
        const double d = (camera.pivot - camera.eye).Length();
        ZoomShotParameters p;
        p.direction = type == ZoomOut ? 1 : 0;
        p.placement = targetCameraPos;
        p.duration = duration;
        // With the eye on the target there is no length to divide by, so the fraction becomes 0.
        p.zoomFraction = d < kZeroThreshold ? 0.0 : inOutDistance / d;
        return operations->RunZoomShot(p);
    }
    case CraneUp:
    case CraneDown: {
        CraneShotParameters p;
        p.direction = type == CraneUp ? 1 : 0;
        p.placement = targetCameraPos;
        p.duration = duration;
        p.verticalDistance = upDownDistance;
        p.sidewaysDistance = leftRightDistance;
        p.forwardRatio = upDownDistance < kZeroThreshold ? 1.0 : inOutDistance / upDownDistance;
        p.keepTarget = lookAtCoi;
        return operations->RunCraneShot(p);
    }
    case LookAround: {
        LookShotParameters p;
        p.placement = targetCameraPos;
        p.duration = duration;
        // Both angles are negated here, while Orbit passes the same fields with their signs
        // unchanged.
        p.yawAngle = -leftRightAngle;
        p.pitchAngle = -upDownAngle;
        return operations->RunLookShot(p);
    }
    case Orbit: {
        OrbitShotParameters p;
        p.placement = targetCameraPos;
        p.duration = duration;
        p.horizontalAngle = leftRightAngle;
        p.verticalAngle = upDownAngle;
        return operations->RunOrbitShot(p);
    }
    case PanZoom: {
        PanZoomShotParameters p;
        p.placement = targetCameraPos;
        p.duration = duration;
        p.sidewaysDistance = leftRightDistance;
        p.verticalDistance = upDownDistance;
        p.zoomDistance = (camera.target - camera.eye).Length() * inOutDistance;
        return operations->RunPanZoomShot(p);
    }
    case RecordedWalk:
        // A walk without elements falls through to Still and just moves to the shot's camera.
        if (!recordedElements.empty()) {
            KeyframeShotParameters p;
            p.duration = duration;
            const double last = recordedElements.back().elapsedTime;
            const std::size_t n = recordedElements.size();
            for (std::size_t i = 0; i < n; ++i) {
                p.cameras.push_back(recordedElements[i].camera);
                // A walk whose time steps were all 0 has no time to divide
                // by: its cameras are spread evenly over the move instead of
                // handing the move fractions that are not numbers.
                double fraction;
                // Times of 0, 2 and 8 become 0, 0.25 and 1. An infinite last time also takes the
                // even spread, where five cameras get 0, 0.25, 0.5, 0.75 and 1, and a single one
                // gets 1.
                if (last > 0.0 && std::isfinite(last))
                    fraction = recordedElements[i].elapsedTime / last;
                else
                    fraction = n > 1 ? static_cast<double>(i) / static_cast<double>(n - 1) : 1.0;
                p.times.push_back(fraction);
            }
            return operations->RunKeyframeShot(p);
        }
        [[fallthrough]];
    case Still: {
        TransitionShotParameters p;
        p.destination = camera;
        p.easeFraction = 1.0;
        p.duration = duration;
        return operations->RunTransitionShot(p);
    }
    case KeyFrame: {
        if (!path)
            return false;
        PathKeyframeShotParameters p;
        p.path = path;
        p.keyIndex = static_cast<int>(keyIndex);
        return operations->RunPathKeyframeShot(p);
    }
    default: return false;
    }
}

void StoryboardShot::GetTransitionFade(float& halfTime, float& level) const
{
    halfTime = 0.0f;
    level = 0.0f;
    if (transitionType == FadeFromBlack) {
        halfTime = static_cast<float>(transitionDuration);
    } else if (transitionType == FadeFromWhite) {
        halfTime = static_cast<float>(transitionDuration);
        level = 1.0f;
    }
    // Up to the last line halfTime holds the whole fade, which is what gets limited to the shot: a
    // fade of 1 in a shot of 0.6 is cut to 0.6 and returns 0.3.
    if (duration < halfTime)
        halfTime = static_cast<float>(duration);
    halfTime *= 0.5f;
}

} // namespace Navora
