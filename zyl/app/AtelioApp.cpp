#include "AtelioApp.h"
#include "Utils/DialogRunner.h"

#include "AtelioView.h"

#include "AboutDialog.h"
#include "AppMessageBox.h"
#include "AtelioMainWindow.h"
#include "Content/ContentBrowser.h"
#include "Application.h"
#include "Engine.h"
#include "File.h"
#include "Hoplink/HoplinkHandler.h"
#include "JsToolTip.h"
#include "Log.h"
#include "ProgramImportKinds.h"
#include "ProgramPanels.h"
#include "menus/ProgramMenus.h"
#include "ProgramServices.h"
#include "QvlmrDarkStyle.h"
#include "ScriptErrors.h"
#include "ServicePlugin.h"
#include "StringConvert.h"
#include "ZylDocument.h"
#include "ZylView.h"
#include "ZYLUnitTestSuite.h"

#include <QFileInfo>
#include <QStatusBar>
#include <QIcon>
#include <QKeyEvent>
#include <QScriptEngine>
#include <QScriptEngineDebugger>
#include <QSettings>
#include <QThreadPool>
#include <QTimer>

#include <cstdio>
#include <memory>

#ifndef PLENVIA_VERSION_TEXT
#error "the build gives the program its version (PLENVIA_VERSION_TEXT)"
#endif

namespace zyl {

AtelioApp::AtelioApp(int& argc, char** argv) : ObjectWrapper(argc, argv)
{
    // The dark style installed before this object brings its palette to
    // every widget of the program.
    QvlmrDarkStyle::ApplyPalette();
    // The program's pictures come from the icon theme the build installs
    // beside it, whatever theme the desktop has.
    QIcon::setThemeSearchPaths(QStringList(applicationDirPath() + QStringLiteral("/icons")) +
                               QIcon::themeSearchPaths());
    QIcon::setThemeName(QStringLiteral("plenvia"));
}

AtelioApp::~AtelioApp()
{
    EndOwnParts();
}

void AtelioApp::EndOwnParts()
{
    delete m_testSuite;
    m_testSuite = nullptr;
    delete m_engine;
    m_engine = nullptr;
    delete m_debugger;
    m_debugger = nullptr;
    for (const auto& kept : m_keptEngines) {
        delete kept.first;
        delete kept.second;
    }
    m_keptEngines.clear();
}

bool AtelioApp::FinishForQuickExit()
{
    // What the destructor would end: the regression suite (it keeps its
    // choices in the user settings) and the scripts' engines, with what
    // their scripts held (a query, a model's database).
    EndOwnParts();
    return zyl::ZylApplication::FinishForQuickExit();
}

AtelioApp* AtelioApp::Instance()
{
    return qobject_cast<AtelioApp*>(zyl::ZylApplication::Instance());
}

bool AtelioApp::Initialize()
{
    if (!zyl::ZylApplication::Initialize())
        return false;
    // The dock panels, the menu commands, the services of the documents and
    // of the program's parts, and the script classes and configuration
    // pages of the kinds of import.
    RegisterProgramPanels(m_panels);
    RegisterProgramCommands(m_commands);
    RegisterProgramServices();
    RegisterProgramImportKinds(importKinds());
    // Updates that peers send over the link are loaded into the open model.
    if (zyl::HoplinkHandler* link = getHoplinkHandler())
        link->addUpdateCallback(&AtelioApp::LoadPeerUpdate);
    // The engine of interactive scripting; a run of command-line scripts
    // makes one for each group instead (ScriptEngine makes one on demand).
    if (m_phase == RunPhase::Interactive)
        InitScriptEngine();
    // The regression suite of "ShowTestingMenu" comes with the testing
    // menu; without it scripts see no "testsuite".
    QSettings* settings = UserSettings();
    if (!m_testSuite && settings && settings->value(QStringLiteral("ShowTestingMenu"), false).toBool())
        m_testSuite = new zyl::ZYLUnitTestSuite(this, 0, 0);
    return true;
}

QString AtelioApp::GetName() const
{
    return QStringLiteral("Plenvia %1").arg(GetVersionYear());
}

QString AtelioApp::GetVersion() const
{
    if (m_version.isEmpty()) {
        // Four numbers from the build (major.minor.patch.build).
        const QString text = QStringLiteral(PLENVIA_VERSION_TEXT);
        const QStringList parts = text.split(QLatin1Char('.'));
        bool ok = parts.size() == 4;
        int build = ok ? parts[3].toInt(&ok) : -1;
        if (!ok) {
            ZYL_LOG_ERROR(L"Unable to retrieve application version from version info.");
            m_version = tr("Unknown");
            m_buildNumber = -1;
        } else {
            m_version = text;
            m_buildNumber = build;
        }
    }
    return m_version;
}

int AtelioApp::GetVersionYear() const
{
    return 2012;
}

int AtelioApp::GetBuildNumber() const
{
    if (m_buildNumber < 0)
        GetVersion();
    return m_buildNumber;
}

int AtelioApp::GetBuildBits() const
{
    return 64;
}

QString AtelioApp::GetOrganizationName() const
{
    return QStringLiteral("Velmora");
}

QString AtelioApp::GetOrganizationDomain() const
{
    return QStringLiteral("velmora.example");
}

QPixmap AtelioApp::GetSplashImage()
{
    return QPixmap(QStringLiteral(":/Branding/splash_screen.png"));
}

void AtelioApp::AppAbout()
{
    zyl::AboutDialog dialog(MainWindow());
    zyl::DialogRunner::Exec(dialog);
}

int AtelioApp::AskUser(int icon, const QString& title, const QString& text, int buttons, int defaultButton)
{
    return zyl::AppMessageBox::Ask(static_cast<QMessageBox::Icon>(icon), MainWindow(), title, text,
                                   static_cast<QMessageBox::StandardButtons>(buttons),
                                   static_cast<QMessageBox::StandardButton>(defaultButton));
}

void AtelioApp::AppHelp()
{
    if (auto* window = qobject_cast<AtelioMainWindow*>(MainWindow()))
        window->ShowHelpDock(true);
}

bool AtelioApp::UpdateCommandAction(QAction* action)
{
    return zyl::ZylApplication::UpdateCommandAction(action);
}

bool AtelioApp::ExecuteCommandAction(QAction* action)
{
    return zyl::ZylApplication::ExecuteCommandAction(action);
}

vlmr::js::Engine* AtelioApp::ScriptEngine()
{
    if (!m_engine)
        InitScriptEngine();
    return m_engine;
}

void AtelioApp::InitScriptEngine()
{
    AbortScript();
    if (m_engine && m_engine->property(vlmr::js::Application::StayOpenProperty).toBool()) {
        // Its script asked the run to stay open: the handlers it connected
        // live on with it (its output still reaches the log).
        m_keptEngines.append({m_engine, m_debugger});
    } else {
        delete m_engine;
        delete m_debugger;
    }
    m_engine = nullptr;
    m_debugger = nullptr;

    m_debugger = new QScriptEngineDebugger(this);
    m_engine = new vlmr::js::Engine(true, m_debugger, this);
    connect(m_engine, &vlmr::js::Engine::PrintOutput, this, &AtelioApp::ScriptPrintOutput);
    connect(m_engine, &vlmr::js::Engine::PrintOutput, this, &AtelioApp::LogScriptOutput);
    connect(m_engine, &vlmr::js::Engine::ScriptError, this, &AtelioApp::ScriptError);
    connect(m_engine, &vlmr::js::Engine::ScriptError, this, &AtelioApp::LogScriptError);
    connect(m_engine, &vlmr::js::Engine::ScriptIsRunning, this, &AtelioApp::ScriptIsRunning);

    QScriptEngine* engine = m_engine;
    engine->globalObject().setProperty(QStringLiteral("application"),
                                       engine->newQObject(this, QScriptEngine::QtOwnership));
    if (m_testSuite)
        engine->globalObject().setProperty(QStringLiteral("testsuite"),
                                           engine->newQObject(m_testSuite, QScriptEngine::QtOwnership));
    emit ScriptEngineInitialized(m_engine);
}

void AtelioApp::AbortScript()
{
    if (m_engine && m_engine->isEvaluating())
        m_engine->abortEvaluation();
}

zyl::ToolTip* AtelioApp::ToolTipFactory(const QString& text, zyl::BalloonInfo::ControlBar bar, QWidget* parent)
{
    return new JsToolTip(text, bar, parent);
}

QScriptValue AtelioApp::EvaluateScript(const QString& text, const QString& folder)
{
    return ScriptEngine()->evaluateScript(text, folder);
}

QScriptValue AtelioApp::EvaluateScriptFile(const QString& path)
{
    return ScriptEngine()->evaluateFile(QFileInfo(path).canonicalFilePath());
}

void AtelioApp::EvaluateWithDebugger(bool on)
{
    ScriptEngine()->evaluateWithDebugger(on);
}

void AtelioApp::StartServicePlugin()
{
    zyl::InitializeServicePlugin(UserSettings());
    // A fresh engine for interactive scripting, unless the run is ending:
    // nobody would type into it.
    if (!m_ending)
        InitScriptEngine();
}

QList<QStringList> AtelioApp::CommandLineScripts() const
{
    return ScriptGroups(QCoreApplication::arguments().mid(1));
}

QList<QStringList> AtelioApp::ScriptGroups(const QStringList& words)
{
    QList<QStringList> groups;
    for (const QString& word : words) {
        if (word == QLatin1String("-script"))
            groups.append(QStringList());
        else if (!groups.isEmpty())
            groups.last() << word;
    }
    return groups;
}

bool AtelioApp::RunCommandLineScripts(const QList<QStringList>& groups)
{
    for (QStringList words : groups) {
        if (words.isEmpty())
            continue;
        InitScriptEngine();
        // The engine reports a failure (text and stack) through ScriptError
        // and clears it before the run returns: what it reports during the
        // run, a handler of a signal that throws included, is the group's
        // failure.
        QStringList errors;
        const QMetaObject::Connection watch =
            connect(m_engine, &vlmr::js::Engine::ScriptError, this, [&errors](const QString& text) { errors << text; });
        if (words.first().endsWith(QLatin1String(".js"))) {
            const QString file = words.takeFirst();
            while (!words.isEmpty() && words.first().isEmpty())
                words.removeFirst();
            while (!words.isEmpty() && words.last().isEmpty())
                words.removeLast();
            QScriptValue args = m_engine->newArray(uint(words.size()));
            for (int i = 0; i < words.size(); ++i)
                args.setProperty(quint32(i), QScriptValue(words[i]));
            m_engine->globalObject().setProperty(QStringLiteral("args"), args);
            const QFileInfo info(file);
            if (info.canonicalFilePath().isEmpty() || !info.isFile() || !info.isReadable()) {
                const QString reason = !info.exists() ? tr("no such file")
                                       : info.isDir() ? tr("it is a folder")
                                                      : tr("it cannot be read");
                const QString text = tr("%1: cannot read the script file (%2)").arg(file, reason);
                emit ScriptError(text);
                LogScriptError(text);
                errors << text;
            } else
                EvaluateScriptFile(file);
        } else {
            // Script code: the words joined by blanks, each followed by one.
            EvaluateScript(words.join(QLatin1Char(' ')) + QLatin1Char(' '), QString());
        }
        if (m_engine)
            disconnect(watch);
        if (!errors.isEmpty()) {
            const QString text = tr("%1").arg(errors.join(QLatin1Char('\n')));
            std::fprintf(stderr, "%s\n", text.toUtf8().constData());
            std::fflush(stderr);
            return false;
        }
    }
    return true;
}

bool AtelioApp::LoadPeerUpdate(const wchar_t* path)
{
    const QString file = QString::fromWCharArray(path ? path : L"");
    AtelioApp* app = Instance();
    auto* window = app ? qobject_cast<AtelioMainWindow*>(app->MainWindow()) : nullptr;
    const auto tell = [window](const QString& text, bool loaded) {
        if (loaded)
            ZYL_LOG_INFO(text.toStdWString());
        else
            ZYL_LOG_WARN(text.toStdWString());
        if (window)
            window->statusBar()->showMessage(text, 15000);
    };
    if (!window || !app->ActiveDocument()) {
        tell(tr("The update from the linked application was not loaded: no model is open (%1)").arg(file), false);
        return false;
    }
    const int connected = window->dropFiles({file});
    if (connected <= 0) {
        tell(tr("The update from the linked application was not loaded: the file cannot be connected to the "
                "model (%1)")
                 .arg(file),
             false);
        return false;
    }
    tell(tr("The update from the linked application was connected to the model: %1").arg(file), true);
    return true;
}

void AtelioApp::BeginCommandLineRun()
{
    m_phase = RunPhase::Scripts;
    m_exitRequested = false;
}

void AtelioApp::FinishCommandLineRun(bool succeeded)
{
    m_phase = RunPhase::ScriptsDone;
    if (!succeeded) {
        SetExitStatus(ScriptFailedStatus);
        std::fprintf(
            stderr, "%s\n",
            tr("plenvia: a script failed; the run ends with status %1").arg(ScriptFailedStatus).toUtf8().constData());
        std::fflush(stderr);
        EndCommandLineRun();
        return;
    }
    if (m_exitRequested || vlmr::js::Application::IsExitPending() || !StaysOpenAfterScripts()) {
        EndCommandLineRun();
        return;
    }
    // The user takes over: from here on dialogs wait for answers again
    // (unless the run closes itself after a number of frames).
    ZYL_LOG_INFO(L"The command-line scripts asked to stay open: the run goes on until app.Exit() or the window "
                 L"is closed.");
    if (m_viewOptions.frames == 0)
        SetUseDialogsEnabled(true);
}

void AtelioApp::AppExit()
{
    switch (m_phase) {
    case RunPhase::Interactive: zyl::ZylApplication::AppExit(); return;
    case RunPhase::Scripts:
        // Carried out once the last group has run.
        m_exitRequested = true;
        return;
    case RunPhase::ScriptsDone: EndCommandLineRun(); return;
    }
}

void AtelioApp::EndCommandLineRun()
{
    if (m_ending)
        return;
    m_ending = true;
    // The window closes without drawing another frame: nobody would see it
    // (the closing model's thumbnail draws a picture of its own).
    zyl::GrafoView::holdFrames();
    QTimer::singleShot(0, this, [this] { CloseForEnd(0); });
}

void AtelioApp::CloseForEnd(int attempt)
{
    // A quit before the event loop runs is lost (the timer may fire in the
    // events that start-up processes, as the splash screen waits for the
    // window): the end waits for a loop.
    if (thread()->loopLevel() == 0) {
        QTimer::singleShot(10, this, [this, attempt] { CloseForEnd(attempt); });
        return;
    }
    // Work left running on the global pool (a generation that a script
    // started without waiting) makes the window refuse to close: it may
    // finish first, for a while.
    constexpr int PollMs = 100;
    constexpr int Attempts = 3000; // five minutes
    QThreadPool* pool = QThreadPool::globalInstance();
    if (pool && pool->activeThreadCount() > 0 && attempt < Attempts) {
        QTimer::singleShot(PollMs, this, [this, attempt] { CloseForEnd(attempt + 1); });
        return;
    }
    QWidget* window = MainWindow();
    if (window && window->isVisible() && !window->close()) {
        const QString text = tr("plenvia: the main window did not close (work still running, or a document that "
                                "refused); the run ends all the same");
        ZYL_LOG_WARN(text.toStdWString());
        std::fprintf(stderr, "%s\n", text.toUtf8().constData());
        std::fflush(stderr);
    }
    // Whatever other windows a script left open: the run ends here.
    quit();
}

void AtelioApp::CommandAnswered(const QString& refusal)
{
    // The engine of the script whose call this is; none for a call of the
    // program's own code.
    QScriptEngine* engine = QScriptable::engine();
    if (!engine)
        return;
    if (refusal.isEmpty())
        vlmr::js::ClearLastError(engine);
    else
        vlmr::js::FailCall(engine, vlmr::js::Failing::ByResult, refusal);
}

void AtelioApp::Message(QMessageBox::Icon icon, QWidget* parent, const QString& title, const QString& text)
{
    // Without a user the runner answers it, and the text is on standard
    // error too (start-up failures end the program before any log shows).
    if (!zyl::DialogRunner::UserAnswers()) {
        std::fprintf(stderr, "%s: %s\n", title.toUtf8().constData(), text.toUtf8().constData());
        std::fflush(stderr);
    }
    zyl::DialogRunner::Ask(icon, parent, title, text, QMessageBox::Ok);
}

void AtelioApp::LogScriptOutput(const QString& text)
{
    ZYL_LOG_INFO(L"JavaScript output: " << text.toStdWString());
}

void AtelioApp::LogScriptError(const QString& text)
{
    ZYL_LOG_ERROR(L"JavaScript error: " << text.toStdWString());
}

void AtelioApp::OnMainWindowClosing()
{
    zyl::UninitializeServicePlugin();
}

bool AtelioApp::notify(QObject* receiver, QEvent* event)
{
    // F1 anywhere opens the help page through the main window; the widget
    // that has the focus never sees the key. Without the program's main
    // window the key goes on to its receiver.
    if (event && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        if (auto* window = qobject_cast<AtelioMainWindow*>(MainWindow())) {
            window->ShowHelpDock(true);
            return true;
        }
    }
    return zyl::ZylApplication::notify(receiver, event);
}

zyl::ZylView* AtelioApp::ViewFactory(QWidget* parent)
{
    return new AtelioView(parent);
}

bool AtelioApp::SingleDocumentOnly() const
{
    return true;
}

zyl::ZylMainWindow* AtelioApp::MainWindowFactory()
{
    auto* window = new AtelioMainWindow();
    connect(window, &AtelioMainWindow::MainWindowClosing, this, &AtelioApp::OnMainWindowClosing);
    return window;
}

void AtelioApp::ShowStartContent()
{
    auto* window = qobject_cast<AtelioMainWindow*>(MainWindow());
    const ViewOptions& o = m_viewOptions;
    if (!window || o.headless)
        return;
    if (o.startPage && o.model.empty()) {
        // The start page at the size the demonstration and the models get,
        // unless the window's place was kept from an earlier run.
        QSettings* settings = UserSettings();
        if (!settings || !settings->contains(QStringLiteral("MainWindow/geometry")))
            window->resize(1200, 860);
        return;
    }
    if (o.model.empty() || o.firstWindow)
        window->ShowDemonstrationScene(o.frames, o.screenshot, o.ssaoQuality, zyl::File::ApplicationFolder(), o.model,
                                       o.timing);
    else
        window->OpenStartModel(o.model, o.frames, o.screenshot, zyl::File::ApplicationFolder(), o.timing, o.wholeView);
}

QObject* AtelioApp::mainWindow() const
{
    return MainWindow();
}

bool AtelioApp::openModel(const QString& path)
{
    // An open that fails tells why in app.LastError, as app.OpenDocument.
    const QString file = QFileInfo(path).absoluteFilePath();
    QScriptEngine* engine = QScriptable::engine();
    vlmr::js::ClearLastError(engine);
    return vlmr::js::RunOrFailCall(engine, vlmr::js::Failing::ByResult,
                                   QStringLiteral("openModel: the model %1 cannot be opened").arg(file),
                                   [&] { return OpenDocument(file, QString()) != nullptr; });
}

int AtelioApp::documentCount() const
{
    return DocumentCount();
}

QObject* AtelioApp::activeView() const
{
    return const_cast<zyl::ZylView*>(ActiveDocumentView());
}

} // namespace zyl
