#pragma once

#include "pvframework_export.h"

#include "Commands/ICommandActionTarget.h"

#include <QMainWindow>
#include <QPointer>

class QStackedWidget;

namespace zyl {

class ZylDocument;
class ZylView;

// The base of the application's one main window. The program derives its
// own window and the application makes it through its window factory
// (ZylApplication::MainWindowFactory) and shows it. The window deletes
// itself when it is closed. This base keeps the active document view and
// follows the application's idle tick; the views, the data table, drag and
// drop and the progress display come with the document framework.
// GUI thread only.
class PVFRAMEWORK_EXPORT ZylMainWindow : public QMainWindow, public ICommandActionTarget {
    Q_OBJECT
public:
    ZylMainWindow();
    ~ZylMainWindow() override;

    virtual ZylView* ActiveDocumentView();
    virtual const ZylView* ActiveDocumentView() const;
    // Makes the view (or none) the active one; announces a change.
    virtual void SetActiveDocumentView(ZylView* view);
    virtual QObject* ThisQObject();

    // Takes a new view of the document into the window (the base stacks
    // the views in its central area); false when it cannot. The view is
    // made ready for its document; the application then adds it.
    virtual bool AddDocumentView(ZylDocument* document, ZylView* view);
    // Closes every view of the document; with autoClose the document closes
    // itself when its last view goes. The active view goes inactive first.
    virtual void RemoveAllDocumentViews(ZylDocument* document, bool force);

    // The base handles no command action.
    bool UpdateCommandAction(QAction* action) override;
    bool ExecuteCommandAction(QAction* action) override;

signals:
    void Shown();
    void ActiveDocumentViewChanged(ZylView* view);

protected slots:
    // The application's idle tick; nothing to do in the base.
    virtual void Idle();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPointer<ZylView> m_activeView;
    QStackedWidget* m_views = nullptr;
};

} // namespace zyl
