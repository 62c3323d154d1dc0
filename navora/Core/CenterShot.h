#pragma once

#include "CameraParameters.h"
#include "Shot.h"
#include "ShotParameters.h"
#include "pvnavoraui_export.h"

namespace Navora {

// Slides the eye across the view until the centre lies on the view axis
// (orthographic: eye and target move by the same vector), then looks at it.
class PVNAVORAUI_EXPORT CenterShot : public Shot {
public:
    explicit CenterShot(const CenterShotParameters& parameters) : params(parameters) {}
    ~CenterShot() override;

    void Begin(CameraOperations* ops) override;
    bool Update(double dt, CameraParameters& camera) override;

    CenterShotParameters params;
    CameraParameters start;
    CameraParameters end;
};

} // namespace Navora
