#pragma once

#include "CameraParameters.h"
#include "Shot.h"
#include "ShotParameters.h"
#include "pvnavoraui_export.h"

namespace Navora {

// Plays one key's shot of a camera path: from the time the path reaches the
// key for the key's time with its waiting time. Keeps its share of the
// path while it lives.
class PVNAVORAUI_EXPORT PathKeyframeShot : public Shot {
public:
    explicit PathKeyframeShot(const PathKeyframeShotParameters& parameters) : params(parameters) {}
    ~PathKeyframeShot() override;

    void Begin(CameraOperations* ops) override;
    bool Update(double dt, CameraParameters& camera) override;

    PathKeyframeShotParameters params;
};

} // namespace Navora
