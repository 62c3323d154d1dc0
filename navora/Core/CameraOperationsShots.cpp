/*
 * Turns a shot's parameter record into a shot and starts it, with one entry point for each kind of
 * shot. Every method takes the same path: ShotFactory::Create builds the shot from the record, and
 * RunShot receives it and supplies the bool that goes back to the caller. No method here keeps
 * state of its own or depends on another having run first.
 */
#include "CameraOperations.h"

#include "Shot.h"
#include "ShotFactory.h"

namespace Navora {

bool CameraOperations::RunPathKeyframeShot(const PathKeyframeShotParameters& p)
{
    // Create is resolved at compile time from the type of p, so a new kind of shot needs a Create
    // that accepts its record as well as a method here.
    return RunShot(ShotFactory::Create(p));
}
bool CameraOperations::RunLookAtShot(const LookAtShotParameters& p)
{
    return RunShot(ShotFactory::Create(p));
}
bool CameraOperations::RunZoomRectShot(const ZoomRectShotParameters& p)
{
    return RunShot(ShotFactory::Create(p));
}
bool CameraOperations::RunProjectionTransitionShot(const ProjectionTransitionShotParameters& p)
{
    return RunShot(ShotFactory::Create(p));
}
bool CameraOperations::RunPanZoomShot(const PanZoomShotParameters& p)
{
    return RunShot(ShotFactory::Create(p));
}
bool CameraOperations::RunCenterShot(const CenterShotParameters& p)
{
    return RunShot(ShotFactory::Create(p));
}
bool CameraOperations::RunKeyframeShot(const KeyframeShotParameters& p)
{
    return RunShot(ShotFactory::Create(p));
}
bool CameraOperations::RunTransitionShot(const TransitionShotParameters& p)
{
    return RunShot(ShotFactory::Create(p));
}
bool CameraOperations::RunClosestViewAlignShot(const ClosestViewAlignShotParameters& p)
{
    // A false result is passed on unchanged; nothing here falls back to the plain view alignment
    // below.
    return RunShot(ShotFactory::Create(p));
}
bool CameraOperations::RunViewAlignShot(const ViewAlignShotParameters& p)
{
    return RunShot(ShotFactory::Create(p));
}
bool CameraOperations::RunLookShot(const LookShotParameters& p)
{
    return RunShot(ShotFactory::Create(p));
}
bool CameraOperations::RunSpinShot(const SpinShotParameters& p)
{
    return RunShot(ShotFactory::Create(p));
}
bool CameraOperations::RunCraneShot(const CraneShotParameters& p)
{
    return RunShot(ShotFactory::Create(p));
}
bool CameraOperations::RunOrbitShot(const OrbitShotParameters& p)
{
    return RunShot(ShotFactory::Create(p));
}
bool CameraOperations::RunZoomShot(const ZoomShotParameters& p)
{
    return RunShot(ShotFactory::Create(p));
}
bool CameraOperations::RunTrackShot(const TrackShotParameters& p)
{
    return RunShot(ShotFactory::Create(p));
}

} // namespace Navora
