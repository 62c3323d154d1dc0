#pragma once

#include "pvframework_export.h"

#include "Commands/ICommandActionTarget.h"
#include "Tools/ADragDropEventHandler.h"
#include "Tools/DragDropEventHandlers.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QUrl>

#include <memory>

class QStackedWidget;
class QTimer;

namespace zyl {

class VexaTableModel;
class ZylDocument;
class ZylView;

// The base of the application's one main window. The program derives its
// own window and the application makes it through its window factory
// (ZylApplication::MainWindowFactory) and shows it. The window deletes
// itself when it is closed.
//
// The base keeps the list of document views shown in the window (stacked in
// its central area) and the active one, titles the window, saves and
// restores its geometry, hands its drag events to its handler chain, keeps
// the data table model in step with feature changes, polls the progress
// tree to show or hide the active view's modeless progress display and
// refuses to close while background tasks run. GUI thread only.
class PVFRAMEWORK_EXPORT ZylMainWindow : public QMainWindow, public ICommandActionTarget {
    Q_OBJECT
public:
    // Poll intervals of the progress tree: idle and while a report runs.
    static constexpr int IdlePollMs = 2000;
    static constexpr int BusyPollMs = 250;

    ZylMainWindow();
    ~ZylMainWindow() override;

    virtual ZylView* ActiveDocumentView();
    virtual const ZylView* ActiveDocumentView() const;
    // Makes the view (or none) the active one; announces a change.
    virtual void SetActiveDocumentView(ZylView* view);
    virtual QObject* ThisQObject();
    virtual DragDropEventHandlers& dragDropEventHandlers() { return m_dragDrop; }

    // The base has no data table widget: the deriving window supplies it.
    virtual void SetDataTableVisible(bool visible);
    virtual bool IsDataTableVisible() const;
    virtual void SetDataTableModel(const std::shared_ptr<VexaTableModel>& model);
    virtual std::shared_ptr<VexaTableModel> GetDataTableModel() const;
    // Shows the features of a class (an empty name resets the table),
    // restricted by a filter; displayName captions the table.
    virtual void UpdateDataTable(const QString& className, const QString& filter, const QString& displayName);
    // The deriving window titles its data table; nothing in the base.
    virtual void UpdateDataTableTitle();
    // The program's window refreshes its start page (a new model thumbnail
    // shows); nothing in the base.
    virtual void UpdateStartPage();

    // Disables (true) or enables everything beside the active view and its
    // chain of ancestors.
    virtual void SetViewExclusive(bool exclusive);
    // Hides (false) or shows again (true) the canvas toolbars of the active
    // view, as a region pick asks; the program's main window implements it
    // for its own view type (this base has no canvas toolbars of its own).
    virtual void ShowCanvasToolbars(bool show) {}
    // The same for a region drawn for a dialog: records the request and
    // hands it to ShowCanvasToolbars.
    virtual void SetViewToolbarsVisible(bool visible)
    {
        m_viewToolbarsVisible = visible;
        ShowCanvasToolbars(visible);
    }
    virtual bool ViewToolbarsVisible() const { return m_viewToolbarsVisible; }

    virtual void ReadSettings();
    virtual void WriteSettings();

    // false for a null document or view or a view listed already.
    virtual bool AddDocumentView(ZylDocument* document, ZylView* view);
    // Takes the view off the list; with close it is closed and, unless it
    // deletes itself on close, deleted.
    virtual void RemoveDocumentView(ZylView* view, bool close);
    virtual void RemoveAllDocumentViews(ZylDocument* document, bool close);

    virtual QString GenerateWindowTitle() const;
    // The close guard: false while the global thread pool runs a task or
    // when saving is refused; hides the window only once every document
    // has closed.
    virtual bool AllowWindowClose();

    // The base handles no command action.
    bool UpdateCommandAction(QAction* action) override;
    bool ExecuteCommandAction(QAction* action) override;

    // The current interval of the progress polling (for the program's
    // status display and the tests).
    int progressPollInterval() const;
    bool isProgressPollActive() const;
    const QList<ZylView*>& documentViews() const { return m_views; }

signals:
    void FillZeroDocViewContent(QString& content);
    void ZeroDocViewLinkClicked(QUrl url);
    void Shown();
    void ActiveDocumentViewChanged(ZylView* view);
    void UserCsHasChanged();

public slots:
    virtual void ShowFullScreen(bool fullScreen);
    virtual bool IsFullScreen() const;

protected slots:
    virtual void Idle();
    virtual void UpdateCommandActionsInWidget();
    virtual void DocumentAdded(ZylDocument* document);
    virtual void DocumentWillBeRemoved(ZylDocument* document);
    virtual void DocumentActivated(ZylDocument* document);
    virtual void DocumentViewAdded(ZylView* view);
    virtual void DocumentViewWillBeRemoved(ZylView* view);
    virtual void OnFeaturesChanged(int classId);
    virtual void OnSelectionChanged();
    virtual void OnSelectableClassIDsHaveChanged();
    virtual void OnCityPropertyModified(const wchar_t* property);
    virtual void OnModelessProgressUpdate();
    virtual void SelectAllVisible();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;

private:
    void connectDocument(ZylDocument* document, bool on);

    QList<ZylView*> m_views;
    QPointer<ZylView> m_activeView;
    QTimer* m_pollTimer = nullptr;
    DragDropEventHandlers m_dragDrop;
    std::shared_ptr<VexaTableModel> m_tableModel;
    QStackedWidget* m_stack = nullptr;

private:
    bool m_viewToolbarsVisible = true;
};

} // namespace zyl
