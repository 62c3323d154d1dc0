#pragma once

#include "pvframework_export.h"

#include <QObject>

class QTabletEvent;

namespace zyl {

// A consumer of the view's tablet input; true means consumed.
class PVFRAMEWORK_EXPORT ITabletEventHandler {
public:
    virtual ~ITabletEventHandler() = default;

    virtual bool OnTabletEvent(QTabletEvent* event) = 0;
};

} // namespace zyl

// Lets qobject_cast find the interface in a tool or a tool stack.
Q_DECLARE_INTERFACE(zyl::ITabletEventHandler, "zyl::ITabletEventHandler")
