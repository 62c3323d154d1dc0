#pragma once

#include "pvframework_export.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>

class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;
class QWidget;

namespace zyl {

class ADragDropEventHandler;

// The drag-and-drop handler chain of one widget (the main window, each 3D
// view): the widget's drag events go to the chain, which lets several
// independent handlers share them. On a drag's enter the handlers are asked
// in list order and the first that takes the drag becomes the current
// handler; the drag's moves, drop and leave go to it alone. A disabled chain
// refuses every drag without asking.
//
// The chain shares the ownership of its handlers; the current handler is
// only referred to: a handler removed from the chain, or destroyed, during a
// drag receives none of that drag's remaining events. GUI thread only.
class PVFRAMEWORK_EXPORT DragDropEventHandlers : public QObject {
    Q_OBJECT

public:
    using HandlerPtr = std::shared_ptr<ADragDropEventHandler>;

    explicit DragDropEventHandlers(QWidget* parentWidget = nullptr);
    ~DragDropEventHandlers() override;

    QWidget* parentWidget() const { return m_parentWidget; }
    void setParentWidget(QWidget* widget) { m_parentWidget = widget; }
    bool isDragDropDisabled() const { return m_disabled; }
    void setDragDropDisabled(bool disabled) { m_disabled = disabled; }

    bool isEmpty() const { return m_handlers.isEmpty(); }
    int count() const { return m_handlers.size(); }
    // An empty pointer outside the list.
    HandlerPtr at(int index) const;
    // By object identity.
    bool contains(const HandlerPtr& handler) const;
    // The same handler may be added twice.
    void append(const HandlerPtr& handler);
    void insert(int index, const HandlerPtr& handler);
    // An index outside the list is ignored.
    void removeAt(int index);
    // The first entry, from the front, that holds the same object.
    void remove(const HandlerPtr& handler);
    void clear();

    // The chain's handler that took the current drag, or null.
    ADragDropEventHandler* currentHandler() const { return m_current.data(); }

    // Called by the owning widget from its own event handlers.
    virtual void dragEnterEvent(QDragEnterEvent* event);
    virtual void dragMoveEvent(QDragMoveEvent* event);
    virtual void dropEvent(QDropEvent* event);
    virtual void dragLeaveEvent(QDragLeaveEvent* event);

private:
    // Forgets the current handler once no entry of the chain holds it.
    void forgetCurrentUnlessHeld();
    // The current handler while it is alive and still in the chain, held
    // for the time of a call (the handler may remove itself meanwhile).
    HandlerPtr liveCurrent() const;

    QWidget* m_parentWidget; // not owned
    QList<HandlerPtr> m_handlers;
    QPointer<ADragDropEventHandler> m_current; // not owned; cleared when destroyed
    bool m_disabled = false;
};

} // namespace zyl
