#pragma once

#include "CameraParameters.h"
#include "Shot.h"
#include "ShotMath.h"
#include "ShotParameters.h"
#include "Vector3.h"
#include "pvnavoraui_export.h"

namespace Navora {

// An open-ended shot that pulls the camera softly onto the nearest of the
// cube's 26 view directions and its up onto the nearest face direction.
// Never ends by itself; its progress stays 0.
class PVNAVORAUI_EXPORT ClosestViewAlignShot : public Shot {
public:
    explicit ClosestViewAlignShot(const ClosestViewAlignShotParameters& parameters) : params(parameters) {}
    ~ClosestViewAlignShot() override;

    void Begin(CameraOperations* ops) override;
    bool Update(double dt, CameraParameters& camera) override;

    ClosestViewAlignShotParameters params;
    static constexpr int kCandidates = ShotMath::kAlignDirectionCount;
    Vector3 candidates[kCandidates];
    Vector3 frameFront;
    Vector3 frameUp;
    Vector3 frameSide;
};

} // namespace Navora
