#include "Operation.h"

namespace Navora {

// Kind -> class: 0 pan, 1 orbit, 2 look, 3 fly, 4 dolly, 5 zoom, 6 2D zoom,
// 7 height, 8 slide, 9 roll, 10 3D mouse. Each class is added here together
// with its own source files; until then its kind has no operation and
// CameraOperations::BeginOperation refuses it.
Operation* Operation::Create(int kind)
{
    switch (kind) {
    default:
        return nullptr;
    }
}

} // namespace Navora
