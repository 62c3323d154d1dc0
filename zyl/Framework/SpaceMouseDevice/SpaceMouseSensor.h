#pragma once

#include "pvframework_export.h"

namespace zyl {

// What the 3D mouse delivers: whether its translation axes (pan and zoom)
// and its rotation axes are used, and the speed level 0 (slowest) to 4.
// The sensor flag is kept for callers; nothing in the program reads it.
class PVFRAMEWORK_EXPORT SpaceMouseSensor {
public:
    virtual bool sensorFlag() const = 0;
    virtual bool isPanZoom() const = 0;
    virtual bool isRotate() const = 0;
    virtual int speed() const = 0;
    virtual void setIsPanZoom(bool on) = 0;
    virtual void setIsRotate(bool on) = 0;
    virtual void setSpeed(int level) = 0;
    virtual void setSensorFlag(bool on) = 0;
    virtual ~SpaceMouseSensor() = default;
};

} // namespace zyl
