#pragma once

#include "CameraParameters.h"
#include "Operation.h"
#include "pvnavoraui_export.h"

namespace Navora {

// Kind 7: raises and lowers the eye along the up direction within the
// height band of the target sphere, with latches that refuse further steps
// past the band until the drag reverses.
class PVNAVORAUI_EXPORT HeightOperation : public Operation {
public:
    HeightOperation() = default;
    ~HeightOperation() override;

    void Begin(int x, int y, CameraOperations* ops) override;
    // Where the current eye lies in the band: 0 at or below, 1 at or above.
    double GetHeightFraction() const;
    void Update(double seconds, CameraParameters& camera) override;

    CameraParameters startCamera;
    double heightOffset = 0.0; // total distance moved down along the up
    double minHeight = 0.0;
    double maxHeight = 0.0;
    bool belowMinLatch = false;
    bool aboveMaxLatch = false;

private:
    double LimitStep(double step, int drag);
    void ApplyHeight(CameraParameters& camera) const;
};

} // namespace Navora
