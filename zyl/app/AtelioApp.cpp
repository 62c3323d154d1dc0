#include "AtelioApp.h"

#include "AboutDialog.h"
#include "AtelioMainWindow.h"
#include "Engine.h"
#include "File.h"
#include "Log.h"
#include "ServicePlugin.h"
#include "StringConvert.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QScriptEngine>
#include <QScriptEngineDebugger>
#include <QSettings>

#include <cstdio>
#include <memory>

#ifndef PLENVIA_VERSION_TEXT
#error "the build gives the program its version (PLENVIA_VERSION_TEXT)"
#endif

namespace plenvia {

AtelioApp::AtelioApp(int& argc, char** argv) : zyl::ZylApplication(argc, argv) {}

AtelioApp::~AtelioApp()
{
    delete m_testSuite;
    m_testSuite = nullptr;
    delete m_engine;
    m_engine = nullptr;
    delete m_debugger;
    m_debugger = nullptr;
}

AtelioApp* AtelioApp::Instance()
{
    return qobject_cast<AtelioApp*>(zyl::ZylApplication::Instance());
}

bool AtelioApp::Initialize()
{
    if (!zyl::ZylApplication::Initialize())
        return false;
    InitScriptEngine();
    // The regression suite of "ShowTestingMenu" comes with the testing
    // menu; without it scripts see no "testsuite".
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

int AtelioApp::GetVersionYear() const { return 2012; }

int AtelioApp::GetBuildNumber() const
{
    if (m_buildNumber < 0)
        GetVersion();
    return m_buildNumber;
}

int AtelioApp::GetBuildBits() const { return 64; }

QString AtelioApp::GetOrganizationName() const { return QStringLiteral("Velmora"); }

QString AtelioApp::GetOrganizationDomain() const { return QStringLiteral("velmora.example"); }

QPixmap AtelioApp::GetSplashImage()
{
    return QPixmap(QStringLiteral(":/Branding/splash_screen.png"));
}

void AtelioApp::AppAbout()
{
    zyl::AboutDialog dialog(MainWindow());
    if (!IsUseDialogsEnabled() || !CanShowDialogs()) {
        std::fprintf(stderr, "%s\n", dialog.windowTitle().toUtf8().constData());
        return;
    }
    dialog.exec();
}

void AtelioApp::AppHelp()
{
    // The help dock comes with the full main window.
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
    delete m_engine;
    m_engine = nullptr;
    delete m_debugger;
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

QScriptValue AtelioApp::EvaluateScript(const QString& text, const QString& folder)
{
    return m_engine->evaluateScript(text, folder);
}

QScriptValue AtelioApp::EvaluateScriptFile(const QString& path)
{
    return m_engine->evaluateFile(QFileInfo(path).canonicalFilePath());
}

void AtelioApp::EvaluateWithDebugger(bool on)
{
    m_engine->evaluateWithDebugger(on);
}

void AtelioApp::StartServicePlugin()
{
    zyl::InitializeServicePlugin(UserSettings());
    InitScriptEngine();
}

QStringList AtelioApp::CommandLineScripts() const
{
    return ScriptGroups(QCoreApplication::arguments().mid(1));
}

QStringList AtelioApp::ScriptGroups(const QStringList& words)
{
    QStringList groups;
    for (const QString& word : words) {
        if (word == QLatin1String("-script"))
            groups.append(QString());
        else if (!groups.isEmpty())
            groups.last() += word + QLatin1Char(' ');
    }
    return groups;
}

bool AtelioApp::RunCommandLineScripts(const QStringList& groups)
{
    for (const QString& group : groups) {
        if (group.isEmpty())
            continue;
        InitScriptEngine();
        // The engine reports an uncaught exception (text and backtrace)
        // through ScriptError and clears it before the run returns: what it
        // reports during the run is the group's failure.
        QStringList errors;
        const QMetaObject::Connection watch =
            connect(m_engine, &vlmr::js::Engine::ScriptError, this, [&errors](const QString& text) { errors << text; });
        QStringList words = group.split(QLatin1Char(' '));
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
            if (QFileInfo(file).canonicalFilePath().isEmpty()) {
                const QString text = tr("Cannot read the script file %1").arg(file);
                emit ScriptError(text);
                LogScriptError(text);
                errors << text;
            } else
                EvaluateScriptFile(file);
        } else {
            EvaluateScript(group, QString());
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

void AtelioApp::Message(QMessageBox::Icon icon, QWidget* parent, const QString& title, const QString& text)
{
    zyl::ZylApplication* app = zyl::ZylApplication::Instance();
    const QString platform = QGuiApplication::platformName();
    const bool canShow = app && app->IsUseDialogsEnabled() && platform != QLatin1String("offscreen") &&
                         platform != QLatin1String("minimal");
    if (!canShow) {
        std::fprintf(stderr, "%s: %s\n", title.toUtf8().constData(), text.toUtf8().constData());
        std::fflush(stderr);
        return;
    }
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.exec();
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
    // F1 opens the help dock of the full main window; this window has none
    // yet, so the key goes on to its receiver.
    return zyl::ZylApplication::notify(receiver, event);
}

zyl::ZylMainWindow* AtelioApp::MainWindowFactory()
{
    const ViewOptions& o = m_viewOptions;
    auto* window = new AtelioMainWindow(o.frames, o.screenshot, o.ssaoQuality, o.model, o.headless,
                                        zyl::File::ApplicationFolder());
    connect(window, &AtelioMainWindow::MainWindowClosing, this, &AtelioApp::OnMainWindowClosing);
    return window;
}

} // namespace plenvia
