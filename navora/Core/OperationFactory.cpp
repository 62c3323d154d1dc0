/*
 * Turns an operation kind into a new object of the matching class. The caller owns the object and
 * must call Begin on it before the first Update, because Begin supplies the cursor origin and the
 * camera operations.
 */
#include "Operation.h"

#include "Cam3DControllerOperation.h"
#include "DollyOperation.h"
#include "FlyOperation.h"
#include "HeightOperation.h"
#include "LookOperation.h"
#include "OrbitOperation.h"
#include "PanOperation.h"
#include "RollOperation.h"
#include "SlideOperation.h"
#include "Zoom2DOperation.h"
#include "ZoomOperation.h"

namespace Navora {

// Kind -> class: 0 pan, 1 orbit, 2 look, 3 fly, 4 dolly, 5 zoom, 6 2D zoom,
// 7 height, 8 slide, 9 roll, 10 3D mouse.
Operation* Operation::Create(int kind)
{
    switch (kind) {
    case 0: return new PanOperation;
    case 1: return new OrbitOperation;
    case 2: return new LookOperation;
    case 3: return new FlyOperation;
    case 4: return new DollyOperation;
    case 5: return new ZoomOperation;
    case 6: return new Zoom2DOperation;
    case 7: return new HeightOperation;
    case 8: return new SlideOperation;
    case 9: return new RollOperation;
    case 10: return new Cam3DControllerOperation;
    // Numbers outside 0..10 give null, so the result needs a test before use.
    default: return nullptr;
    }
}

} // namespace Navora
