#include "ShotFactory.h"

namespace Navora {

// The shot classes join the library with their own sources; each one's
// Create then returns it. Until then the record gives no shot.
std::unique_ptr<Shot> ShotFactory::Create(const PathKeyframeShotParameters&) { return nullptr; }
std::unique_ptr<Shot> ShotFactory::Create(const LookAtShotParameters&) { return nullptr; }
std::unique_ptr<Shot> ShotFactory::Create(const ZoomRectShotParameters&) { return nullptr; }
std::unique_ptr<Shot> ShotFactory::Create(const ProjectionTransitionShotParameters&) { return nullptr; }
std::unique_ptr<Shot> ShotFactory::Create(const PanZoomShotParameters&) { return nullptr; }
std::unique_ptr<Shot> ShotFactory::Create(const CenterShotParameters&) { return nullptr; }
std::unique_ptr<Shot> ShotFactory::Create(const KeyframeShotParameters&) { return nullptr; }
std::unique_ptr<Shot> ShotFactory::Create(const TransitionShotParameters&) { return nullptr; }
std::unique_ptr<Shot> ShotFactory::Create(const ClosestViewAlignShotParameters&) { return nullptr; }
std::unique_ptr<Shot> ShotFactory::Create(const ViewAlignShotParameters&) { return nullptr; }
std::unique_ptr<Shot> ShotFactory::Create(const LookShotParameters&) { return nullptr; }
std::unique_ptr<Shot> ShotFactory::Create(const SpinShotParameters&) { return nullptr; }
std::unique_ptr<Shot> ShotFactory::Create(const CraneShotParameters&) { return nullptr; }
std::unique_ptr<Shot> ShotFactory::Create(const OrbitShotParameters&) { return nullptr; }
std::unique_ptr<Shot> ShotFactory::Create(const ZoomShotParameters&) { return nullptr; }
std::unique_ptr<Shot> ShotFactory::Create(const TrackShotParameters&) { return nullptr; }

} // namespace Navora
