/*
 * Offers one overload set in which the type of the parameter record selects the shot class, so a
 * caller needs the records and the Shot base but no concrete shot header. Ownership passes to the
 * caller with the unique_ptr.
 */
#pragma once

#include "Shot.h"
#include "ShotParameters.h"

#include <memory>

namespace Navora {

// Makes the shot of each parameter record, the record copied into it.
class ShotFactory {
public:
    // The argument must have a definite record type: a bare {} would fit several overloads and be
    // ambiguous. The records share no base class, so a new record type needs its own overload.
    static std::unique_ptr<Shot> Create(const PathKeyframeShotParameters& p);
    static std::unique_ptr<Shot> Create(const LookAtShotParameters& p);
    static std::unique_ptr<Shot> Create(const ZoomRectShotParameters& p);
    static std::unique_ptr<Shot> Create(const ProjectionTransitionShotParameters& p);
    static std::unique_ptr<Shot> Create(const PanZoomShotParameters& p);
    static std::unique_ptr<Shot> Create(const CenterShotParameters& p);
    static std::unique_ptr<Shot> Create(const KeyframeShotParameters& p);
    static std::unique_ptr<Shot> Create(const TransitionShotParameters& p);
    static std::unique_ptr<Shot> Create(const ClosestViewAlignShotParameters& p);
    static std::unique_ptr<Shot> Create(const ViewAlignShotParameters& p);
    static std::unique_ptr<Shot> Create(const LookShotParameters& p);
    static std::unique_ptr<Shot> Create(const SpinShotParameters& p);
    static std::unique_ptr<Shot> Create(const CraneShotParameters& p);
    static std::unique_ptr<Shot> Create(const OrbitShotParameters& p);
    static std::unique_ptr<Shot> Create(const ZoomShotParameters& p);
    static std::unique_ptr<Shot> Create(const TrackShotParameters& p);
};

} // namespace Navora
