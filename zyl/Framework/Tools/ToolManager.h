#pragma once

#include "Tools/I3DEventHandler.h"
#include "Tools/IKeyEventHandler.h"
#include "Tools/IMouseEventHandler.h"
#include "Tools/ITabletEventHandler.h"
#include "Tools/IViewEventHandler.h"
#include "pvframework_export.h"

#include <QList>
#include <QObject>

namespace zyl {

class IView;
class Tool;

// The tool stack of one 3D view. Only the top tool (the current tool)
// receives the view's events; the tools below wait suspended; the default
// tool sits at the bottom and comes back whenever the stack would run
// empty; one-shot tools leave the stack by themselves when they finish or
// are cancelled.
//
// Invariants: a tool occurs at most once; the default tool, when in the
// stack, is at the bottom; every tool in the stack is attached to the view;
// every tool below the top is suspended. The stack owns neither the view nor
// its tools; a tool destroyed while on the stack is forgotten (the tool
// below resumes). Refusals are logged and change nothing. GUI thread only.
class PVFRAMEWORK_EXPORT ToolManager : public QObject,
                                       public IMouseEventHandler,
                                       public IKeyEventHandler,
                                       public ITabletEventHandler,
                                       public IViewEventHandler,
                                       public I3DEventHandler {
    Q_OBJECT
    Q_INTERFACES(zyl::IMouseEventHandler zyl::IKeyEventHandler zyl::ITabletEventHandler zyl::IViewEventHandler
                     zyl::I3DEventHandler)

public:
    explicit ToolManager(IView* view);
    // Releases the list only; the view empties the stack before.
    ~ToolManager() override;

    virtual IView* View() const;
    virtual Tool* DefaultTool();
    // Pops a current previous default (no default comes back), then pushes
    // the new one when the stack is empty. Always true.
    virtual bool SetDefaultTool(Tool* tool);
    // The top of the stack, or null.
    virtual Tool* CurrentTool();
    // Counted from the bottom; null outside the stack.
    virtual Tool* ToolAt(int index);
    virtual bool ContainsTool(Tool* tool);
    // Pops everything down to the default, then pushes the tool unless it is
    // the default (one-shot when the tool says so).
    virtual void ActivateTool(Tool* tool);
    // Suspends the current tool and attaches the new one on top. False for a
    // null tool, a stack without view, the default on a non-empty stack, a
    // tool already in the stack, or a tool that refuses the view (then the
    // stack is as it was before: the tool below is resumed).
    virtual bool PushTool(Tool* tool, bool oneShot);
    // Detaches the top tool and resumes the one below (or pushes the default
    // when the stack ran empty); never pops the lone default tool.
    virtual Tool* PopTool();
    virtual void PopAllTools();
    virtual int StackCount();

    bool OnMouseButtonDown(QMouseEvent* event) override;
    bool OnMouseButtonDoubleClick(QMouseEvent* event) override;
    bool OnMousePosition(QMouseEvent* event) override;
    bool OnMouseButtonUp(QMouseEvent* event) override;
    bool OnMouseWheel(QWheelEvent* event) override;
    bool OnKeyDown(QKeyEvent* event) override;
    bool OnKeyUp(QKeyEvent* event) override;
    bool OnTabletEvent(QTabletEvent* event) override;
    void OnViewHasFocus() override;
    void OnViewLostFocus() override;
    void OnViewShown() override;
    void OnViewHidden() override;
    void OnViewCursorEnter() override;
    void OnViewCursorLeave() override;
    bool OnMove3D(float* const motion) override;

protected:
    Tool* PopTool(bool restoreDefault);
    void PopAllTools(bool restoreDefault);

protected Q_SLOTS:
    // A one-shot tool's action finished or was cancelled: popped when it is
    // still the current tool, else a WARN line.
    void OneShotToolFinished(zyl::Tool* tool);

private:
    // A tool of the stack (or the default) is being destroyed.
    void ToolDestroyed(QObject* object);
    void WatchTool(Tool* tool);
    void UnwatchTool(Tool* tool);

    IView* m_view;                 // not owned
    QList<Tool*> m_stack;          // bottom first; not owned
    Tool* m_defaultTool = nullptr; // not owned
};

} // namespace zyl
