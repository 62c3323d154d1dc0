/*
 * Moves tools on and off a list and routes the view's input to the last entry. PushTool and
 * PopTool(bool) make the regular changes, and activation, default switching and the end of
 * one-shot tools go through them. ToolDestroyed edits the list itself, since a dying tool can no
 * longer be detached. Event handlers look up the current tool anew for each event, so a change of
 * stack takes effect with the next one.
 */
#include "Tools/ToolManager.h"

#include "Log.h"
#include "Tools/Tool.h"

namespace zyl {

ToolManager::ToolManager(IView* view) : QObject(nullptr), m_view(view) {}

ToolManager::~ToolManager() = default;

IView* ToolManager::View() const
{
    return m_view;
}
Tool* ToolManager::DefaultTool()
{
    return m_defaultTool;
}
Tool* ToolManager::CurrentTool()
{
    return m_stack.isEmpty() ? nullptr : m_stack.last();
}
int ToolManager::StackCount()
{
    return m_stack.size();
}
bool ToolManager::ContainsTool(Tool* tool)
{
    return m_stack.contains(tool);
}

Tool* ToolManager::ToolAt(int index)
{
    if (index < 0 || index >= m_stack.size())
        return nullptr;
    return m_stack.at(index);
}

// Destruction is watched for every tool the stack knows (in the stack or as
// the default), so that no dangling pointer stays behind. The connection is
// one per tool (unique), made when the stack first sees the tool.
void ToolManager::WatchTool(Tool* tool)
{
    // SetDefaultTool and PushTool can both watch the same default tool; without the unique flag
    // ToolDestroyed would run twice for one destruction.
    connect(tool, &QObject::destroyed, this, &ToolManager::ToolDestroyed, Qt::UniqueConnection);
}

void ToolManager::UnwatchTool(Tool* tool)
{
    // Callers must first take the tool off the list or clear m_defaultTool, because this test
    // keeps the connection while either still refers to it.
    if (tool && tool != m_defaultTool && !m_stack.contains(tool))
        disconnect(tool, &QObject::destroyed, this, &ToolManager::ToolDestroyed);
}

bool ToolManager::PushTool(Tool* tool, bool oneShot)
{
    if (!tool || !m_view)
        return false;
    // Keeps the default at the bottom: it may only enter an empty stack.
    if (tool == m_defaultTool && !m_stack.isEmpty()) {
        ZYL_LOG_ERROR(L"ToolManager::PushTool : Pushing default tool onto non-empty tool stack not allowed.");
        return false;
    }
    if (m_stack.contains(tool)) {
        ZYL_LOG_ERROR(L"ToolManager::PushTool : Pushing tool already on stack not allowed.");
        return false;
    }
    // Read before the append, after which CurrentTool() would return the new tool.
    Tool* below = CurrentTool();
    m_stack.append(tool);
    WatchTool(tool);
    // The tool below is suspended before the new one attaches, so that no
    // two tools of the stack are ever active together.
    if (below)
        below->setSuspended(true);
    if (!tool->attachView(m_view)) {
        // The refused tool does not stay on top of a suspended stack: the
        // stack goes back to what it was.
        m_stack.removeOne(tool);
        UnwatchTool(tool);
        if (below)
            below->setSuspended(false);
        return false;
    }
    if (oneShot) {
        connect(tool, &Tool::actionFinished, this, &ToolManager::OneShotToolFinished);
        connect(tool, &Tool::actionCanceled, this, &ToolManager::OneShotToolFinished);
    }
    return true;
}

Tool* ToolManager::PopTool()
{
    return PopTool(true);
}
void ToolManager::PopAllTools()
{
    PopAllTools(true);
}

// Returns the detached tool, or null when nothing was popped. With restoreDefault false even a
// lone default tool is popped, which SetDefaultTool relies on to replace it.
Tool* ToolManager::PopTool(bool restoreDefault)
{
    if (m_stack.isEmpty())
        return nullptr;
    if (restoreDefault && m_stack.size() == 1 && m_stack.first() == m_defaultTool)
        return nullptr;
    // The tool leaves the list before detachView, so whatever reacts to viewDetached already sees
    // the shortened stack.
    Tool* tool = m_stack.takeLast();
    // Undoes the connections of a one-shot push. Otherwise a tool pushed again would reach the
    // slot twice, or be popped on finishing although it was pushed as a lasting tool.
    disconnect(tool, &Tool::actionFinished, this, &ToolManager::OneShotToolFinished);
    disconnect(tool, &Tool::actionCanceled, this, &ToolManager::OneShotToolFinished);
    UnwatchTool(tool);
    tool->detachView();
    // If the default D was set while only A was on the stack, popping A finds the stack empty and
    // pushes D; the caller still gets A.
    if (Tool* top = CurrentTool())
        top->setSuspended(false);
    else if (restoreDefault && m_defaultTool)
        PushTool(m_defaultTool, false);
    return tool;
}

void ToolManager::PopAllTools(bool restoreDefault)
{
    // The count is fixed up front because the default can come back during the loop, so waiting
    // for an empty stack would never end. With [D, A, B] and default D, three calls pop B, pop A,
    // and then leave D alone.
    const int count = m_stack.size();
    for (int i = 0; i < count; ++i)
        PopTool(restoreDefault);
}

bool ToolManager::SetDefaultTool(Tool* tool)
{
    if (tool == m_defaultTool)
        return true;
    if (m_defaultTool) {
        Tool* previous = m_defaultTool;
        // A previous default covered by other tools is not popped; it stays on the stack as an
        // ordinary tool.
        if (previous == CurrentTool())
            PopTool(false);
        // Cleared before UnwatchTool, which would otherwise still take the tool for the default
        // and keep watching it.
        m_defaultTool = nullptr;
        UnwatchTool(previous);
    }
    m_defaultTool = tool;
    if (tool) {
        // Needed even without a push: on a non-empty stack the new default only waits for its
        // turn, yet its destruction must still be noticed.
        WatchTool(tool);
        if (m_stack.isEmpty())
            PushTool(tool, false);
    }
    return true;
}

void ToolManager::ActivateTool(Tool* tool)
{
    if (!tool || tool == CurrentTool())
        return;
    // Also takes the requested tool off if it was lower in the stack, so the push below is not
    // refused as a duplicate.
    PopAllTools();
    // Popping everything has already left the default tool current.
    if (tool == m_defaultTool)
        return;
    PushTool(tool, tool->isOneShot());
}

void ToolManager::OneShotToolFinished(Tool* tool)
{
    // A one-shot tool that finishes while covered is not popped here; it keeps its place in the
    // stack.
    if (tool && tool == CurrentTool()) {
        PopTool();
        return;
    }
    ZYL_LOG_WARN(L"ToolManager::OneShotToolFinished : One-shot tool finished but is no longer the current tool.");
}

// Runs from QObject's destructor: the Tool part is gone, so the pointer is
// only compared, never called.
void ToolManager::ToolDestroyed(QObject* object)
{
    // Cleared first, so that the push at the end cannot bring back the tool being destroyed.
    if (m_defaultTool && static_cast<QObject*>(m_defaultTool) == object)
        m_defaultTool = nullptr;
    // Must be known before the removal changes the top. Losing a covered tool needs no resume, as
    // the top is already active.
    const bool wasCurrent = !m_stack.isEmpty() && static_cast<QObject*>(m_stack.last()) == object;
    for (int i = m_stack.size() - 1; i >= 0; --i) {
        if (static_cast<QObject*>(m_stack.at(i)) == object)
            m_stack.removeAt(i);
    }
    if (!wasCurrent)
        return;
    if (Tool* top = CurrentTool())
        top->setSuspended(false);
    else if (m_defaultTool)
        PushTool(m_defaultTool, false);
}

// An empty stack answers false, meaning not handled; the other input handlers below do the same.
bool ToolManager::OnMouseButtonDown(QMouseEvent* event)
{
    Tool* tool = CurrentTool();
    return tool ? tool->OnMouseButtonDown(event) : false;
}

bool ToolManager::OnMouseButtonDoubleClick(QMouseEvent* event)
{
    Tool* tool = CurrentTool();
    return tool ? tool->OnMouseButtonDoubleClick(event) : false;
}

bool ToolManager::OnMousePosition(QMouseEvent* event)
{
    Tool* tool = CurrentTool();
    return tool ? tool->OnMousePosition(event) : false;
}

bool ToolManager::OnMouseButtonUp(QMouseEvent* event)
{
    Tool* tool = CurrentTool();
    return tool ? tool->OnMouseButtonUp(event) : false;
}

bool ToolManager::OnMouseWheel(QWheelEvent* event)
{
    Tool* tool = CurrentTool();
    return tool ? tool->OnMouseWheel(event) : false;
}

bool ToolManager::OnKeyDown(QKeyEvent* event)
{
    Tool* tool = CurrentTool();
    return tool ? tool->OnKeyDown(event) : false;
}

bool ToolManager::OnKeyUp(QKeyEvent* event)
{
    Tool* tool = CurrentTool();
    return tool ? tool->OnKeyUp(event) : false;
}

bool ToolManager::OnTabletEvent(QTabletEvent* event)
{
    Tool* tool = CurrentTool();
    return tool ? tool->OnTabletEvent(event) : false;
}

bool ToolManager::OnMove3D(float* const motion)
{
    Tool* tool = CurrentTool();
    return tool ? tool->OnMove3D(motion) : false;
}

// View notifications reach the current tool alone and are not repeated for a tool that becomes
// current later.
void ToolManager::OnViewHasFocus()
{
    if (Tool* tool = CurrentTool())
        tool->OnViewHasFocus();
}

void ToolManager::OnViewLostFocus()
{
    if (Tool* tool = CurrentTool())
        tool->OnViewLostFocus();
}

void ToolManager::OnViewShown()
{
    if (Tool* tool = CurrentTool())
        tool->OnViewShown();
}

void ToolManager::OnViewHidden()
{
    if (Tool* tool = CurrentTool())
        tool->OnViewHidden();
}

void ToolManager::OnViewCursorEnter()
{
    if (Tool* tool = CurrentTool())
        tool->OnViewCursorEnter();
}

void ToolManager::OnViewCursorLeave()
{
    if (Tool* tool = CurrentTool())
        tool->OnViewCursorLeave();
}

} // namespace zyl
