#pragma once

#include "AppServices.h"
#include "ZylMainWindow.h"
#include "Commands/Command.h"

#include "BBox.h"

#include <QPointer>
#include <QScriptable>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class QAction;
class QDialog;
class QMenu;
class QSettings;
class QStackedWidget;
class QToolBar;
class Ui_AtelioMainWindow;

namespace vexa {
class TableDef;
}

namespace SmartCityUI {
class SmartCityUIWrapperImpl;
}

namespace zyl {
class ADragDropEventHandler;
class LogModel;
class QuickSearchWidget;
class VexaTableView;
class ZeroDocView;
class ZylDocument;
class ZylView;
} // namespace zyl

namespace zyl {

class DockWidget;
class MenuCommandRegistry;
struct MenuCommand;
class PanelRegistry;
struct PanelDescriptor;
class ViewWindow;

// Why the main window could not show what it was asked to, with the
// program's exit status for it: 3 without a graphics device, 5 for a model
// that cannot be shown.
class MainWindowFailure : public std::runtime_error {
public:
    MainWindowFailure(int status, const std::string& message) : std::runtime_error(message), m_status(status) {}
    int Status() const { return m_status; }

private:
    int m_status;
};

// The program's one main window, over the framework's ZylMainWindow: the
// form's menus and actions, a page stack that shows the start page or a
// document view, the main toolbar with the panel buttons and the quick
// search field, the dock panels (made on their first show), the reactions
// to documents added, activated and removed, the data table's title and the
// visibility settings ("MainWindow/<piece>/Visible").
//
// Menu and toolbar actions have no slots of their own: each is registered
// with the command action mediator under the id of its menu command
// (MenuCommands.h; the commands in menus/, one file per menu), and the
// mediator offers its updates and triggers to the active view, its
// document, this window and the application in turn and then to a command
// class of that name. This window answers through the command's rule (the
// entry is enabled, or disabled with the reason as its tooltip), its state
// and its handler (AtelioMainWindowCommands.cpp); scripts run the same
// commands by their ids (RunCommand). The model commands and the menus
// rebuilt while they open are in AtelioMainWindowModel.cpp.
//
// The dock panels and their Window entries come from the application's
// panel registry (PanelRegistry.h): the entries are made with the window,
// a dock on its panel's first show; a panel without a factory has no dock
// and its Window entry stays disabled. GUI thread only.
class AtelioMainWindow : public zyl::ZylMainWindow, protected QScriptable {
    Q_OBJECT
public:
    // The dialogs of the model commands that other parts of the program
    // supply (new model, model properties, sky cube map, preferences, the
    // attribute filter's expression editor): entries of AppServices, which
    // the program registers at start-up (ProgramDialogs.cpp). An unset
    // entry leaves its command without effect.
    struct NewModelChoice {
        QString dataFolder;
        QString schemaTemplate;
        QString name;
        QString description;
        QString coordinateSystemWkt;
        // Empty: the model gets no extent.
        zyl::BBox<2, double> extent;
    };
    // Prefilled with the data folder and the schema template; true when the
    // user accepted.
    struct NewModelDialog : zyl::AppService<bool(AtelioMainWindow& window, NewModelChoice& choice)> {};
    // True when the model needs its tiles generated again.
    struct ModelPropertiesDialog : zyl::AppService<bool(AtelioMainWindow& window, zyl::ZylDocument& document)> {};
    struct CubeMapDialog : zyl::AppService<void(AtelioMainWindow& window)> {};
    struct PreferencesDialog : zyl::AppService<void(AtelioMainWindow& window)> {};
    // The filter text the user made for the tables of the classes (empty:
    // no filter), or a null text when cancelled.
    struct ExpressionDialog
        : zyl::AppService<QString(AtelioMainWindow& window, zyl::ZylDocument& document, const QStringList& tables)> {};
    // Asks for a model file to open (parent, title, folder, filter); an
    // entry of AppServices (a test's). Unset: the program's file dialog.
    struct OpenModelFileChooser
        : zyl::AppService<QString(QWidget*, const QString& title, const QString& folder, const QString& filter)> {};

    AtelioMainWindow();
    ~AtelioMainWindow() override;

    Ui_AtelioMainWindow& Form() const { return *m_ui; }
    QStackedWidget* ViewStack() const { return m_viewStack; }
    QWidget* StartPage() const { return m_startPage; }
    QToolBar* MainToolbar() const { return m_mainToolbar; }
    QAction* QuickSearchAction() const { return m_quickSearchAction; }
    zyl::QuickSearchWidget* QuickSearch() const { return m_quickSearch; }
    QAction* FrameRateAction() const { return m_frameRate; }
    // Point, window, rectangle, polygon and circle selection.
    QList<QAction*> SelectionToolActions() const;
    QList<QAction*> RecentModelActions() const;
    QAction* DrawStripAction() const;
    QAction* ReelcastAction() const;
    QAction* FullScreenAction() const;
    // The dock of that object name, null while it was never shown.
    DockWidget* Dock(const QString& objectName) const;
    // The panels this window shows: the application's registry (an empty
    // one without the program's application).
    PanelRegistry& Panels() const;
    // The menu commands this window answers: the application's registry
    // (an empty one without the program's application).
    MenuCommandRegistry& Commands() const;
    // Runs the menu command as the user would: a command with an action of
    // its own has its entry brought up to date and, when enabled, triggered
    // (so that the view and the document answer first, as they do for the
    // user), with "checked" setting a checkable entry's state; another one
    // runs its handler with the arguments. False, with a WARN naming the
    // reason, for an unknown or disabled command; otherwise what its
    // handler answered.
    bool RunCommand(const QString& id, const CommandArguments& arguments);
    // Registers an entry of this window with the command action mediator
    // under the command's id (by default the id of the command that names
    // the entry) and keeps its own tooltip for when it is enabled.
    void Bind(QAction* action, const QString& command = QString());
    // Whether a class the selection can choose from holds features (kept by
    // OnSelectableClassIDsHaveChanged).
    bool HasSelectableFeatures() const { return m_selectableFeatures; }
    QSettings* Settings() const { return m_settings; }
    bool DockShown(const DockWidget* dock) const;
    // Shows or hides the dock of the registered panel (made on its first
    // show, as its descriptor says); the dock, null while there is none.
    DockWidget* ShowPanel(const QString& id, bool show);
    // The dock of the panel, null while it was never shown.
    DockWidget* PanelDock(const QString& id) const;
    // The panel's Window entry, null for a panel registered after the
    // window was made.
    QAction* PanelAction(const QString& id) const;
    zyl::LogModel* GetLogModel() const { return m_logModel; }

    bool ReadVisibleSetting(const QString& key, bool defaultValue) const;
    void WriteVisibleSetting(const QString& key, bool value);

    // The recent-model menu's text of a path: ampersands doubled, and
    // longer than 50 characters shortened to its first part, "...", as many
    // trailing folders as fit and the file name.
    static QString RecentEntryText(const QString& path);
    // The quick search's completions for the tables of the selectable
    // classes (ascending class ids): the columns all of them share, then,
    // with more than one table, "table.column" for every column of each.
    static QStringList QuickSearchCompletions(const std::vector<const vexa::TableDef*>& tables);

    // The demonstration scene on the start page (no model to show): the
    // view of the program's first window, drawn until frames frames (0: no
    // limit) and saved to screenshot after the last; with a model, that
    // view flies over the model's tiles instead (the benchmark's anchor).
    // Throws MainWindowFailure: 3 without a graphics device, 5 for a model
    // that cannot be shown.
    void ShowDemonstrationScene(int frames, const std::string& screenshot, int ssaoQuality,
                                const std::wstring& resourceFolder, const std::string& model = std::string(),
                                bool timing = false);
    // Opens the model as a document in this window; with frames > 0 the
    // program ends after that many frames of its view (the camera turning
    // round the model), having saved the last to screenshot when one is
    // named. Throws MainWindowFailure: 3 without a graphics device, 5 for a
    // model that cannot be shown.
    // With wholeView the program ends instead once the home view is whole
    // (see WatchWholeView).
    void OpenStartModel(const std::string& model, int frames, const std::string& screenshot,
                        const std::wstring& resourceFolder, bool timing = false, bool wholeView = false);
    ViewWindow* DemonstrationView() const { return m_demoView; }

    bool UpdateCommandAction(QAction* action) override;
    bool ExecuteCommandAction(QAction* action) override;

    bool AddDocumentView(zyl::ZylDocument* document, zyl::ZylView* view) override;
    void RemoveDocumentView(zyl::ZylView* view, bool close) override;
    void SetActiveDocumentView(zyl::ZylView* view) override;
    void SetDataTableVisible(bool visible) override;
    bool IsDataTableVisible() const override;
    void UpdateDataTableTitle() override;
    virtual void RefreshZeroDocView();
    void UpdateStartPage() override;
    void ShowCanvasToolbars(bool show) override;
    virtual QWidget* ZeroDocViewWidget();
    virtual void ShowViewToolbars(bool show);

    // Drops the files on the window as the file manager does (a drag that
    // enters with their "text/uri-list", then the drop) and lets the import
    // of the drop run at once: the number of data sources it stored, or -1
    // when the window's drop chain refused the drag. For scripts.
    Q_INVOKABLE int dropFiles(const QStringList& paths);
    // For scripts: the start page (its web view, made now if it was not
    // yet), and whether it is the page shown.
    Q_INVOKABLE QObject* zeroDocView() const;
    Q_INVOKABLE bool startPageShown() const;
    // For scripts: a picture of a widget of the program (a dock, a menu,
    // a dialog, the whole window) as it is drawn now, each 3D view in it
    // showing what it draws, written as an image file (the format by the
    // extension); true when written. Otherwise false, and for a script's
    // call a script error with the cause (no widget, a widget that draws
    // nothing, the file's folder, its format, the write).
    Q_INVOKABLE bool saveWidgetPicture(QObject* widget, const QString& path) const;

    // Runs a modal dialog through the program's dialog runner
    // (zyl::DialogRunner): DialogOpened announces it once its loop runs (a
    // script can fill and close it from there), as it announces every modal
    // dialog of the program; without a user, a dialog nobody answers gets
    // its default answer (Cancel) and a log line naming it.
    int ExecDialog(QDialog& dialog);
    static int ExecProgramDialog(QDialog& dialog);
    // Whether the program's main window has a listener of DialogOpened (a
    // script or a test that answers the program's dialogs).
    static bool ProgramDialogsAnswered();
    // The window's protected settings writer, for the preferences dialog.
    void WriteWindowSettings() { WriteSettings(); }

    // What the menu commands do on the window.
    using ZylMainWindow::SelectAllVisible;
    void ToggleFullScreen();
    void RunGeneration(bool finish, const QString& title);
    void SetSky(const QString& file, bool userSky);
    void SetGeneratorLod(int lod);
    int GeneratorLod() const;
    // Makes the selection tool of the action (point, window, rectangle,
    // polygon or circle) the active view's current tool.
    void ActivateSelectionTool(QAction* action);
    void ActivateEditTool();
    // Links and tooltips of every document view as the View menu has them.
    void ApplyLinksAndToolTips();

signals:
    void MainWindowClosing();
    void DialogOpened(QObject* dialog);

public slots:
    virtual void ShowView(QWidget* view = nullptr);
    virtual void ShowZeroDocView();
    virtual void ShowCityProperties();
    virtual bool ShowFileNew();
    virtual bool ShowFileOpen();
    virtual void ShowCubeMapEditor();
    virtual void ShowAppPreferences();
    // The data sources and log docks (ShowPanel of "DataSources" and
    // "Log").
    void ShowDataSourceExplorerDock(bool show);
    void ShowLogViewDock(bool show);
    // The data table's show: its model and content, then its dock.
    virtual void ShowDataTableDock(bool show);
    // Fills the shown data table for the active view's model: the model
    // explorer's one active item, else for the next model the layer the
    // table showed last when that model has it; otherwise nothing.
    void FillDataTable(bool nextModel);
    virtual void ShowHelpDock(bool show);
    void UpdateCityMRUListMenuItems();
    void UpdateLODMenu();
    virtual void ShowVexaExpressionEditor();
    QWidget* GetDataSourceExplorer();
    void Idle() override;
    virtual void CurrentViewChanged(int index);
    void OnSelectionChanged() override;
    void OnSelectableClassIDsHaveChanged() override;
    void DocumentAdded(zyl::ZylDocument* document) override;
    void DocumentWillBeRemoved(zyl::ZylDocument* document) override;
    void DocumentActivated(zyl::ZylDocument* document) override;
    void OnFeaturesChanged(int classId) override;
    void UpdateQuickSearchCompletion();
    void LogActionsUFP(QAction* action);
    void QuickSelect(QString text, QString type);
    void UpdateProposal(QString name);
    void UpdateStylePreviews(QStringList catalogues);
    void UpdateNavoraMenu();
    void UpdateSkyMenu();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // The quick search's completions are filled when it takes the focus.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateMainToolbar();
    void SetupMenuBar();
    void RegisterCommandActions();
    void FillSkyMenu(bool userSkies, QMenu* menu);
    void FillDefaultSkyMenu();
    void FillQuickSearchCompletions(zyl::ZylDocument* document);
    // The menu command the action is registered under; null for none.
    const MenuCommand* CommandOf(QAction* action) const;
    // The Window entries (and toolbar buttons) of the registered panels.
    void CreatePanelActions();
    // The panel's dock, made hidden with its content when there is none;
    // null when the panel has no factory or its factory made nothing.
    DockWidget* MakePanelDock(const PanelDescriptor& panel);
    // The standard show: made on the first show, then shown or hidden.
    DockWidget* ShowPanelDock(const PanelDescriptor& panel, bool show);
    // Counts the active view's frames and ends the run after the last one.
    void WatchFrames(int frames, const std::string& screenshot, bool timing);
    // Ends the run once the active view's home view is whole: the ground
    // under it found and every tile it shows drawn, as a user sees the
    // window open (the camera is not moved, no frame is forced). With
    // timing it prints the time from the process's start and the home
    // camera in the model's coordinates.
    void WatchWholeView(const std::string& screenshot, bool timing);
    // The panel of a Window entry, empty for another action.
    QString PanelOfAction(QAction* action) const;

    // The tools of one document view: navigation with click selection (the
    // view's default tool), window selection and look-at.
    struct ViewTools;
    std::map<zyl::ZylView*, std::unique_ptr<ViewTools>> m_viewTools;

    QSettings* m_settings = nullptr;
    QToolBar* m_mainToolbar = nullptr;
    QStackedWidget* m_viewStack = nullptr;
    QWidget* m_startPage = nullptr;
    // The start page's web view, made once the event loop finds its page
    // shown (a run that opens a model before then never makes it) or when
    // it is asked for.
    zyl::ZeroDocView* m_zeroDocView = nullptr;
    void makeZeroDocView();
    void scheduleZeroDocView();
    ViewWindow* m_demoView = nullptr;
    // The widget that holds the demonstration scene's window.
    QPointer<QWidget> m_demoContainer;
    zyl::VexaTableView* m_dataTable = nullptr;
    zyl::LogModel* m_logModel = nullptr;
    // The docks made so far and the Window entries, by panel id.
    std::map<QString, DockWidget*> m_docks;
    // The document panels that were in sight when the last model closed:
    // they come back with the next model, so that switching models keeps
    // the user's layout.
    QStringList m_panelsOfLastModel;
    std::vector<std::pair<QString, QAction*>> m_panelActions;
    zyl::QuickSearchWidget* m_quickSearch = nullptr;
    // The quick search's completions are the model's no more (it changed):
    // they are filled again when the field takes the focus, not for every
    // model that opens or import that adds a class.
    bool m_quickSearchDue = false;
    QAction* m_quickSearchAction = nullptr;
    QAction* m_recent[5] = {};
    QAction* m_frameRate = nullptr;
    QAction* m_selectPoint = nullptr;
    QAction* m_selectWindow = nullptr;
    QAction* m_editFeatures = nullptr;
    // Edit > Undo and Redo: the active document's "Command.Edit.Undo" and
    // "Command.Edit.Redo".
    QAction* m_undo = nullptr;
    QAction* m_redo = nullptr;
    QMenu* m_selectByRegion = nullptr;
    QAction* m_selectRectangle = nullptr;
    QAction* m_selectPolygon = nullptr;
    QAction* m_selectCircle = nullptr;
    // The arguments of the script running a command through its entry
    // (RunCommand), and what its handler answered.
    const CommandArguments* m_callArguments = nullptr;
    bool m_callSucceeded = true;
    bool m_selectableFeatures = false;
    std::shared_ptr<Ui_AtelioMainWindow> m_ui;
    std::shared_ptr<zyl::ADragDropEventHandler> m_importHandler;
    // The city-styles wrapper registered for the framework while this window
    // lives, when no other was registered before.
    std::unique_ptr<SmartCityUI::SmartCityUIWrapperImpl> m_styleWrapper;
};

} // namespace zyl
