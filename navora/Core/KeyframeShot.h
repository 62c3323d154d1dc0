#pragma once

#include "CameraParameters.h"
#include "Shot.h"
#include "ShotParameters.h"
#include "pvnavoraui_export.h"

namespace Navora {

// Replays a list of recorded cameras at linear progress, blending between
// neighbouring keys; with key times (fractions 0..1, one per camera) a key
// is reached at its time.
class PVNAVORAUI_EXPORT KeyframeShot : public Shot {
public:
    explicit KeyframeShot(const KeyframeShotParameters& parameters) : params(parameters) {}
    ~KeyframeShot() override;

    void Begin(CameraOperations* ops) override;
    bool Update(double dt, CameraParameters& camera) override;

    KeyframeShotParameters params;
};

} // namespace Navora
