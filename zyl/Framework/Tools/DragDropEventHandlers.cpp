/*
 * Routes a widget's drag events to one handler out of a list. dragEnterEvent picks the handler and
 * notes it in m_current; move, drop and leave look it up again through liveCurrent, so a handler
 * that has died or left the list gets nothing. Removing entries also clears m_current when no
 * entry holds that handler any more.
 */
#include "Tools/DragDropEventHandlers.h"

#include "Tools/ADragDropEventHandler.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>

namespace zyl {

DragDropEventHandlers::DragDropEventHandlers(QWidget* parentWidget) : QObject(nullptr), m_parentWidget(parentWidget) {}

DragDropEventHandlers::~DragDropEventHandlers() = default;

DragDropEventHandlers::HandlerPtr DragDropEventHandlers::at(int index) const
{
    if (index < 0 || index >= m_handlers.size())
        return HandlerPtr();
    return m_handlers.at(index);
}

bool DragDropEventHandlers::contains(const HandlerPtr& handler) const
{
    for (const HandlerPtr& entry : m_handlers) {
        if (entry.get() == handler.get())
            return true;
    }
    return false;
}

void DragDropEventHandlers::append(const HandlerPtr& handler)
{
    m_handlers.append(handler);
}

void DragDropEventHandlers::insert(int index, const HandlerPtr& handler)
{
    m_handlers.insert(index, handler);
}

void DragDropEventHandlers::removeAt(int index)
{
    if (index < 0 || index >= m_handlers.size())
        return;
    m_handlers.removeAt(index);
    forgetCurrentUnlessHeld();
}

void DragDropEventHandlers::remove(const HandlerPtr& handler)
{
    for (int i = 0; i < m_handlers.size(); ++i) {
        if (m_handlers.at(i).get() == handler.get()) {
            // Only one entry goes: a handler appended twice stays in the chain, and stays current
            // if it was.
            m_handlers.removeAt(i);
            break;
        }
    }
    forgetCurrentUnlessHeld();
}

void DragDropEventHandlers::clear()
{
    // The current handler is forgotten first: clearing may destroy it.
    m_current.clear();
    m_handlers.clear();
}

void DragDropEventHandlers::forgetCurrentUnlessHeld()
{
    // QPointer gives null once the handler is destroyed, so there is nothing left to forget.
    ADragDropEventHandler* current = m_current.data();
    if (!current)
        return;
    for (const HandlerPtr& entry : m_handlers) {
        if (entry.get() == current)
            return;
    }
    m_current.clear();
}

DragDropEventHandlers::HandlerPtr DragDropEventHandlers::liveCurrent() const
{
    ADragDropEventHandler* current = m_current.data();
    if (!current)
        return HandlerPtr();
    for (const HandlerPtr& entry : m_handlers) {
        // Returning the list's shared pointer, not the raw one, keeps the handler alive until the
        // caller's call ends.
        if (entry.get() == current)
            return entry;
    }
    return HandlerPtr();
}

void DragDropEventHandlers::dragEnterEvent(QDragEnterEvent* event)
{
    // A new drag starts with no handler, so one that nobody takes cannot reach the handler of the
    // drag before.
    m_current.clear();
    if (m_disabled || !event)
        return;
    // A copy: a handler may change the chain while it is asked.
    const QList<HandlerPtr> handlers = m_handlers;
    for (const HandlerPtr& handler : handlers) {
        if (handler && handler->dragEnterEvent(m_parentWidget, event)) {
            m_current = handler.get();
            // The handler may have removed itself while it was asked; the drag is still accepted,
            // but then no handler gets its later events.
            forgetCurrentUnlessHeld();
            event->accept();
            return;
        }
    }
}

void DragDropEventHandlers::dragMoveEvent(QDragMoveEvent* event)
{
    if (const HandlerPtr handler = liveCurrent())
        handler->dragMoveEvent(m_parentWidget, event);
}

void DragDropEventHandlers::dropEvent(QDropEvent* event)
{
    if (const HandlerPtr handler = liveCurrent())
        handler->dropEvent(m_parentWidget, event);
}

void DragDropEventHandlers::dragLeaveEvent(QDragLeaveEvent* event)
{
    if (const HandlerPtr handler = liveCurrent())
        handler->dragLeaveEvent(m_parentWidget, event);
}

} // namespace zyl
