/*
 * Keeps a tool's link to its view and supplies the neutral behaviour that derived tools override.
 * Attaching and detaching run through the virtual setSuspended and setView, so a subclass can hook
 * either step without rewriting the sequence. Input handlers return false and view notifications
 * do nothing.
 */
#include "Tools/Tool.h"

namespace zyl {

struct Tool::State {
    bool suspended = true;
    IView* view = nullptr; // not owned
    Qt::MouseButton beginDragButton = Qt::LeftButton;
    Qt::KeyboardModifiers beginDragModifiers = Qt::NoModifier;
};

Tool::Tool(QObject* parent) : QObject(parent), m_state(new State) {}

// Defaulted here because unique_ptr needs the complete State type to delete it.
Tool::~Tool() = default;

bool Tool::attachView(IView* view)
{
    if (!view)
        return false;
    // This return skips setSuspended(false), so a tool suspended on this same view stays
    // suspended.
    if (view == m_state->view)
        return true;
    // Going from view A to B, viewDetached fires while view() is null, before B is stored.
    detachView();
    setView(view);
    setSuspended(false);
    return true;
}

void Tool::detachView()
{
    // Makes a repeated detach silent: viewDetached is emitted once for each attachment.
    if (!m_state->view)
        return;
    setSuspended(true);
    setView(nullptr);
    Q_EMIT viewDetached(this);
}

IView* Tool::view() const
{
    return m_state->view;
}
bool Tool::suspended() const
{
    return m_state->suspended;
}
void Tool::setSuspended(bool suspended)
{
    m_state->suspended = suspended;
}
Qt::MouseButton Tool::beginDragButton() const
{
    return m_state->beginDragButton;
}
void Tool::setBeginDragButton(Qt::MouseButton button)
{
    m_state->beginDragButton = button;
}
Qt::KeyboardModifiers Tool::beginDragModifiers() const
{
    return m_state->beginDragModifiers;
}
void Tool::setBeginDragModifiers(Qt::KeyboardModifiers modifiers)
{
    m_state->beginDragModifiers = modifiers;
}
void Tool::animate(double) {}
bool Tool::isOneShot()
{
    return false;
}
void Tool::setView(IView* view)
{
    m_state->view = view;
}

bool Tool::OnMouseButtonDown(QMouseEvent*)
{
    return false;
}
bool Tool::OnMouseButtonDoubleClick(QMouseEvent*)
{
    return false;
}
bool Tool::OnMousePosition(QMouseEvent*)
{
    return false;
}
bool Tool::OnMouseButtonUp(QMouseEvent*)
{
    return false;
}
bool Tool::OnMouseWheel(QWheelEvent*)
{
    return false;
}
bool Tool::OnKeyDown(QKeyEvent*)
{
    return false;
}
bool Tool::OnKeyUp(QKeyEvent*)
{
    return false;
}
bool Tool::OnTabletEvent(QTabletEvent*)
{
    return false;
}
void Tool::OnViewHasFocus() {}
void Tool::OnViewLostFocus() {}
void Tool::OnViewShown() {}
void Tool::OnViewHidden() {}
void Tool::OnViewCursorEnter() {}
void Tool::OnViewCursorLeave() {}
bool Tool::OnMove3D(float* const)
{
    return false;
}

} // namespace zyl
