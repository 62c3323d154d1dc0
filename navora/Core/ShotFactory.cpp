/*
 * Maps each parameter record type to its shot class: overload resolution on the record's static
 * type picks the Create body, which builds that class from the record and returns it as a
 * unique_ptr to the Shot base. The factory keeps no state and no pointer to what it makes, so the
 * caller alone owns the result. The concrete shot headers are needed here, while callers can work
 * through Shot alone.
 */
#include "ShotFactory.h"

#include "CenterShot.h"
#include "ClosestViewAlignShot.h"
#include "CraneShot.h"
#include "KeyframeShot.h"
#include "LookAtShot.h"
#include "LookShot.h"
#include "OrbitShot.h"
#include "PanZoomShot.h"
#include "PathKeyframeShot.h"
#include "ProjectionTransitionShot.h"
#include "SpinShot.h"
#include "TrackShot.h"
#include "TransitionShot.h"
#include "ViewAlignShot.h"
#include "ZoomRectShot.h"
#include "ZoomShot.h"

namespace Navora {

// The record holds its CameraPath by shared_ptr, so a copy of the record shares the path instead
// of duplicating it, and a later change to the path shows through every copy.
std::unique_ptr<Shot> ShotFactory::Create(const PathKeyframeShotParameters& p)
{
    return std::make_unique<PathKeyframeShot>(p);
}
std::unique_ptr<Shot> ShotFactory::Create(const LookAtShotParameters& p)
{
    return std::make_unique<LookAtShot>(p);
}
std::unique_ptr<Shot> ShotFactory::Create(const ZoomRectShotParameters& p)
{
    return std::make_unique<ZoomRectShot>(p);
}
std::unique_ptr<Shot> ShotFactory::Create(const ProjectionTransitionShotParameters& p)
{
    return std::make_unique<ProjectionTransitionShot>(p);
}
std::unique_ptr<Shot> ShotFactory::Create(const PanZoomShotParameters& p)
{
    return std::make_unique<PanZoomShot>(p);
}
std::unique_ptr<Shot> ShotFactory::Create(const CenterShotParameters& p)
{
    return std::make_unique<CenterShot>(p);
}
// Unlike the path record, this one holds its cameras and times by value in vectors, so a copy
// costs in proportion to the number of keys.
std::unique_ptr<Shot> ShotFactory::Create(const KeyframeShotParameters& p)
{
    return std::make_unique<KeyframeShot>(p);
}
std::unique_ptr<Shot> ShotFactory::Create(const TransitionShotParameters& p)
{
    return std::make_unique<TransitionShot>(p);
}
std::unique_ptr<Shot> ShotFactory::Create(const ClosestViewAlignShotParameters& p)
{
    return std::make_unique<ClosestViewAlignShot>(p);
}
std::unique_ptr<Shot> ShotFactory::Create(const ViewAlignShotParameters& p)
{
    return std::make_unique<ViewAlignShot>(p);
}
std::unique_ptr<Shot> ShotFactory::Create(const LookShotParameters& p)
{
    return std::make_unique<LookShot>(p);
}
std::unique_ptr<Shot> ShotFactory::Create(const SpinShotParameters& p)
{
    return std::make_unique<SpinShot>(p);
}
std::unique_ptr<Shot> ShotFactory::Create(const CraneShotParameters& p)
{
    return std::make_unique<CraneShot>(p);
}
std::unique_ptr<Shot> ShotFactory::Create(const OrbitShotParameters& p)
{
    return std::make_unique<OrbitShot>(p);
}
std::unique_ptr<Shot> ShotFactory::Create(const ZoomShotParameters& p)
{
    return std::make_unique<ZoomShot>(p);
}
std::unique_ptr<Shot> ShotFactory::Create(const TrackShotParameters& p)
{
    return std::make_unique<TrackShot>(p);
}

} // namespace Navora
