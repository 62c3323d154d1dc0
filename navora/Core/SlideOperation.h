#pragma once

#include "CameraParameters.h"
#include "Operation.h"
#include "pvnavoraui_export.h"

namespace Navora {

// Kind 8: moves the camera parallel to itself at a speed set by the
// cursor's offset from its start (the look-and-move tool's arrow keys).
class PVNAVORAUI_EXPORT SlideOperation : public Operation {
public:
    SlideOperation() = default;
    ~SlideOperation() override;

    void Update(double seconds, CameraParameters& camera) override;
};

} // namespace Navora
