#pragma once

#include "ZylApplication.h"

#include <QMessageBox>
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

namespace plenvia {

// The program's application object: names the product, makes the main
// window, owns the one script engine (with its debugger) and relays the
// engine's output to the log and to whoever listens to the application, and
// runs the scripts named on the command line.
//
// Command line: the word "-script" opens a group and the words up to the
// next "-script" belong to it; words before the first "-script" are the
// program's own options. A group whose first word ends with ".js" runs that
// file with the global "args" holding the other words; any other group is
// evaluated as script code. Each group runs in a fresh engine; the first
// group that ends in an uncaught exception stops the rest.
//
// GUI thread only.
class AtelioApp : public zyl::ZylApplication {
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
        // No model and no demonstration asked for: the start page stays.
        bool startPage = false;
    };

    AtelioApp(int& argc, char** argv);
    ~AtelioApp() override;

    static AtelioApp* Instance();

    bool Initialize() override;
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
    // scripting a fresh engine.
    void StartServicePlugin();

    // The script groups of the program's arguments.
    QStringList CommandLineScripts() const;
    // The groups of an argument list without the program name (the grammar
    // above; each word followed by one blank).
    static QStringList ScriptGroups(const QStringList& words);
    // Runs the groups in order; false at the first uncaught exception, whose
    // text and backtrace go to standard error.
    bool RunCommandLineScripts(const QStringList& groups);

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

private:
    QObject* m_testSuite = nullptr;
    mutable QString m_version;
    mutable int m_buildNumber = -1;
    vlmr::js::Engine* m_engine = nullptr;
    QScriptEngineDebugger* m_debugger = nullptr;
    ViewOptions m_viewOptions;
    QString m_viewError;
};

} // namespace plenvia
