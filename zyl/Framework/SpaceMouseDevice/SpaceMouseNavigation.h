#pragma once

#include "pvframework_export.h"

namespace zyl {

// How the 3D mouse's motion is applied: navigation mode 0 moves the object
// (the device's signs are kept), 1 moves the camera (all six values are
// negated). Values A and B and switches A and B are kept for callers;
// nothing in the program reads them.
class PVFRAMEWORK_EXPORT SpaceMouseNavigation {
public:
    static constexpr int kObjectMode = 0;
    static constexpr int kCameraMode = 1;

    virtual int navigationMode() const = 0;
    virtual int navigationValueA() const = 0;
    virtual int navigationValueB() const = 0;
    virtual bool navigationSwitchA() const = 0;
    virtual bool navigationSwitchB() const = 0;
    virtual void setNavigationSwitchA(bool on) = 0;
    virtual void setNavigationMode(int mode) = 0;
    // Ignores the value 2 while the current value is 0.
    virtual void setNavigationValueA(int value) = 0;
    virtual void setNavigationValueB(int value) = 0;
    virtual void setNavigationSwitchB(bool on) = 0;
    virtual ~SpaceMouseNavigation() = default;
};

} // namespace zyl
