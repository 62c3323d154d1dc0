#pragma once

#include "CameraParameters.h"
#include "Operation.h"
#include "pvnavoraui_export.h"

namespace Navora {

// Kind 4: moves eye and target along the view by the larger cursor delta
// (vertical on a tie), or by the 3D mouse's push damped near the pivot.
class PVNAVORAUI_EXPORT DollyOperation : public Operation {
public:
    DollyOperation() = default;
    ~DollyOperation() override;

    void Update(double seconds, CameraParameters& camera) override;
};

} // namespace Navora
