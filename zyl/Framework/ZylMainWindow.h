#pragma once

#include "pvframework_export.h"

#include "Commands/ICommandActionTarget.h"

#include <QMainWindow>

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
    ZylView* m_activeView = nullptr;
};

} // namespace zyl
