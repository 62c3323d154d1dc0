#pragma once

#include "pvframework_export.h"

#include <QObject>

class QMouseEvent;
class QWheelEvent;

namespace zyl {

// A consumer of the view's mouse input. Each handler answers whether it
// consumed the event: true ends the dispatch, false lets the view offer it
// to the next handler. The event stays Qt's.
class PVFRAMEWORK_EXPORT IMouseEventHandler {
public:
    virtual ~IMouseEventHandler() = default;

    virtual bool OnMouseButtonDown(QMouseEvent* event) = 0;
    virtual bool OnMouseButtonDoubleClick(QMouseEvent* event) = 0;
    // A move, with or without buttons held.
    virtual bool OnMousePosition(QMouseEvent* event) = 0;
    virtual bool OnMouseButtonUp(QMouseEvent* event) = 0;
    virtual bool OnMouseWheel(QWheelEvent* event) = 0;
};

} // namespace zyl

// Lets qobject_cast find the interface in a tool or a tool stack.
Q_DECLARE_INTERFACE(zyl::IMouseEventHandler, "zyl::IMouseEventHandler")
