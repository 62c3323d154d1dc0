#pragma once

#include "MenuCommands.h"
#include "ObjectWrapper.h"
#include "PanelRegistry.h"
#include "ZylApplication.h"

#include <QList>
#include <QMessageBox>
#include <QPair>
#include <QPointer>
#include <QScriptValue>
#include <QString>
#include <QStringList>

class QScriptEngineDebugger;

namespace vlmr {
namespace js {
class Engine;
}
} // namespace vlmr

namespace zyl {

// The program's application object: names the product, makes the main
// window, owns the one script engine (with its debugger) and relays the
// engine's output to the log and to whoever listens to the application, and
// runs the scripts named on the command line.
//
// Command line: the word "-script" opens a group and the words up to the
// next "-script" belong to it; words before the first "-script" are the
// program's own options. A group whose first word ends with ".js" runs that
// file (a path with blanks is one word when the shell quotes it) with the
// global "args" holding the other words, each as the program received it; any
// other group is evaluated as script code, its words joined by blanks. Each
// group runs in a fresh engine; the first group that ends in an error (a
// syntax error, an uncaught exception, a file that cannot be read) stops the
// rest, and the run then ends with ScriptFailedStatus. After the last group
// the run ends by itself, with the status of app.Exit(status) (0 without),
// unless a script asked to stay open (app.StayOpen()).
//
// Scripts see this object as the global "application"; as a script class
// (ObjectWrapper) it refuses their calls of Qt's own members (quit,
// aboutQt, destroyed, ...).
//
// GUI thread only.
class AtelioApp : public vlmr::js::ObjectWrapper<AtelioApp, zyl::ZylApplication> {
    Q_OBJECT
public:
    // What the window factory makes the main window show.
    struct ViewOptions {
        int frames = 0;
        std::string screenshot;
        int ssaoQuality = 0;
        std::string model;
        // No 3D view: the platform has no X server to show one on.
        bool headless = false;
        // Report the start-up and frame times (checks and benchmarks).
        bool timing = false;
        // Show the model in the first window's view instead of as a
        // document (the anchor of the window's benchmark).
        bool firstWindow = false;
        // With a model: end once the home view is whole (every tile of
        // it drawn), without moving the camera (the loading benchmark).
        bool wholeView = false;
        // No model and no demonstration asked for: the start page stays.
        bool startPage = false;
    };

    AtelioApp(int& argc, char** argv);
    ~AtelioApp() override;

    static AtelioApp* Instance();

    bool Initialize() override;
    // The dock panels of the main windows; Initialize registers the
    // program's (ProgramPanels.h). Tests replace entries here.
    PanelRegistry& Panels() { return m_panels; }
    // The main window's menu commands; Initialize registers the program's
    // (menus/ProgramMenus.h). Tests replace entries here.
    MenuCommandRegistry& Commands() { return m_commands; }
    QString GetName() const override;
    QString GetVersion() const override;
    int GetVersionYear() const override;
    int GetBuildNumber() const override;
    int GetBuildBits() const override;
    QString GetOrganizationName() const override;
    QString GetOrganizationDomain() const override;
    QPixmap GetSplashImage() override;
    void AppAbout() override;
    void AppHelp() override;
    // Through the program's one message path (AppMessageBox): a hook
    // answers for a test, and a run that no one watches logs the text.
    int AskUser(int icon, const QString& title, const QString& text, int buttons, int defaultButton) override;
    // Feature tooltips whose definitions may run scripts (JsToolTip).
    zyl::ToolTip* ToolTipFactory(const QString& text, zyl::BalloonInfo::ControlBar bar, QWidget* parent) override;
    bool UpdateCommandAction(QAction* action) override;
    bool ExecuteCommandAction(QAction* action) override;

    virtual vlmr::js::Engine* ScriptEngine();
    virtual void InitScriptEngine();
    virtual void AbortScript();
    virtual QScriptValue EvaluateScript(const QString& text, const QString& folder);
    virtual QScriptValue EvaluateScriptFile(const QString& path);
    virtual void EvaluateWithDebugger(bool on);

    // The regression suite (zyl::ZYLUnitTestSuite), made by Initialize when
    // the user setting "ShowTestingMenu" is true; null otherwise.
    QObject* TestSuite() const { return m_testSuite; }
    // Initialises the service plug-in with the user settings and gives
    // scripting a fresh engine (none when a run of command-line scripts is
    // ending).
    void StartServicePlugin();

    // The status of a run whose script group ended in an error.
    static constexpr int ScriptFailedStatus = 4;

    // The script groups of the program's arguments.
    QList<QStringList> CommandLineScripts() const;
    // The groups of an argument list without the program name (the grammar
    // above): the words of each group as they are.
    static QList<QStringList> ScriptGroups(const QStringList& words);
    // Runs the groups in order; false at the first that ends in an error,
    // whose text ("FILE:LINE: message" and the script's stack) goes to
    // standard error.
    bool RunCommandLineScripts(const QList<QStringList>& groups);
    // A run with command-line scripts: from BeginCommandLineRun on an exit
    // that a script asks for waits for the last group; FinishCommandLineRun
    // (after the groups, with their result) then ends the run once the event
    // loop runs (ScriptFailedStatus after a failed group), or leaves it open
    // for the user when a script asked for that.
    void BeginCommandLineRun();
    void FinishCommandLineRun(bool succeeded);
    // Whether the run of command-line scripts ends by itself (its last group
    // ran, a script failed or asked to exit), not by the user.
    bool CommandLineRunEnds() const { return m_ending; }
    // The regression suite and the scripts' engines go first (as the
    // destructor ends them): the suite writes its choices, the engines give
    // back what their scripts held.
    bool FinishForQuickExit() override;
    // Ends the application; in a run of command-line scripts it ends the run
    // even when the window would not close (background work is waited for
    // a while first), and only after the last group.
    void AppExit() override;

    void SetViewOptions(const ViewOptions& options) { m_viewOptions = options; }
    // The error that kept the 3D view from showing, empty when it shows.
    QString ViewError() const { return m_viewError; }

    // What the main window shows at start: the model of --model as a
    // document, or the demonstration scene; nothing on a headless platform
    // or when the start page is to stay.
    // Throws MainWindowFailure (3: no graphics device, 5: the model cannot
    // be shown).
    void ShowStartContent();

    // For scripts (the global "application"): the main window (its actions
    // and menus are its named children), opening a model file as a
    // document, the number of documents and the active document view.
    Q_INVOKABLE QObject* mainWindow() const;
    Q_INVOKABLE bool openModel(const QString& path);
    Q_INVOKABLE int documentCount() const;
    Q_INVOKABLE QObject* activeView() const;

    // An update a peer application sent over the link: the file it names
    // is connected to the open model as a dropped file is. When it cannot
    // be (no model open, a file the import does not take), the reason goes
    // to the log and to the main window's status bar. True when loaded.
    static bool LoadPeerUpdate(const wchar_t* path);

    // A message box, or its title and text on standard error when dialogs
    // are off or the platform has no screen to show one on.
    static void Message(QMessageBox::Icon icon, QWidget* parent, const QString& title, const QString& text);

signals:
    void ScriptPrintOutput(const QString& text);
    void ScriptError(const QString& text);
    void ScriptIsRunning(bool running);
    void ScriptEngineInitialized(vlmr::js::Engine* engine);

public slots:
    void LogScriptOutput(const QString& text);
    void LogScriptError(const QString& text);

private slots:
    void OnMainWindowClosing();

protected:
    bool notify(QObject* receiver, QEvent* event) override;
    zyl::ZylMainWindow* MainWindowFactory() override;
    // The program's document view (AtelioView).
    zyl::ZylView* ViewFactory(QWidget* parent) override;
    // One model at a time: opening or creating another closes the open one
    // first.
    bool SingleDocumentOnly() const override;
    // A command a script asked for by name (application.ExecuteCommand):
    // why it did not run becomes app.LastError, as for every call that
    // tells its failure by its result; one that ran empties it.
    void CommandAnswered(const QString& refusal) override;

private:
    enum class RunPhase { Interactive, Scripts, ScriptsDone };
    // The end of a run of command-line scripts, once the event loop runs.
    void EndCommandLineRun();
    // Deletes the regression suite and the scripts' engines.
    void EndOwnParts();
    void CloseForEnd(int attempt);

    QObject* m_testSuite = nullptr;
    RunPhase m_phase = RunPhase::Interactive;
    bool m_exitRequested = false;
    bool m_ending = false;
    mutable QString m_version;
    mutable int m_buildNumber = -1;
    vlmr::js::Engine* m_engine = nullptr;
    QScriptEngineDebugger* m_debugger = nullptr;
    // The engines of command-line groups that asked the run to stay open,
    // with their debuggers.
    QList<QPair<vlmr::js::Engine*, QScriptEngineDebugger*>> m_keptEngines;
    ViewOptions m_viewOptions;
    QString m_viewError;
    PanelRegistry m_panels;
    MenuCommandRegistry m_commands;
};

} // namespace zyl
