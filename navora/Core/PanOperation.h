#pragma once

#include "CameraParameters.h"
#include "Operation.h"
#include "pvnavoraui_export.h"

namespace Navora {

// Kind 0: moves eye and target across the view so that the scene point at
// the pivot's depth follows the cursor (or the 3D mouse's push).
class PVNAVORAUI_EXPORT PanOperation : public Operation {
public:
    PanOperation() = default;
    ~PanOperation() override;

    void Update(double seconds, CameraParameters& camera) override;
};

} // namespace Navora
