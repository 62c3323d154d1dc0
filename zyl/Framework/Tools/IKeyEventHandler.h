#pragma once

#include "pvframework_export.h"

#include <QObject>

class QKeyEvent;

namespace zyl {

// A consumer of the view's key input; true means consumed (see
// IMouseEventHandler).
class PVFRAMEWORK_EXPORT IKeyEventHandler {
public:
    virtual ~IKeyEventHandler() = default;

    virtual bool OnKeyDown(QKeyEvent* event) = 0;
    virtual bool OnKeyUp(QKeyEvent* event) = 0;
};

} // namespace zyl

// Lets qobject_cast find the interface in a tool or a tool stack.
Q_DECLARE_INTERFACE(zyl::IKeyEventHandler, "zyl::IKeyEventHandler")
