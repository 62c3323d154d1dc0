#pragma once

#include "pvframework_export.h"

#include <QObject>

class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;
class QWidget;

namespace zyl {

// One handler of a widget's drag-and-drop chain (DragDropEventHandlers).
// The chain asks its handlers in turn on a drag's enter; the first that
// takes the drag receives its moves, its drop and its leave. The widget
// passed is the chain's parent widget. Made without a parent; the chain
// shares its ownership. GUI thread only.
class PVFRAMEWORK_EXPORT ADragDropEventHandler : public QObject {
    Q_OBJECT

public:
    ADragDropEventHandler();
    ~ADragDropEventHandler() override;

    // Whether this handler takes the drag.
    virtual bool dragEnterEvent(QWidget* widget, QDragEnterEvent* event) = 0;
    // Nothing here.
    virtual void dragMoveEvent(QWidget* widget, QDragMoveEvent* event);
    virtual void dropEvent(QWidget* widget, QDropEvent* event);
    virtual void dragLeaveEvent(QWidget* widget, QDragLeaveEvent* event);
};

} // namespace zyl
