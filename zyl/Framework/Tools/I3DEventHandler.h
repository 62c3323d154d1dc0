#pragma once

#include "pvframework_export.h"

#include <QObject>

namespace zyl {

// A consumer of 3D-mouse reports; true means consumed.
class PVFRAMEWORK_EXPORT I3DEventHandler {
public:
    virtual ~I3DEventHandler() = default;

    // motion: six floats of one report, three translation components and
    // then three rotation components, in the device's order.
    virtual bool OnMove3D(float* const motion) = 0;
};

} // namespace zyl

// Lets qobject_cast find the interface in a tool or a tool stack.
Q_DECLARE_INTERFACE(zyl::I3DEventHandler, "zyl::I3DEventHandler")
