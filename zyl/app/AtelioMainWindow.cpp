#include "AtelioMainWindow.h"
#include "ScriptingWidget.h"
#include "Utils/DialogRunner.h"

#include "AtelioApp.h"
#include "AtelioView.h"
#include "ImportDnDHandler.h"
#include "DataSources/DataSourceMenu.h"
#include "StatusBar.h"
#include "TileLoadingProgress.h"
#include "ZeroDocView.h"
#include "ZYLUnitTestSuite.h"
#include "ScriptErrors.h"
#include "Widgets/Dialogs/ScreenShotDialog.h"
#include "DockWidget.h"
#include "FrameTiming.h"
#include "ICamera.h"
#include "ViewPoint.h"
#include "GizmoImageCreator.h"
#include "GrafoGraphicsContext.h"
#include "GrafoGraphicsShare.h"
#include "GrafoView.h"
#include "IImage.h"
#include "LocaleSettings.h"
#include "Log.h"
#include "ModelScene.h"
#include "PanelRegistry.h"
#include "SmartCityUIWrapperImpl.h"
#include "ToolbarHorizontalExpander.h"
#include "ViewWindow.h"
#include "ZylApplication.h"
#include "ZylDocument.h"
#include "ZylView.h"
#include "Commands/CommandActionMediator.h"
#include "Model/VexaTableModel.h"
#include "Tools/DrawTools/EditTool.h"
#include "Tools/NavToolBase.h"
#include "Widgets/ToolTips/ToolTip.h"
#include "Tools/RectSelectionManipulator.h"
#include "Tools/SpatialSelectionManipulator.h"
#include "Tools/ToolManager.h"
#include "Tools/ZylLookAtTool.h"
#include "Utils/SettingUtil.h"
#include "DocumentItemModels.h"
#include "Model/ModelCity.h"
#include "Stylization/StyleModel.h"
#include "Utils/SelectionSet.h"
#include "Utils/SmartCityUIWrapper.h"
#include "Widgets/DataTable/VexaTableView.h"
#include "Widgets/Log/LogModel.h"
#include "Widgets/ModelExplorerTree/ModelExplorerModel.h"
#include "Widgets/QuickSearchWidget.h"
#include "Widgets/Theming/ThemingWidget.h"
#include "wexception.h"
#include "CityDatabase.h"
#include "ui_AtelioMainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QUrl>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenuBar>
#include <QScriptEngine>
#include <QScriptValue>
#include <QSettings>
#include <QStackedWidget>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <log4cplus/logger.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <utility>

namespace zyl {

namespace {

bool SavePng(const zyl::IImage& image, const std::string& file)
{
    const int w = int(image.width()), h = int(image.height());
    QImage out(w, h, QImage::Format_RGBA8888);
    for (int y = 0; y < h; ++y) {
        const unsigned char* p = image.lineData(uint64_t(y), 0);
        for (int x = 0; x < w; ++x, p += 4)
            out.setPixelColor(
                x, y, image.format() == zyl::IImage::BGRA ? QColor(p[2], p[1], p[0]) : QColor(p[0], p[1], p[2]));
    }
    return out.save(QString::fromStdString(file), "PNG");
}

// Ends the event loop with the status once it runs (the last frame may come
// while the start-up still processes events).
void ExitWhenLoopRuns(QObject* context, int status)
{
    if (context->thread()->loopLevel() > 0) {
        QCoreApplication::exit(status);
        return;
    }
    QTimer::singleShot(10, context, [context, status] { ExitWhenLoopRuns(context, status); });
}

// The pictures of the window's actions by what they do: the program's icon
// theme first (installed beside it), the form's picture when the theme has
// none.
void ApplyThemeIcons(Ui_AtelioMainWindow& ui)
{
    const std::pair<QAction*, const char*> actions[] = {
        {ui.action_City_Open, "document-open"},
        {ui.action_City_New, "document-new"},
        {ui.action_City_Close, "document-close"},
        {ui.action_City_Save_As, "document-save-as"},
        {ui.action_City_Properties, "document-properties"},
        {ui.action_City_ExportToYbx, "document-export"},
        {ui.action_City_Camera_Snapshot, "camera-photo"},
        {ui.action_Exit, "application-exit"},
        {ui.action_Application_Preferences, "configure"},
        {ui.action_Edit_Delete, "edit-delete"},
        {ui.action_Edit_Select_All, "edit-select-all"},
        {ui.action_Edit_Invert_Selection, "edit-select-invert"},
        {ui.action_Edit_AttributeFilter, "view-filter"},
        {ui.action_Edit_Zoom_to_Selected_Now, "zoom-fit-selection"},
        {ui.action_View_Generate, "view-refresh"},
        {ui.action_View_Full_Screen, "view-fullscreen"},
        {ui.action_Help, "help-contents"},
        {ui.action_About, "help-about"},
    };
    for (const auto& [action, name] : actions)
        if (action)
            action->setIcon(QIcon::fromTheme(QLatin1String(name), action->icon()));
}

} // namespace

AtelioMainWindow::AtelioMainWindow() : m_ui(std::make_shared<Ui_AtelioMainWindow>())
{
    m_importHandler = std::make_shared<ImportDnDHandler>();
    m_ui->setupUi(this);
    // Every modal dialog of the program is announced here too: scripts and
    // tests listen to the window.
    if (zyl::DialogRunner* runner = zyl::DialogRunner::Instance())
        connect(runner, &zyl::DialogRunner::DialogOpened, this, &AtelioMainWindow::DialogOpened);
    ApplyThemeIcons(*m_ui);
    CreatePanelActions();

    // The style palette and rules panels ask the framework for the
    // city-styles wrapper.
    if (!zyl::SmartCityUIWrapper::Instance()) {
        m_styleWrapper = std::make_unique<SmartCityUI::SmartCityUIWrapperImpl>();
        zyl::SmartCityUIWrapper::SetInstance(m_styleWrapper.get());
    }
    // Hovering a feature in a view shows its tooltip balloon, a right
    // click pins one.
    if (!zyl::NavToolBase::ShowToolTipHook)
        zyl::ToolTip::InstallNavigationHook();

    m_viewStack = new QStackedWidget(m_ui->centralwidget);
    m_viewStack->setObjectName(QStringLiteral("ViewsWidget"));
    m_ui->vboxLayout->addWidget(m_viewStack);
    connect(m_viewStack, &QStackedWidget::currentChanged, this, &AtelioMainWindow::CurrentViewChanged);

    ReadSettings();
    // Geometry saved on a larger screen (or by a window its docks had grown
    // past the screen) does not put the window's bottom off this one.
    DockWidget::keepWindowOnScreen(this);
    zyl::ZylApplication* app = zyl::ZylApplication::Instance();
    m_settings = app ? app->UserSettings() : nullptr;
    if (m_settings)
        zyl::SettingUtil::DeserializeSettings(*m_settings);
    zyl::SettingUtil::ApplyGlobalSettings();

    CreateMainToolbar();
    setTabPosition(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea, QTabWidget::North);
    SetupMenuBar();
    InstallDataSourceMenu(*this);
    RegisterCommandActions();
    ShowZeroDocView();

    // Every log event reaches the log view from here on; log4cplus keeps
    // the model by its shared count.
    m_logModel = new zyl::LogModel;
    log4cplus::Logger::getRoot().addAppender(log4cplus::SharedAppenderPtr(m_logModel));

    const wchar_t* language = zyl::LocaleSettings::AppLang();
    zyl::GizmoImageCreator::Initialize(language ? language : L"");

    // The active view's tiles loading, in the status bar, from the view's
    // first frame on.
    TileLoadingProgress::InstallWhen(
        this,
        [this] {
            const zyl::ZylView* view = ActiveDocumentView();
            return view && view->framesPainted() > 0;
        },
        [this] {
            zyl::ZylView* view = ActiveDocumentView();
            zyl::GrafoGraphicsContext* gc = view ? view->GetGC() : nullptr;
            if (!gc)
                return TileLoadingProgress::State();
            const zyl::GrafoGraphicsContext::TileLoading t = gc->tileLoading();
            return TileLoadingProgress::State{t.shown, t.wanted, t.pending};
        });

    // The regression suite's Testing menu, when the application has one.
    if (AtelioApp* program = AtelioApp::Instance())
        if (auto* suite = qobject_cast<zyl::ZYLUnitTestSuite*>(program->TestSuite()))
            suite->CreateTestMenu(this);
}

AtelioMainWindow::~AtelioMainWindow()
{
    // The document views go while the window is whole: a view leaving its
    // document commits it, which may draw the model's thumbnail and ask
    // this window to refresh its start page. They let go of their tools
    // (members of the window) first.
    std::vector<zyl::ZylView*> views;
    for (const auto& [view, tools] : m_viewTools)
        views.push_back(view);
    for (zyl::ZylView* view : documentViews())
        if (std::find(views.begin(), views.end(), view) == views.end())
            views.push_back(view);
    for (zyl::ZylView* view : views)
        view->EmptyToolManager();
    m_viewTools.clear();
    for (zyl::ZylView* view : views)
        delete view;
    // The log model leaves the root logger on its own thread (this one).
    if (m_logModel)
        log4cplus::Logger::getRoot().removeAppender(log4cplus::SharedAppenderPtr(m_logModel));
    m_importHandler.reset();
    // The demonstration view goes with its container (a child of the start
    // page); the docks and their panels are children of the window.
    if (m_styleWrapper && zyl::SmartCityUIWrapper::Instance() == m_styleWrapper.get())
        zyl::SmartCityUIWrapper::SetInstance(nullptr);
}

QList<QAction*> AtelioMainWindow::SelectionToolActions() const
{
    return {m_selectPoint, m_selectWindow, m_selectRectangle, m_selectPolygon, m_selectCircle};
}

QList<QAction*> AtelioMainWindow::RecentModelActions() const
{
    return {m_recent[0], m_recent[1], m_recent[2], m_recent[3], m_recent[4]};
}

QAction* AtelioMainWindow::DrawStripAction() const
{
    return m_ui->action_View_ShowDrawStrip;
}

QAction* AtelioMainWindow::ReelcastAction() const
{
    return m_ui->action_View_Reelcast;
}

QAction* AtelioMainWindow::FullScreenAction() const
{
    return m_ui->action_View_Full_Screen;
}

DockWidget* AtelioMainWindow::Dock(const QString& objectName) const
{
    for (const auto& [id, dock] : m_docks)
        if (dock->objectName() == objectName)
            return dock;
    return nullptr;
}

PanelRegistry& AtelioMainWindow::Panels() const
{
    static PanelRegistry none;
    AtelioApp* app = AtelioApp::Instance();
    return app ? app->Panels() : none;
}

DockWidget* AtelioMainWindow::PanelDock(const QString& id) const
{
    const auto found = m_docks.find(id);
    return found == m_docks.end() ? nullptr : found->second;
}

QAction* AtelioMainWindow::PanelAction(const QString& id) const
{
    for (const auto& [panel, action] : m_panelActions)
        if (panel == id)
            return action;
    return nullptr;
}

QString AtelioMainWindow::PanelOfAction(QAction* action) const
{
    for (const auto& [panel, entry] : m_panelActions)
        if (entry == action)
            return panel;
    return QString();
}

void AtelioMainWindow::CreatePanelActions()
{
    for (const PanelDescriptor& panel : Panels().Panels()) {
        auto* action = new QAction(this);
        action->setObjectName(panel.actionName);
        // Its command (Command.Window.ShowPanel) reads the panel here.
        action->setProperty("Window.Panel", panel.id);
        action->setCheckable(true);
        action->setText(panel.actionText);
        if (!panel.iconText.isEmpty())
            action->setIconText(panel.iconText);
        if (!panel.toolTip.isEmpty())
            action->setToolTip(panel.toolTip);
        if (!panel.shortcut.isEmpty())
            action->setShortcut(QKeySequence(panel.shortcut));
        const QIcon picture = panel.icon.isEmpty() ? QIcon() : QIcon(panel.icon);
        action->setIcon(panel.themeIcon.isEmpty() ? picture : QIcon::fromTheme(panel.themeIcon, picture));
        m_ui->menu_Window->addAction(action);
        m_panelActions.emplace_back(panel.id, action);
    }
}

bool AtelioMainWindow::ReadVisibleSetting(const QString& key, bool defaultValue) const
{
    if (!m_settings)
        return defaultValue;
    return m_settings->value(QStringLiteral("%1/%2").arg(key, QStringLiteral("Visible")), defaultValue).toBool();
}

void AtelioMainWindow::WriteVisibleSetting(const QString& key, bool value)
{
    if (m_settings)
        m_settings->setValue(QStringLiteral("%1/%2").arg(key, QStringLiteral("Visible")), value);
}

void AtelioMainWindow::CreateMainToolbar()
{
    if (m_mainToolbar)
        return;
    m_mainToolbar = new QToolBar(this);
    m_mainToolbar->setObjectName(QStringLiteral("toolBarLeftMainWindow"));
    m_mainToolbar->setMovable(false);
    m_mainToolbar->setFloatable(false);
    m_mainToolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    addToolBar(Qt::TopToolBarArea, m_mainToolbar);
    m_mainToolbar->setWindowTitle(tr("Main Toolbar"));
    for (const auto& [id, action] : m_panelActions)
        if (const PanelDescriptor* panel = Panels().Find(id))
            if (panel->onToolbar)
                m_mainToolbar->addAction(action);
    m_mainToolbar->addWidget(new ToolbarHorizontalExpander(m_mainToolbar));
    m_quickSearch = new zyl::QuickSearchWidget(m_mainToolbar);
    m_quickSearch->setObjectName(QStringLiteral("QuickSearch"));
    m_quickSearch->addSearchType(QStringLiteral("Feature"));
    m_quickSearch->setActiveSearchType(QStringLiteral("Feature"));
    m_quickSearch->installEventFilter(this);
    m_quickSearchAction = m_mainToolbar->addWidget(m_quickSearch);
    m_quickSearchAction->setObjectName(QStringLiteral("Action.Edit.QuickSearch"));
    connect(m_quickSearch, qOverload<QString, QString>(&zyl::QuickSearchWidget::search), this,
            &AtelioMainWindow::QuickSelect);
    m_mainToolbar->setVisible(ReadVisibleSetting(QStringLiteral("MainWindow/Toolbar"), true) && !IsFullScreen());
}

void AtelioMainWindow::SetupMenuBar()
{
    if (!m_ui->menubar)
        return;
    m_ui->menubar->setVisible(ReadVisibleSetting(QStringLiteral("MainWindow/Menubar"), true));
    connect(m_ui->menubar, &QMenuBar::triggered, this, &AtelioMainWindow::LogActionsUFP);
}

// --- Docks.

bool AtelioMainWindow::DockShown(const DockWidget* dock) const
{
    return dock && dock->isVisible();
}

DockWidget* AtelioMainWindow::MakePanelDock(const PanelDescriptor& panel)
{
    if (DockWidget* dock = PanelDock(panel.id))
        return dock;
    if (!panel.factory)
        return nullptr;
    auto* made = new DockWidget(panel.title, panel.objectName, panel.areas, panel.area, panel.tabbed, this);
    made->hide();
    QWidget* content = panel.factory(*this, made);
    if (!content) {
        delete made;
        return nullptr;
    }
    made->setWidget(content);
    m_docks[panel.id] = made;
    return made;
}

DockWidget* AtelioMainWindow::ShowPanelDock(const PanelDescriptor& panel, bool show)
{
    DockWidget* dock = PanelDock(panel.id);
    const bool existed = dock != nullptr;
    if (show && !dock)
        dock = MakePanelDock(panel);
    if (!dock)
        return nullptr;
    dock->setDockVisible(show);
    if (!show || !existed || !panel.freshOnShow || !panel.factory)
        return dock;
    // A fresh panel on every show; the one it replaces is deleted, not left
    // behind as a hidden child of the window.
    if (QWidget* fresh = panel.factory(*this, dock)) {
        QWidget* previous = dock->widget();
        dock->setWidget(fresh);
        delete previous;
    }
    return dock;
}

DockWidget* AtelioMainWindow::ShowPanel(const QString& id, bool show)
{
    const PanelDescriptor* panel = Panels().Find(id);
    if (!panel)
        return nullptr;
    if (panel->needsActiveDocument) {
        zyl::ZylApplication* app = zyl::ZylApplication::Instance();
        if (!app || !app->ActiveDocument())
            return PanelDock(id);
    }
    if (panel->show) {
        // The descriptor is copied: the show may replace registry entries.
        const auto custom = panel->show;
        custom(*this, show);
        return PanelDock(id);
    }
    return ShowPanelDock(*panel, show);
}

void AtelioMainWindow::ShowDataSourceExplorerDock(bool show)
{
    ShowPanel(QStringLiteral("DataSources"), show);
}

void AtelioMainWindow::ShowLogViewDock(bool show)
{
    ShowPanel(QStringLiteral("Log"), show);
}

void AtelioMainWindow::ShowDataTableDock(bool show)
{
    const QString id = QStringLiteral("DataTable");
    DockWidget* dock = PanelDock(id);
    const bool becomesVisible = show && !(dock && IsDataTableVisible());
    const PanelDescriptor* panel = Panels().Find(id);
    if (show && !dock && panel && (dock = MakePanelDock(*panel))) {
        m_dataTable = qobject_cast<zyl::VexaTableView*>(dock->widget());
        if (!GetDataTableModel())
            SetDataTableModel(std::make_shared<zyl::VexaTableModel>(nullptr));
        if (m_dataTable)
            m_dataTable->setModel(GetDataTableModel().get());
    }
    if (becomesVisible)
        FillDataTable(false);
    if (dock)
        dock->setDockVisible(show);
}

void AtelioMainWindow::FillDataTable(bool nextModel)
{
    if (!m_dataTable || !ActiveDocumentView())
        return;
    // The table shows the model explorer's one active item (a feature type
    // or a subset) while that panel is shown.
    zyl::ZylDocument* document = ActiveDocumentView()->Document();
    const auto explorer = zyl::ModelExplorerModel::Of(document);
    const QList<QModelIndex> active = explorer && DockShown(PanelDock(QStringLiteral("ModelExplorer")))
                                          ? explorer->activeItems()
                                          : QList<QModelIndex>();
    if (active.size() == 1) {
        const zyl::ModelExplorerModel::TableContent content = explorer->dataTableContent(active.first());
        UpdateDataTable(content.className, content.filter, content.displayName);
        return;
    }
    const std::shared_ptr<zyl::VexaTableModel> model = GetDataTableModel();
    if (!model)
        return;
    // The next model, opened with the table shown, shows the layer the
    // table showed in the last one (all of it), or says it has none.
    const QString last = nextModel ? model->tableName() : QString();
    const std::shared_ptr<zyl::ModelCity> city = document ? document->City() : nullptr;
    const std::shared_ptr<zyl::Database> db = city ? city->Db() : nullptr;
    if (!last.isEmpty() && db && db->GetClassID(last.toStdWString()) >= 0) {
        UpdateDataTable(last, QString(), QString::fromStdWString(db->GetSchemaInfo().displayName(last.toStdWString())));
        return;
    }
    model->resetModel();
    UpdateDataTableTitle();
    if (!last.isEmpty())
        if (DockWidget* dock = PanelDock(QStringLiteral("DataTable")))
            dock->setWindowTitle(tr("Data Table: this model has no %1; pick a layer in the Model Explorer").arg(last));
}

void AtelioMainWindow::SetDataTableVisible(bool visible)
{
    ShowDataTableDock(visible);
}

bool AtelioMainWindow::IsDataTableVisible() const
{
    return DockShown(PanelDock(QStringLiteral("DataTable")));
}

void AtelioMainWindow::UpdateDataTableTitle()
{
    DockWidget* dock = PanelDock(QStringLiteral("DataTable"));
    if (!dock)
        return;
    const PanelDescriptor* panel = Panels().Find(QStringLiteral("DataTable"));
    QString title = panel ? panel->title : tr("Data Table");
    const std::shared_ptr<zyl::VexaTableModel> model = GetDataTableModel();
    if (model && !model->displayName().isEmpty()) {
        title += QStringLiteral(": %1").arg(model->displayName());
        const int rows = model->rowCount();
        title += rows > 0 ? QStringLiteral(" (%1)").arg(rows) : tr(" (empty)");
    }
    dock->setWindowTitle(title);
    if (m_dataTable && model && m_dataTable->model() != model.get())
        m_dataTable->setModel(model.get());
}

void AtelioMainWindow::ShowHelpDock(bool)
{
    zyl::ZylApplication* app = zyl::ZylApplication::Instance();
    if (!app)
        return;
    // The address comes from the translations: only a web page is handed to
    // the desktop (an untranslated key would be opened as a file name).
    const QUrl page = app->GetWikiPageUrl();
    const QString scheme = page.scheme().toLower();
    if (!page.isValid() || page.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        ZYL_LOG_WARN(L"No help page is configured for this language: " << page.toString().toStdWString());
        return;
    }
    QDesktopServices::openUrl(page);
}

QWidget* AtelioMainWindow::GetDataSourceExplorer()
{
    DockWidget* dock = PanelDock(QStringLiteral("DataSources"));
    return dock ? dock->widget() : nullptr;
}

bool AtelioMainWindow::saveWidgetPicture(QObject* widget, const QString& path) const
{
    // A picture written is a call that acts: a script's call that fails
    // throws the cause.
    auto fail = [this](const QString& cause, QScriptContext::Error type = QScriptContext::UnknownError) {
        ZYL_LOG_WARN(cause.toStdWString());
        if (QScriptEngine* engine = QScriptable::engine())
            vlmr::js::FailCall(engine, vlmr::js::Failing::ByError, cause, type);
        return false;
    };
    QWidget* shown = qobject_cast<QWidget*>(widget);
    if (!shown)
        return fail(tr("wrong argument type in call to saveWidgetPicture: %1 is no widget")
                        .arg(widget ? QString::fromLatin1(widget->metaObject()->className()) : tr("null")),
                    QScriptContext::TypeError);
    const QString name =
        shown->objectName().isEmpty() ? QString::fromLatin1(shown->metaObject()->className()) : shown->objectName();
    const QString notWritten = tr("saveWidgetPicture: the picture of %1 was not written to %2: %3");
    const QString problem = path.isEmpty() ? tr("no file is named") : ScreenShotDialog::PictureTargetProblem(path);
    if (!problem.isEmpty())
        return fail(notWritten.arg(name, path, problem));
    // A script pictures what the window would show: a model's view opened
    // just before has neither its place in the window's layout nor its
    // tiles yet. Each model view shown waits for both, as plenvia-city's
    // snapshot waits for its tiles.
    QList<zyl::ZylView*> models = shown->findChildren<zyl::ZylView*>();
    if (auto* view = qobject_cast<zyl::ZylView*>(shown))
        models.prepend(view);
    for (zyl::ZylView* view : models)
        if (view->isVisibleTo(shown) && view->isVisible() && view->GetGC() &&
            !view->waitForWholeView(ModelScene::LoadWaitMs))
            return fail(notWritten.arg(name, path,
                                       tr("its 3D view did not show the whole model within %1 s (its tiles are "
                                          "still loading)")
                                           .arg(ModelScene::LoadWaitMs / 1000)));
    // The status bar's loading text is polled: it says now what the views
    // show, not what they showed at its last poll.
    for (zyl::TileLoadingProgress* progress : shown->findChildren<zyl::TileLoadingProgress*>())
        progress->Poll();
    QPixmap picture = shown->grab();
    if (picture.isNull())
        return fail(notWritten.arg(name, path,
                                   tr("it draws nothing (%1 x %2 pixels, %3)")
                                       .arg(shown->width())
                                       .arg(shown->height())
                                       .arg(shown->isVisible() ? tr("shown") : tr("hidden"))));
    // A 3D view draws on a native window of its own, which the grab cannot
    // see (it would show whatever lies in that memory): each view shown in
    // the widget gives its frame for its place, the demonstration scene's
    // window too.
    QList<QWidget*> views;
    for (zyl::GrafoView* view : shown->findChildren<zyl::GrafoView*>())
        views << view;
    if (qobject_cast<zyl::GrafoView*>(shown))
        views.prepend(shown);
    if (m_demoView && m_demoContainer && (m_demoContainer == shown || shown->isAncestorOf(m_demoContainer)))
        views << m_demoContainer;
    QPainter painter(&picture);
    for (QWidget* view : views) {
        if (!view->isVisibleTo(shown) || !view->isVisible())
            continue;
        auto* grafo = qobject_cast<zyl::GrafoView*>(view);
        const QImage frame = grafo ? grafo->picture() : m_demoView->picture();
        if (frame.isNull()) {
            ZYL_LOG_WARN(L"saveWidgetPicture: the 3D view drew no picture; its place shows what the window holds");
            continue;
        }
        painter.drawImage(QRect(view->mapTo(shown, QPoint(0, 0)), view->size()), frame);
    }
    painter.end();
    const QString why =
        ScreenShotDialog::WritePicture(picture.toImage(), path, ScreenShotDialog::PictureFormatOf(path));
    if (!why.isEmpty())
        return fail(notWritten.arg(name, path, why));
    return true;
}

int AtelioMainWindow::dropFiles(const QStringList& paths)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    data.setUrls(urls);
    const QPoint at = rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(this, &enter);
    zyl::ADragDropEventHandler* handler = dragDropEventHandlers().currentHandler();
    if (!enter.isAccepted() || !handler)
        return -1;
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(this, &drop);
    // The import the drop queued.
    QCoreApplication::sendPostedEvents(handler, QEvent::MetaCall);
    auto* import = qobject_cast<ImportDnDHandler*>(handler);
    return import ? int(import->LastDataSources().size()) : 0;
}

QObject* AtelioMainWindow::zeroDocView() const
{
    const_cast<AtelioMainWindow*>(this)->makeZeroDocView();
    return m_zeroDocView;
}

bool AtelioMainWindow::startPageShown() const
{
    return m_viewStack && m_startPage && m_viewStack->currentWidget() == m_startPage && m_startPage->isVisible();
}

// --- Pages of the view stack.

void AtelioMainWindow::ShowView(QWidget* view)
{
    if (!m_viewStack)
        return;
    if (!view)
        view = ActiveDocumentView();
    if (!view) {
        qDebug("Error: ShowView: NULL view specified and no active doc view.");
        return;
    }
    if (m_viewStack->currentWidget() != view) {
        int index = m_viewStack->indexOf(view);
        if (index < 0)
            index = m_viewStack->addWidget(view);
        if (index < 0) {
            qDebug("Error: ShowView: View not found!");
            return;
        }
        m_viewStack->setCurrentIndex(index);
    }
    if (auto* atelio = qobject_cast<AtelioView*>(view)) {
        atelio->SetToolStripVisible(ReadVisibleSetting(QStringLiteral("MainWindow/Toolstrip"), true));
        atelio->SetDrawStripVisible(ReadVisibleSetting(QStringLiteral("MainWindow/Drawstrip"), false));
    }
}

void AtelioMainWindow::ShowZeroDocView()
{
    if (!m_viewStack)
        return;
    if (!m_startPage) {
        // The page of the stack holds the start page with the recent models
        // (and the demonstration scene in its place when that is shown).
        m_startPage = new QWidget(this);
        m_startPage->setObjectName(QStringLiteral("StartPage"));
        auto* layout = new QVBoxLayout(m_startPage);
        layout->setContentsMargins(0, 0, 0, 0);
        m_viewStack->addWidget(m_startPage);
    }
    if (m_viewStack->indexOf(m_startPage) < 0) {
        qDebug("Error: ShowZeroDocView: View not found!");
        return;
    }
    m_viewStack->setCurrentWidget(m_startPage);
    setWindowTitle(GenerateWindowTitle());
    scheduleZeroDocView();
}

void AtelioMainWindow::scheduleZeroDocView()
{
    // The web view (WebKit and the page composed from the recent models)
    // comes when the event loop finds the page shown: a script run that
    // makes or opens a model first, and a window that closes, never show
    // it.
    if (!m_zeroDocView)
        QTimer::singleShot(0, this, [this] {
            if (isVisible() && m_viewStack && m_viewStack->currentWidget() == m_startPage)
                makeZeroDocView();
        });
}

void AtelioMainWindow::makeZeroDocView()
{
    if (m_zeroDocView || !m_startPage)
        return;
    m_zeroDocView = new zyl::ZeroDocView(m_startPage);
    connect(m_zeroDocView, &zyl::ZeroDocView::FillContent, this, &AtelioMainWindow::FillZeroDocViewContent);
    connect(m_zeroDocView, &zyl::ZeroDocView::LinkClicked, this, &AtelioMainWindow::ZeroDocViewLinkClicked);
    if (auto* layout = qobject_cast<QBoxLayout*>(m_startPage->layout()))
        layout->insertWidget(0, m_zeroDocView);
    // Shown at once (its page composed as it shows), unless the
    // demonstration scene has its place.
    m_zeroDocView->setVisible(!m_demoView);
}

void AtelioMainWindow::RefreshZeroDocView()
{
    if (m_zeroDocView)
        m_zeroDocView->Reload();
}

void AtelioMainWindow::UpdateStartPage()
{
    RefreshZeroDocView();
}

QWidget* AtelioMainWindow::ZeroDocViewWidget()
{
    makeZeroDocView();
    return m_zeroDocView;
}

void AtelioMainWindow::ShowViewToolbars(bool show)
{
    auto* view = qobject_cast<AtelioView*>(ActiveDocumentView());
    if (!view)
        return;
    view->SetToolStripVisible(show && m_ui->action_View_ShowToolStrip->isChecked());
    view->SetDrawStripVisible(show && m_ui->action_View_ShowDrawStrip->isChecked());
}

void AtelioMainWindow::ShowCanvasToolbars(bool show)
{
    ShowViewToolbars(show);
}

void AtelioMainWindow::SetActiveDocumentView(zyl::ZylView* view)
{
    const bool another = view && view != ActiveDocumentView();
    zyl::ZylMainWindow::SetActiveDocumentView(view);
    if (view)
        ShowView(view);
    // A table left shown turns to the model of the view.
    if (another && IsDataTableVisible())
        FillDataTable(true);
}

void AtelioMainWindow::CurrentViewChanged(int index)
{
    if (index < 0) {
        SetActiveDocumentView(nullptr);
        return;
    }
    if (auto* view = qobject_cast<zyl::ZylView*>(m_viewStack->widget(index)))
        SetActiveDocumentView(view);
}

struct AtelioMainWindow::ViewTools {
    zyl::NavToolBase navigation;
    zyl::RectSelectionManipulator windowSelection;
    zyl::ZylLookAtTool lookAt;
    // The region selections of Edit > Select by Region.
    zyl::SpatialSelectionManipulator rectangle, polygon, circle;
    ViewTools()
    {
        rectangle.SetShape(zyl::SelectionUtil::Rectangle);
        polygon.SetShape(zyl::SelectionUtil::Polygon);
        circle.SetShape(zyl::SelectionUtil::Circle);
    }
    // The edit tool's draw settings per class, read from the model's
    // draw tool definitions as the tool needs them.
    zyl::EditTool::SettingsMap editSettings;
    zyl::EditTool edit{&editSettings};
};

void AtelioMainWindow::ActivateSelectionTool(QAction* action)
{
    zyl::ZylView* view = ActiveDocumentView();
    const auto found = m_viewTools.find(view);
    if (found == m_viewTools.end())
        return;
    // Point selection is the navigation tool's click; window selection drags
    // a rubber band; the region tools draw their shape.
    ViewTools& tools = *found->second;
    zyl::Tool* tool = &tools.navigation;
    if (action == m_selectWindow)
        tool = &tools.windowSelection;
    else if (action == m_selectRectangle)
        tool = &tools.rectangle;
    else if (action == m_selectPolygon)
        tool = &tools.polygon;
    else if (action == m_selectCircle)
        tool = &tools.circle;
    view->GetToolManager()->ActivateTool(tool);
}

void AtelioMainWindow::ActivateEditTool()
{
    zyl::ZylView* view = ActiveDocumentView();
    if (auto* atelio = qobject_cast<AtelioView*>(view)) {
        atelio->ActivateEditTool();
        return;
    }
    const auto found = m_viewTools.find(view);
    if (found != m_viewTools.end())
        view->GetToolManager()->ActivateTool(&found->second->edit);
}

void AtelioMainWindow::ApplyLinksAndToolTips()
{
    const bool links = m_settings && m_settings->value(QStringLiteral("View/ShowLinks"), false).toBool();
    const bool toolTips = !m_settings || m_settings->value(QStringLiteral("View/ShowToolTips"), true).toBool();
    for (zyl::ZylView* view : documentViews()) {
        view->setLinksEnabled(links);
        view->setToolTipsEnabled(toolTips);
    }
}

bool AtelioMainWindow::AddDocumentView(zyl::ZylDocument* document, zyl::ZylView* view)
{
    if (view && !qobject_cast<AtelioView*>(view) && m_viewTools.count(view) == 0) {
        // The mouse navigates and selects through the view's default tool.
        auto tools = std::make_unique<ViewTools>();
        view->GetToolManager()->SetDefaultTool(&tools->navigation);
        m_viewTools.emplace(view, std::move(tools));
        ApplyLinksAndToolTips();
    }
    if (m_viewStack && view && m_viewStack->indexOf(view) < 0) {
        m_viewStack->addWidget(view);
        // Their shortcuts act only while the view has the focus.
        view->addAction(m_ui->action_Edit_Delete);
        view->addAction(m_ui->action_Edit_Select_All);
        view->addAction(m_ui->action_Edit_Unselect_All);
    }
    return zyl::ZylMainWindow::AddDocumentView(document, view);
}

void AtelioMainWindow::RemoveDocumentView(zyl::ZylView* view, bool close)
{
    // The view lets go of its tools before they (or its document) go.
    if (view)
        view->EmptyToolManager();
    const auto tools = m_viewTools.find(view);
    if (tools != m_viewTools.end())
        m_viewTools.erase(tools);
    if (m_viewStack && view && m_viewStack->indexOf(view) >= 0)
        m_viewStack->removeWidget(view);
    else
        qDebug("Error: RemoveDocumentView: ZylView does not exist in tabview");
    zyl::ZylMainWindow::RemoveDocumentView(view, close);
    if (!m_viewStack)
        return;
    for (int i = 0; i < m_viewStack->count(); ++i) {
        if (qobject_cast<zyl::ZylView*>(m_viewStack->widget(i))) {
            m_viewStack->setCurrentIndex(i);
            return;
        }
    }
    ShowZeroDocView();
}

// --- Documents.

void AtelioMainWindow::DocumentAdded(zyl::ZylDocument* document)
{
    zyl::ZylMainWindow::DocumentAdded(document);
    zyl::ZylApplication* app = zyl::ZylApplication::Instance();
    if (m_importHandler && app && app->DocumentCount() >= 1 && !dragDropEventHandlers().contains(m_importHandler))
        dragDropEventHandlers().append(m_importHandler);
    if (document)
        connect(document, &zyl::ZylDocument::SelectableClassIDsHaveChanged, this,
                &AtelioMainWindow::UpdateQuickSearchCompletion, Qt::UniqueConnection);
}

void AtelioMainWindow::DocumentWillBeRemoved(zyl::ZylDocument* document)
{
    zyl::ZylMainWindow::DocumentWillBeRemoved(document);
    zyl::ZylApplication* app = zyl::ZylApplication::Instance();
    if (app && app->DocumentCount() == 1) {
        if (m_importHandler)
            dragDropEventHandlers().remove(m_importHandler);
        // The document's panels go out of sight until the next model comes;
        // the log view and the scripting window stay as they are.
        m_panelsOfLastModel.clear();
        for (const auto& [id, dock] : m_docks) {
            const PanelDescriptor* panel = Panels().Find(id);
            if (!panel || !panel->needsDocument)
                continue;
            if (dock->isVisible())
                m_panelsOfLastModel << id;
            dock->setDockVisible(false);
        }
        ShowZeroDocView();
    }
    // The search was the closed model's.
    if (m_quickSearch) {
        m_quickSearch->clear();
        m_quickSearch->setToolTip(QString());
    }
    if (document)
        disconnect(document, &zyl::ZylDocument::SelectableClassIDsHaveChanged, this,
                   &AtelioMainWindow::UpdateQuickSearchCompletion);
}

void AtelioMainWindow::DocumentActivated(zyl::ZylDocument* document)
{
    zyl::ZylMainWindow::DocumentActivated(document);
    if (!document)
        return;
    UpdateQuickSearchCompletion();
    // The render settings the user keeps (back faces, anti-aliasing) go to
    // the view; its level-of-detail quality stays as the preferences set it.
    if (zyl::ZylView* view = ActiveDocumentView())
        if (zyl::GrafoGraphicsContext* gc = view->GetGC()) {
            zyl::VisOptions options = zyl::SettingUtil::GetVisOptions();
            options.lodQuality = gc->getVisOptions().lodQuality;
            options.cameraLight = gc->getVisOptions().cameraLight;
            gc->setVisOptions(options);
        }
    if (auto* atelio = qobject_cast<AtelioView*>(ActiveDocumentView()))
        if (StatusBar* bar = atelio->GetStatusBar())
            bar->SetShown(ReadVisibleSetting(QStringLiteral("MainWindow/Statusbar"), true));
    ApplyLinksAndToolTips();
    // The panels of the document (model explorer, themes) follow the
    // application's DocumentActivated themselves; those the user had with
    // the last model come back.
    const QStringList panels = std::exchange(m_panelsOfLastModel, QStringList());
    for (const QString& id : panels)
        ShowPanel(id, true);
}

void AtelioMainWindow::UpdateProposal(QString)
{
    zyl::ZylView* view = ActiveDocumentView();
    zyl::ZylDocument* document = view ? view->Document() : nullptr;
    if (!document)
        return;
    if (const std::shared_ptr<zyl::SelectionSet> selection = document->GetSelectionSet())
        selection->clear(-1);
    const std::shared_ptr<zyl::ModelCity> city = document->City();
    const std::shared_ptr<zyl::IGSVModel> baseLayers = document->Service<zyl::IGSVModel>();
    if (city && baseLayers)
        baseLayers->initModel(city);
    if (DockWidget* dock = PanelDock(QStringLiteral("Themes")))
        if (auto* themes = qobject_cast<zyl::ThemingWidget*>(dock->widget()))
            themes->resetThemings();
}

void AtelioMainWindow::UpdateStylePreviews(QStringList catalogues)
{
    zyl::ZylView* view = ActiveDocumentView();
    zyl::ZylDocument* document = view ? view->Document() : nullptr;
    if (!document)
        return;
    if (auto* styles = dynamic_cast<zyl::StyleModel*>(document->GetStyleModel().get()))
        styles->refreshCatalogs(catalogues);
}

// --- Closing, showing and idling.

void AtelioMainWindow::closeEvent(QCloseEvent* event)
{
    // The script of the Scripting window goes with the program: an unsaved
    // one is saved, dropped or kept (the close refused) as the user says.
    if (DockWidget* dock = PanelDock(QStringLiteral("Scripting")))
        if (auto* scripting = qobject_cast<zyl::ScriptingWidget*>(dock->widget()))
            if (!scripting->MayDropScript()) {
                event->ignore();
                return;
            }
    zyl::ZylMainWindow::closeEvent(event);
    if (event->isAccepted())
        emit MainWindowClosing();
}

void AtelioMainWindow::showEvent(QShowEvent* event)
{
    zyl::ZylMainWindow::showEvent(event);
    scheduleZeroDocView();
    zyl::CommandActionMediator::Instance()->UpdateAllCommandActions(true);
}

void AtelioMainWindow::Idle()
{
    zyl::ZylMainWindow::Idle();
    if (m_mainToolbar)
        zyl::CommandActionMediator::Instance()->UpdateCommandActions(m_mainToolbar->actions());
}

// --- What the program shows at start.

void AtelioMainWindow::ShowDemonstrationScene(int frames, const std::string& screenshot, int ssaoQuality,
                                              const std::wstring& resourceFolder, const std::string& model, bool timing)
{
    ShowZeroDocView();
    auto view = std::make_unique<ViewWindow>(frames, screenshot, ssaoQuality);
    view->setReportTiming(timing);
    view->resize(960, 640);
    view->create();
    try {
        if (model.empty()) {
            view->initializeContext(resourceFolder);
        } else {
            std::string error;
            if (!view->initializeModel(resourceFolder, model, error))
                throw MainWindowFailure(5, error);
        }
    } catch (const zyl::wexception& e) {
        throw MainWindowFailure(3, e.what());
    }
    m_demoView = view.release();
    QWidget* container = QWidget::createWindowContainer(m_demoView, m_startPage);
    m_demoContainer = container;
    container->setObjectName(QStringLiteral("DemonstrationScene"));
    // Pictures of runs that end after a number of frames compare: the
    // scene is drawn 960 by 640 pixels there.
    if (frames > 0)
        container->setFixedSize(960, 640);
    else
        container->setMinimumSize(320, 240);
    if (m_zeroDocView)
        m_zeroDocView->hide();
    m_startPage->layout()->addWidget(container);
    if (frames <= 0)
        resize(1200, 860);
}

void AtelioMainWindow::OpenStartModel(const std::string& model, int frames, const std::string& screenshot,
                                      const std::wstring& resourceFolder, bool timing, bool wholeView)
{
    std::string error;
    if (!ModelScene::Showable(model, resourceFolder, error))
        throw MainWindowFailure(5, error);
    // The graphics device first: without one no view can show the model.
    try {
        zyl::GrafoGraphicsShare::Initialize(reinterpret_cast<void*>(uintptr_t(winId())), resourceFolder);
    } catch (const zyl::wexception& e) {
        throw MainWindowFailure(3, e.what());
    }
    zyl::ZylApplication* app = zyl::ZylApplication::Instance();
    const QString path = QFileInfo(QString::fromStdString(model)).absoluteFilePath();
    zyl::ZylDocument* document = app ? app->OpenDocument(path, QString()) : nullptr;
    if (!document || !ActiveDocumentView())
        throw MainWindowFailure(5, "the model " + model + " could not be opened as a document");
    if (frames > 0 || wholeView) {
        // As for the demonstration scene: runs that end after a number of
        // frames draw 960 by 640 pixels, so that their pictures and times
        // compare with the first window's.
        ActiveDocumentView()->setFixedSize(960, 640);
        if (wholeView)
            WatchWholeView(screenshot, timing);
        else
            WatchFrames(frames, screenshot, timing);
    } else {
        resize(1200, 860);
    }
}

void AtelioMainWindow::WatchFrames(int frames, const std::string& screenshot, bool timing)
{
    auto* timer = new QTimer(this);
    timer->setInterval(0);
    auto measured = std::make_shared<FrameTiming>();
    auto counted = std::make_shared<int>(0);
    // Frames are counted once the model's visible tiles are shown (or the
    // wait is over), as in the first window.
    auto firstLoaded = std::make_shared<int>(-1);
    auto loadClock = std::make_shared<QElapsedTimer>();
    loadClock->start();
    connect(timer, &QTimer::timeout, this,
            [this, timer, frames, screenshot, timing, measured, counted, firstLoaded, loadClock] {
                zyl::ZylView* view = ActiveDocumentView();
                if (!view) {
                    timer->stop();
                    ExitWhenLoopRuns(this, 5);
                    return;
                }
                while (*counted < view->framesPainted()) {
                    ++*counted;
                    measured->FrameDrawn();
                }
                zyl::GrafoGraphicsContext* context = view->GetGC();
                if (*firstLoaded < 0 && *counted > 0 &&
                    ((context && context->tilesComplete()) || loadClock->elapsed() > ModelScene::LoadWaitMs))
                    *firstLoaded = *counted;
                if (*firstLoaded < 0 || view->framesPainted() - *firstLoaded < frames) {
                    // The camera turns round its target, as the first window's
                    // fly-over does: every frame draws a new view point.
                    if (zyl::GrafoGraphicsContext* gc = view->GetGC())
                        if (zyl::ViewPoint<float>* point = gc->Camera()->GetViewPoint()) {
                            const zyl::Vec<3, float> offset = point->eye - point->target;
                            const float turn = float(2 * M_PI / 1200), c = std::cos(turn), s = std::sin(turn);
                            const zyl::Vec<3, float> turned(offset.x * c - offset.y * s, offset.x * s + offset.y * c,
                                                            offset.z);
                            gc->Camera()->SetViewPoint(zyl::ViewPoint<float>(point->target + turned, point->target,
                                                                             zyl::Vec<3, float>(0, 0, 1)));
                        }
                    view->repaint();
                    return;
                }
                timer->stop();
                int status = 0;
                if (!screenshot.empty()) {
                    zyl::GrafoGraphicsContext* gc = view->GetGC();
                    zyl::IImagePtr shot = gc ? gc->screenShot(nullptr) : zyl::IImagePtr();
                    if (!shot || !SavePng(*shot, screenshot)) {
                        std::fprintf(stderr, "plenvia: cannot save the screenshot to %s\n", screenshot.c_str());
                        status = 4;
                    }
                }
                if (timing)
                    measured->Report("main window");
                ExitWhenLoopRuns(this, status);
            });
    timer->start();
}

void AtelioMainWindow::WatchWholeView(const std::string& screenshot, bool timing)
{
    auto* timer = new QTimer(this);
    timer->setInterval(5);
    auto loadClock = std::make_shared<QElapsedTimer>();
    loadClock->start();
    connect(timer, &QTimer::timeout, this, [this, timer, screenshot, timing, loadClock] {
        zyl::ZylView* view = ActiveDocumentView();
        zyl::GrafoGraphicsContext* gc = view ? view->GetGC() : nullptr;
        if (!gc) {
            timer->stop();
            ExitWhenLoopRuns(this, 5);
            return;
        }
        const bool whole = view->showsWholeView();
        if (!whole && loadClock->elapsed() <= ModelScene::LoadWaitMs)
            return;
        timer->stop();
        const qint64 ms = FrameTiming::SinceStartMs();
        int status = whole ? 0 : 6;
        if (!screenshot.empty()) {
            zyl::IImagePtr shot = gc->screenShot(nullptr);
            if (!shot || !SavePng(*shot, screenshot)) {
                std::fprintf(stderr, "plenvia: cannot save the screenshot to %s\n", screenshot.c_str());
                status = 4;
            }
        }
        if (timing) {
            std::printf("Timing: main window whole view after %lld ms\n", static_cast<long long>(ms));
            if (const zyl::ViewPoint<float>* point = gc->Camera()->GetViewPoint()) {
                zyl::Vec<3, double> eye, target;
                gc->SceneToTile(eye, point->eye);
                gc->SceneToTile(target, point->target);
                std::printf("Timing: main window home camera %.3f,%.3f,%.3f,%.3f,%.3f,%.3f\n", eye.x, eye.y, eye.z,
                            target.x, target.y, target.z);
            }
            std::fflush(stdout);
        }
        ExitWhenLoopRuns(this, status);
    });
    timer->start();
}

} // namespace zyl
