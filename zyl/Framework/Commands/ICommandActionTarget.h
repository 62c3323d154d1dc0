#pragma once

#include "pvframework_export.h"

class QAction;

namespace zyl {

// What a menu or toolbar action is routed to: the application, a document,
// the main window and a view each answer for the actions they know. A
// target that knows the action sets its state (UpdateCommandAction) or
// performs it (ExecuteCommandAction) and answers true; otherwise it leaves
// the action alone and answers false. GUI thread only.
class PVFRAMEWORK_EXPORT ICommandActionTarget {
public:
    virtual ~ICommandActionTarget();
    virtual bool UpdateCommandAction(QAction* action) = 0;
    virtual bool ExecuteCommandAction(QAction* action) = 0;
};

} // namespace zyl
