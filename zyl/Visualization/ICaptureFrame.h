#pragma once

#include "pvvisualization_export.h"

namespace Grafo::Devices {
class ATarget;
}

namespace zyl {

// Receives each finished video frame. The target is drawn again for the next
// frame, so a receiver takes the pixels before sendFrame returns. The graphics
// context ignores the answer. Held by shared pointer; no virtual destructor is
// part of the contract, so receivers are deleted through their own type.
class PVVISUALIZATION_EXPORT ICaptureFrame {
public:
    virtual bool sendFrame(Grafo::Devices::ATarget* target) = 0;

protected:
    ICaptureFrame() = default;
    ICaptureFrame(const ICaptureFrame&) = default;
    ICaptureFrame& operator=(const ICaptureFrame&) = default;
    ~ICaptureFrame() = default;
};

} // namespace zyl
