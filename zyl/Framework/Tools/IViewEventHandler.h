#pragma once

#include "pvframework_export.h"

#include <QObject>

namespace zyl {

// Notifications of the view's state; they always reach the tool stack.
class PVFRAMEWORK_EXPORT IViewEventHandler {
public:
    virtual ~IViewEventHandler() = default;

    virtual void OnViewHasFocus() = 0;
    virtual void OnViewLostFocus() = 0;
    virtual void OnViewShown() = 0;
    virtual void OnViewHidden() = 0;
    virtual void OnViewCursorEnter() = 0;
    virtual void OnViewCursorLeave() = 0;
};

} // namespace zyl

// Lets qobject_cast find the interface in a tool or a tool stack.
Q_DECLARE_INTERFACE(zyl::IViewEventHandler, "zyl::IViewEventHandler")
