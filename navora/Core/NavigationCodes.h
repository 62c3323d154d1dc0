#pragma once

namespace Navora {

// The key codes the host, the view manager, the widgets and the tools pass
// for navigation keys (the host maps its own keys to these).
enum NavigationKey : int {
    KeyShift = 0,
    KeyCtrl = 1,
    KeyUp = 3,
    KeyDown = 4,
    KeyRight = 5,
    KeyLeft = 6,
    KeyDelete = 7,
    KeyEscape = 8,
    KeyPlus = 11, // Plus or Equals
    KeySpace = 12,
    KeyReturn = 13,
};

// The kinds of interactive operation the camera operations run, one at a
// time per kind; OperationAll stands for every kind where accepted.
enum OperationKind : int {
    OperationPan = 0,
    OperationOrbit = 1,
    OperationLook = 2,
    OperationWalk = 3,
    OperationDolly = 4,
    OperationZoom = 5,
    OperationZoom2D = 6,
    OperationHeight = 7,
    OperationSlide = 8,
    OperationRoll = 9,
    OperationDevice = 10,
    OperationAll = 12,
};

} // namespace Navora
