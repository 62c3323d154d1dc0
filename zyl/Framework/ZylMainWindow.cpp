/*
 * Runs the main window's side of documents and views: which view is active, what the title says,
 * and when the window may close. Signals from the application announce documents, whose own
 * signals then announce views; a new view becomes the active one, and SetActiveDocumentView moves
 * the connections from the old document to the new. A timer that restarts itself polls the global
 * progress list and shows or hides the display in the active view. Closing passes through
 * AllowWindowClose, and only a permitted close stores the window's layout.
 */
#include "ZylMainWindow.h"
#include "Utils/DialogRunner.h"

#include "Commands/CommandActionMediator.h"
#include "CityDatabase.h"
#include "DatabaseObject.h"
#include "City.h"
#include "Enumerators.h"
#include "File.h"
#include "Log.h"
#include "Model/ModelCity.h"
#include "Model/VexaTableModel.h"
#include "ObjectInfo.h"
#include "Progress.h"
#include "Tools/IView.h"
#include "Utils/ISelector.h"
#include "Utils/SelectionSet.h"
#include "Widgets/ProgressDialogEx.h"
#include "ZylApplication.h"
#include "ZylDocument.h"
#include "ZylView.h"

#include "GrafoGraphicsContext.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>
#include <QStackedWidget>
#include <QThreadPool>
#include <QTimer>

#include <cwchar>
#include <set>
#include <string>
#include <utility>

namespace zyl {

ZylMainWindow::ZylMainWindow() : QMainWindow(nullptr)
{
    // Qt deletes the window once a close is accepted, so it must be created with new and not be
    // used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    if (ZylApplication* app = ZylApplication::Instance()) {
        connect(app, &ZylApplication::Idle, this, &ZylMainWindow::Idle);
        connect(app, &ZylApplication::DocumentAdded, this, &ZylMainWindow::DocumentAdded);
        connect(app, &ZylApplication::DocumentWillBeRemoved, this, &ZylMainWindow::DocumentWillBeRemoved);
        connect(app, &ZylApplication::DocumentActivated, this, &ZylMainWindow::DocumentActivated);
    }
    setUnifiedTitleAndToolBarOnMac(true);
    setAcceptDrops(true);
    m_dragDrop.setParentWidget(this);
    // The timer has no parent, so the destructor has to delete it.
    m_pollTimer = new QTimer();
    connect(m_pollTimer, &QTimer::timeout, this, &ZylMainWindow::OnModelessProgressUpdate);
    m_pollTimer->start(IdlePollMs);
}

ZylMainWindow::~ZylMainWindow()
{
    // The timer goes first, so no further poll can reach the window while the rest is taken down.
    delete m_pollTimer;
    m_pollTimer = nullptr;
    m_tableModel.reset();
    // Empties the list only; the views themselves are not deleted by this line.
    m_views.clear();
}

ZylView* ZylMainWindow::ActiveDocumentView()
{
    return m_activeView;
}

const ZylView* ZylMainWindow::ActiveDocumentView() const
{
    return m_activeView;
}

// Ties the window to the active view's document, or unties it. The two branches must list the same
// signals: one connected but not disconnected would keep delivering from a document that is no
// longer active, and twice once it is activated again.
void ZylMainWindow::connectDocument(ZylDocument* document, bool on)
{
    if (!document)
        return;
    if (on) {
        connect(document, &ZylDocument::SelectionChanged, this, &ZylMainWindow::OnSelectionChanged);
        connect(document, &ZylDocument::SelectableClassIDsHaveChanged, this,
                &ZylMainWindow::OnSelectableClassIDsHaveChanged);
        connect(this, &ZylMainWindow::UserCsHasChanged, document, &ZylDocument::UserCsHasChanged);
        if (const std::shared_ptr<ModelCity>& city = document->City())
            connect(city.get(), &ModelCity::CityPropertyModified, this, &ZylMainWindow::OnCityPropertyModified);
    } else {
        disconnect(document, &ZylDocument::SelectionChanged, this, &ZylMainWindow::OnSelectionChanged);
        disconnect(document, &ZylDocument::SelectableClassIDsHaveChanged, this,
                   &ZylMainWindow::OnSelectableClassIDsHaveChanged);
        disconnect(this, &ZylMainWindow::UserCsHasChanged, document, &ZylDocument::UserCsHasChanged);
        if (const std::shared_ptr<ModelCity>& city = document->City())
            disconnect(city.get(), &ModelCity::CityPropertyModified, this, &ZylMainWindow::OnCityPropertyModified);
    }
}

void ZylMainWindow::SetActiveDocumentView(ZylView* view)
{
    // Besides saving work, this keeps connectDocument from connecting the same document a second
    // time.
    if (view == m_activeView)
        return;
    // The old document is reached through m_activeView, so it must be disconnected before the
    // member changes.
    if (m_activeView)
        connectDocument(m_activeView->Document(), false);
    m_activeView = view;
    if (view) {
        // Views that a deriving window placed in pages of its own are not in the stack, and for
        // them the stack is left alone.
        if (m_stack && m_stack->indexOf(view) >= 0)
            m_stack->setCurrentWidget(view);
        // A view that has not been created yet, or has no parent, is made active without being
        // shown or focused. Showing one without a parent would open it as a separate window.
        if (view->testAttribute(Qt::WA_WState_Created) && view->parentWidget()) {
            view->show();
            if (IView* tool = dynamic_cast<IView*>(view))
                tool->SetFocus(true);
            else
                view->setFocus();
        }
    }
    // The title is built from m_activeView, so it can only be refreshed after the assignment
    // above.
    setWindowTitle(GenerateWindowTitle());
    if (view)
        connectDocument(view->Document(), true);
    // Emitted after the member, the title and the connections are settled, so receivers that ask
    // for the active view get the new one.
    emit ActiveDocumentViewChanged(view);
    if (CommandActionMediator* mediator = CommandActionMediator::Instance())
        mediator->UpdateAllCommandActions(true);
    // Called directly because a change of view changes the selection the window is concerned with,
    // although no document has sent a signal.
    OnSelectionChanged();
    OnSelectableClassIDsHaveChanged();
}

QObject* ZylMainWindow::ThisQObject()
{
    return this;
}

void ZylMainWindow::SetDataTableVisible(bool) {}

bool ZylMainWindow::IsDataTableVisible() const
{
    return false;
}

void ZylMainWindow::SetDataTableModel(const std::shared_ptr<VexaTableModel>& model)
{
    m_tableModel = model;
}

std::shared_ptr<VexaTableModel> ZylMainWindow::GetDataTableModel() const
{
    return m_tableModel;
}

// Points the data table at a class of the active document, with a filter. Without an active view,
// or with no class name, model or database, an existing table is emptied rather than left showing
// old rows.
void ZylMainWindow::UpdateDataTable(const QString& className, const QString& filter, const QString& displayName)
{
    if (!m_activeView) {
        if (m_tableModel)
            m_tableModel->resetModel();
        return;
    }
    ZylDocument* document = m_activeView->Document();
    // The table model is created on first need and then reused. With neither a model nor a
    // document there is nothing to fill, and the method ends below.
    if (!m_tableModel && document)
        m_tableModel = std::make_shared<VexaTableModel>(nullptr);
    if (!m_tableModel)
        return;
    const std::shared_ptr<ModelCity> city = document ? document->City() : nullptr;
    if (className.isEmpty() || !city || !city->Db()) {
        m_tableModel->resetModel();
    } else if (m_tableModel->initialize(city->Db()->GetPooledConnection(), className, filter)) {
        m_tableModel->setDisplayName(displayName);
    } else {
        ZYL_LOG_DEBUG(L"could not initialize data table model.");
    }
    UpdateDataTableTitle();
}

void ZylMainWindow::UpdateDataTableTitle() {}

// Climbs from the active view to the topmost parent and switches the siblings at each level. The
// ancestors themselves are left alone, because disabling a widget in Qt also disables its children
// and would take the view with it.
void ZylMainWindow::SetViewExclusive(bool exclusive)
{
    QObject* object = m_activeView.data();
    while (object) {
        QObject* parent = object->parent();
        if (!parent)
            break;
        for (QObject* child : parent->children()) {
            // Children also include layouts, timers and other objects that are not widgets. The
            // test makes the static cast below valid.
            if (child == object || !child->isWidgetType())
                continue;
            static_cast<QWidget*>(child)->setEnabled(!exclusive);
        }
        object = parent;
    }
}

void ZylMainWindow::ShowFullScreen(bool fullScreen)
{
    // The exclusive or flips only the full-screen bit, so a maximised window is still maximised
    // after leaving full screen. The comparison makes a repeated request do nothing.
    if (fullScreen != IsFullScreen())
        setWindowState(windowState() ^ Qt::WindowFullScreen);
}

bool ZylMainWindow::IsFullScreen() const
{
    return windowState().testFlag(Qt::WindowFullScreen);
}

void ZylMainWindow::ReadSettings()
{
    ZylApplication* app = ZylApplication::Instance();
    QSettings* settings = app ? app->UserSettings() : nullptr;
    if (!settings)
        return;
    settings->beginGroup(QStringLiteral("MainWindow"));
    restoreGeometry(settings->value(QStringLiteral("geometry")).toByteArray());
    // The version number 0 must match the one given to saveState in WriteSettings, or Qt rejects
    // the stored state. On a first start both values are empty and the window keeps its default
    // layout.
    restoreState(settings->value(QStringLiteral("state")).toByteArray(), 0);
    settings->endGroup();
}

void ZylMainWindow::WriteSettings()
{
    ZylApplication* app = ZylApplication::Instance();
    QSettings* settings = app ? app->UserSettings() : nullptr;
    if (!settings)
        return;
    // Full screen is left while the layout is saved and entered again afterwards, so the stored
    // geometry and state are those of the ordinary window.
    const bool fullScreen = IsFullScreen();
    if (fullScreen)
        setWindowState(windowState() ^ Qt::WindowFullScreen);
    settings->beginGroup(QStringLiteral("MainWindow"));
    settings->setValue(QStringLiteral("geometry"), saveGeometry());
    settings->setValue(QStringLiteral("state"), saveState(0));
    settings->endGroup();
    if (fullScreen)
        setWindowState(windowState() ^ Qt::WindowFullScreen);
}

// Takes a view into the window's list and gives it a place if it has none. False means a null
// argument or a view that is already listed; nothing is changed then.
bool ZylMainWindow::AddDocumentView(ZylDocument* document, ZylView* view)
{
    if (!document || !view || m_views.contains(view))
        return false;
    m_views.append(view);
    // A deriving window that placed the view in a page area of its own keeps
    // it there; otherwise the view goes into the base's stacked central area.
    if (!view->parentWidget()) {
        // The stack is made for the first view that arrives without a parent. A window whose views
        // all have pages of their own never gets one, and its central widget is not replaced.
        if (!m_stack) {
            m_stack = new QStackedWidget(this);
            setCentralWidget(m_stack);
        }
        m_stack->addWidget(view);
        m_stack->setCurrentWidget(view);
    }
    view->ensureCreated();
    return true;
}

void ZylMainWindow::RemoveDocumentView(ZylView* view, bool close)
{
    if (!view)
        return;
    if (!m_views.contains(view)) {
        qDebug("RemoveDocumentView: View specified not found.");
        return;
    }
    // Removed before closing, so a second call for the same view made while it closes finds
    // nothing and returns.
    m_views.removeAll(view);
    if (!close)
        return;
    QPointer<ZylView> guard(view);
    // Must be read before close, after which the view may no longer exist. The QPointer turns null
    // if it has been deleted.
    const bool deletesItself = view->testAttribute(Qt::WA_DeleteOnClose);
    view->close();
    // A view that deletes itself on close is gone (or about to go) already.
    if (guard && !deletesItself)
        delete guard.data();
}

// Works on a copy of the document's view list, because the list shrinks as views close and
// counting through it directly would skip some. The guarded pointers turn null for views that
// disappear along the way.
void ZylMainWindow::RemoveAllDocumentViews(ZylDocument* document, bool close)
{
    if (!document)
        return;
    // Closing a view takes it off its document (the last one closes an
    // autoClose document, which is not touched after that).
    QList<QPointer<ZylView>> views;
    for (int i = 0; i < document->ViewCount(); ++i)
        views.append(document->ViewAt(i));
    for (const QPointer<ZylView>& view : views) {
        if (!view)
            continue;
        // The active view is given up before it closes, while its document can still be reached to
        // disconnect the signals.
        if (m_activeView == view)
            SetActiveDocumentView(nullptr);
        RemoveDocumentView(view.data(), close);
    }
}

// Composes a title such as "Org App: Build 12 (64-bit) - Town (/data/models)". Without a document,
// model or database only the first part remains, and without an application that part is empty. A
// blank model name is replaced by the file name.
QString ZylMainWindow::GenerateWindowTitle() const
{
    QString title;
    if (ZylApplication* app = ZylApplication::Instance())
        title = tr("%1 %2: Build %3 (%4-bit)")
                    .arg(app->GetOrganizationName(), app->GetName())
                    .arg(app->GetBuildNumber())
                    .arg(app->GetBuildBits());
    const ZylView* view = m_activeView.data();
    const ZylDocument* document = view ? view->Document() : nullptr;
    if (!document || !document->City() || !document->City()->Db())
        return title;
    // The model by its name and its folder: two models of one name (or of
    // one file name) are told apart.
    const QFileInfo file(QString::fromStdWString(document->City()->Db()->Path()));
    QString name = document->City()->GetName();
    if (name.trimmed().isEmpty())
        name = file.fileName();
    // Name and folder are filled in by a single arg call, so a model name that itself contains
    // "%2" is not mistaken for a placeholder.
    return title + QStringLiteral(" - %1 (%2)").arg(name, QDir::toNativeSeparators(file.absolutePath()));
}

// Decides whether the window may close, in an order that matters: running tasks, then saving, then
// closing the documents. Each refusal returns false before the next step begins, so documents that
// could not be saved are never closed.
bool ZylMainWindow::AllowWindowClose()
{
    QThreadPool* pool = QThreadPool::globalInstance();
    // Counts every busy thread of the global pool, whoever started it. QtConcurrent::run uses this
    // pool, so a region export in ExportToYBX holds the window open until its file is written.
    if (pool && pool->activeThreadCount() > 0) {
        ZylApplication* app = ZylApplication::Instance();
        QMessageBox box(QMessageBox::Warning, tr("Application Shutdown"),
                        tr("The application couldn't be closed due to running tasks!"), QMessageBox::Ok,
                        app ? app->MainWindow() : this);
        zyl::DialogRunner::Exec(box);
        return false;
    }
    ZylApplication* app = ZylApplication::Instance();
    if (!app)
        return true;
    if (!app->SaveAllDocuments())
        return false;
    // The window hides only once every document has closed: a refused close
    // leaves it shown and running.
    if (!app->CloseAllDocuments())
        return false;
    hide();
    return true;
}

bool ZylMainWindow::UpdateCommandAction(QAction*)
{
    return false;
}

bool ZylMainWindow::ExecuteCommandAction(QAction*)
{
    return false;
}

int ZylMainWindow::progressPollInterval() const
{
    return m_pollTimer ? m_pollTimer->interval() : 0;
}

bool ZylMainWindow::isProgressPollActive() const
{
    return m_pollTimer && m_pollTimer->isActive();
}

void ZylMainWindow::Idle() {}

void ZylMainWindow::UpdateStartPage() {}

void ZylMainWindow::UpdateCommandActionsInWidget()
{
    // The widget is taken from sender(), so this works only as a slot connected to a widget's
    // signal. Called directly, it finds no sender and does nothing.
    QWidget* widget = qobject_cast<QWidget*>(sender());
    if (!widget)
        return;
    if (CommandActionMediator* mediator = CommandActionMediator::Instance())
        mediator->UpdateCommandActions(widget->actions());
}

void ZylMainWindow::DocumentAdded(ZylDocument* document)
{
    if (!document)
        return;
    // Unique connections keep a document announced twice from delivering its view signals twice.
    connect(document, &ZylDocument::ViewAdded, this, &ZylMainWindow::DocumentViewAdded, Qt::UniqueConnection);
    connect(document, &ZylDocument::ViewWillBeRemoved, this, &ZylMainWindow::DocumentViewWillBeRemoved,
            Qt::UniqueConnection);
    connect(document, &ZylDocument::FeaturesChanged, this, &ZylMainWindow::OnFeaturesChanged, Qt::UniqueConnection);
    // A change to a single feature is treated like a change to its whole class; the feature id is
    // dropped because the table refreshes by class.
    connect(document, &ZylDocument::FeatureChanged, this, [this](int classId, qint64) { OnFeaturesChanged(classId); });
}

void ZylMainWindow::DocumentWillBeRemoved(ZylDocument*)
{
    // The table may be reading through a connection of the departing document's database, so it is
    // emptied beforehand, whichever document is leaving.
    if (m_tableModel) {
        m_tableModel->resetModel();
        UpdateDataTableTitle();
    }
}

void ZylMainWindow::DocumentActivated(ZylDocument*) {}

void ZylMainWindow::DocumentViewAdded(ZylView* view)
{
    SetActiveDocumentView(view);
}

void ZylMainWindow::DocumentViewWillBeRemoved(ZylView* view)
{
    // The removal of any other view leaves the active one alone. When the active view goes, no
    // successor is chosen here and the window is left without one.
    if (view && view == m_activeView)
        SetActiveDocumentView(nullptr);
}

// Refreshes the data table only if it shows the changed class. The table's name is translated to a
// class id in the active model's database and compared.
void ZylMainWindow::OnFeaturesChanged(int classId)
{
    if (!m_tableModel)
        return;
    const std::shared_ptr<Database>& db = ModelCity::GetActiveCityDb();
    if (db && db->GetClassID(m_tableModel->tableName().toStdWString()) == classId) {
        m_tableModel->updateModel();
        UpdateDataTableTitle();
    }
}

void ZylMainWindow::OnSelectionChanged() {}

void ZylMainWindow::OnSelectableClassIDsHaveChanged() {}

// Compares the text of the property name, not the pointer. A new name changes the title; a new
// coordinate system is passed on by signal, which connectDocument has linked to the active
// document.
void ZylMainWindow::OnCityPropertyModified(const wchar_t* property)
{
    if (!property)
        return;
    if (std::wcscmp(property, DatabaseObject::_Name()) == 0)
        setWindowTitle(GenerateWindowTitle());
    else if (std::wcscmp(property, City::_CoordSysWkt()) == 0)
        emit UserCsHasChanged();
}

void ZylMainWindow::OnModelessProgressUpdate()
{
    // The timer rests during the poll, so a slow one cannot overlap with the next. It starts again
    // only at the last line, so an early return added here would end polling for good.
    m_pollTimer->stop();
    bool locked = false;
    for (int attempt = 1; attempt <= 4 && !locked; ++attempt) {
        locked = Progress::LockProgressInfo();
        if (!locked)
            ZYL_LOG_WARN(L"OnModelessProgressUpdate : Attempt #" + std::to_wstring(attempt) +
                         L" to lock progress info");
    }
    bool hasProgress = false;
    bool running = false;
    if (locked) {
        // The list may be read only while the lock is held. Two flags carry the result out, and
        // the view is called after unlocking, so its code cannot hold up threads that report
        // progress.
        const Progress::Children& roots = Progress::GetRootElements();
        hasProgress = !roots.empty();
        for (const Progress* root : roots)
            if (root && !root->isFinished())
                running = true;
        Progress::UnlockProgressInfo();
    } else {
        ZYL_LOG_WARN(L"OnModelessProgressUpdate : Unable to lock progress info");
    }
    int interval = IdlePollMs;
    // Three outcomes: an unfinished root shows the display and polls at the busy rate; no roots at
    // all hides it; roots that have all finished leave it as it is. The last two go back to the
    // idle rate.
    if (running) {
        if (m_activeView)
            m_activeView->showModelessProgress();
        interval = BusyPollMs;
    } else if (!hasProgress) {
        if (m_activeView)
            m_activeView->hideModelessProgress();
    }
    m_pollTimer->start(interval);
}

// Selects what can be seen by picking over the full drawing area, from (0, 0) to the device's
// width and height. Objects hidden from the picker are therefore not included.
void ZylMainWindow::SelectAllVisible()
{
    if (!m_activeView)
        return;
    GrafoGraphicsContext* gc = m_activeView->GetGC();
    if (!gc)
        return;
    ProgressDialogEx progress(tr("Applying vision-based selection..."), nullptr);
    ZylDocument* document = m_activeView->Document();
    const std::shared_ptr<SelectionSet> selection = document ? document->GetSelectionSet() : nullptr;
    if (!selection)
        return;
    // The selectable classes are used twice: to tell the selector what to pick and to filter what
    // it returns.
    std::set<short> selectable;
    EnumerateIntoInsertContainer<short, std::set<short>> sink(selectable);
    selection->getSelectableClassIDs(sink);
    std::unique_ptr<ISelector> selector(ISelector::Create(m_activeView, Color4B(0, 0, 0, 0)));
    if (!selector)
        return;
    selector->SetSelectableClassIDs(selectable);
    std::set<ObjectInfo> objects;
    selector->PickInRegion(Vec<2, float>(0.0f, 0.0f),
                           Vec<2, float>(float(gc->DeviceWidth()), float(gc->DeviceHeight())), objects);
    // Several picked objects can belong to one feature. The set merges them: (4, 17), (4, 17) and
    // (6, 2) leave two features.
    std::set<std::pair<short, int64_t>> features;
    for (const ObjectInfo& object : objects)
        if (selectable.count(object.classID()))
            features.insert({object.classID(), object.featureID()});
    FeedFromContainer<std::pair<short, int64_t>, std::set<std::pair<short, int64_t>>> feed(features);
    // Reached even if nothing was picked, in which case the feed is empty.
    selection->combineFeatures(api::FeatureSet::Set, feed);
}

void ZylMainWindow::closeEvent(QCloseEvent* event)
{
    if (!AllowWindowClose()) {
        event->ignore();
        return;
    }
    // Stored only after the close has been permitted, so a refused one writes nothing.
    // AllowWindowClose has usually hidden the window by then, so switching out of full screen for
    // saving is not seen.
    WriteSettings();
    event->accept();
}

void ZylMainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    setWindowTitle(GenerateWindowTitle());
    // Sent on every show event and not just the first, so a receiver that wants to act once must
    // keep track itself.
    emit Shown();
}

void ZylMainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    // The helper, given this window as its parent widget in the constructor, handles all four drag
    // events. Qt delivers them only because the constructor also enabled drops.
    m_dragDrop.dragEnterEvent(event);
}

void ZylMainWindow::dragMoveEvent(QDragMoveEvent* event)
{
    m_dragDrop.dragMoveEvent(event);
}

void ZylMainWindow::dropEvent(QDropEvent* event)
{
    m_dragDrop.dropEvent(event);
}

void ZylMainWindow::dragLeaveEvent(QDragLeaveEvent* event)
{
    m_dragDrop.dragLeaveEvent(event);
}

} // namespace zyl
