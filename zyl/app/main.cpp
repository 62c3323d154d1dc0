// Plenvia's program. It builds the running process in a fixed order: the
// widget style, the application object, the log folder and logging, the
// splash screen (not in a run of scripts), the settings root
// ("identity.ini" beside the program), the library start-up steps announced
// on the splash screen, the application's own initialisation, crash
// reporting, the main window, the DWG host services, the scripts named on
// the command line and the service plug-in; then it runs the event loop and shuts down in a fixed order. Every
// failure before the main window exists ends the process with 255.
//
// Command line: [--frames N] [--screenshot FILE] [--ssao 0|3|8|16]
// [--model FILE] [--timing] [--first-window] before the first "-script",
// then any number of script groups (see AtelioApp; --help prints the usage
// with the exit statuses). --frames closes the
// window after N frames, --screenshot saves the last of them as a PNG,
// --ssao draws the demonstration scene with ambient occlusion (without a
// model, one of these or PLENVIA_DEMO=scene shows the demonstration scene
// in place of the start page), --model opens
// a city model as a document in the main window's 3D view instead of the
// demonstration scene (with --first-window: flies over its tiles in the
// first window's view, the anchor of the window's benchmark), --timing
// prints the time from the process's start (before main: the libraries'
// loading included) to the first frame, and the frame time. With script
// groups on the command line, or with
// --frames, no dialog waits for a user: a message box writes its title and
// text to standard error instead.
//
// The 3D view needs an X server: without a display the program says so and
// ends with status 2. With QT_QPA_PLATFORM=offscreen (checks) it runs
// without a 3D view.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include <QApplication>
#include <QSplashScreen>
#include <QtGlobal>

#include <unistd.h>

#include "AtelioApp.h"
#include "AtelioMainWindow.h"
#include "FrameTiming.h"
#include "CoreAPI.h"
#include "CoreApplication.h"
#include "ModelExportConfig.h"
#include "Widgets/DataExport/YBXExportDialog.h"
#include "Widgets/DataExport/YbxExportExtent.h"
#include "Widgets/Dialogs/CrashReportDialog.h"
#include "ZylDocument.h"
#include "DateTime.h"
#include "File.h"
#include "GitInterface.h"
#include "GrafoGraphicsContext.h"
#include "GrafoGraphicsShare.h"
#include "HostServices.h"
#include "Log.h"
#include "QvlmrDarkStyle.h"
#include "SanitizedBuild.h"
#include "ScriptApi.h"
#include "StringConvert.h"
#include "Utils/DialogRunner.h"
#include "Utils/FRXWrapper.h"
#include "ZylMainWindow.h"
#include "wexception.h"

namespace {

using zyl::AtelioApp;

void say(const std::wstring& text)
{
    std::printf("%s\n", zyl::W2A_SLOW(text).c_str());
    std::fflush(stdout);
}

constexpr int kFailed = 255;
constexpr int kNoDisplay = 2;
constexpr int kBadArguments = 64;

constexpr const char* kUsage =
    "usage: plenvia [--frames N] [--screenshot FILE] [--ssao 0|3|8|16] [--model FILE] [--timing] [--first-window]\n"
    "               [--whole-view]\n"
    "               [-script FILE.js ARGS... | -script CODE...]...\n";
// What --help adds: the options, the scripts and the exit statuses (the
// numbers as main and AtelioApp return them).
constexpr const char* kHelp =
    "\n"
    "Options (before the first -script):\n"
    "  --model FILE       open the city model FILE in the main window's 3D view\n"
    "  --frames N         close the window after N frames (checks)\n"
    "  --screenshot FILE  save the last of those frames as a PNG picture\n"
    "  --ssao Q           draw the demonstration scene with ambient occlusion of quality Q\n"
    "  --timing           print the time from the process's start to the first frame and the frame time\n"
    "  --first-window     fly over the model of --model in the first window's view\n"
    "  --whole-view       close the window once the home view of --model is whole (every tile of it\n"
    "                     drawn), the camera left as it opens; with --timing print the time from the\n"
    "                     process's start and the home camera (as plenvia-city snapshot takes it)\n"
    "  --help, -h         print this text and end\n"
    "\n"
    "Scripts: every -script opens a group of words. A group whose first word ends\n"
    "with \".js\" runs that file (quote a path with blanks) with the global \"args\"\n"
    "holding the group's other words, one argument each; any other group runs as\n"
    "script code, its words joined by blanks. Each group runs in a fresh script\n"
    "engine, in order; an error ends the run: its \"FILE:LINE: message\" and the\n"
    "script's stack go to standard error and to the log. No dialog waits for a\n"
    "user: one that no script answers gets its default answer (Cancel). After the\n"
    "last group the run ends by itself, unless a script called app.StayOpen():\n"
    "then it goes on (dialogs wait for the user again) until app.Exit() or the\n"
    "window is closed. app.Exit(status) ends the run with that status.\n"
    "\n"
    "Exit statuses:\n"
    "  0    the run ended normally (app.Exit() or app.Exit(0), or the last group ran)\n"
    "  N    app.Exit(N) (0 to 255)\n"
    "  2    no display: the 3D window needs an X server\n"
    "  3    no graphics device for the 3D view\n"
    "  4    a script failed: a syntax error, an uncaught exception, a script file or\n"
    "       an include that cannot be read\n"
    "  5    the model of --model cannot be shown\n"
    "  6    --whole-view: the home view was not whole within a minute\n"
    "  64   wrong options\n"
    "  255  the program could not start (settings, libraries, main window)\n";

// The program's own options: the words before the first "-script".
bool parseOptions(int argc, char** argv, AtelioApp::ViewOptions& options, bool& scripts)
{
    scripts = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-script") {
            scripts = true;
            break;
        }
        if (arg == "--frames" && i + 1 < argc) {
            char* end = nullptr;
            const long n = std::strtol(argv[++i], &end, 10);
            if (!end || *end || n < 1 || n > 1000000)
                return false;
            options.frames = int(n);
        } else if (arg == "--screenshot" && i + 1 < argc) {
            options.screenshot = argv[++i];
        } else if (arg == "--ssao" && i + 1 < argc) {
            const std::string quality = argv[++i];
            if (quality != "0" && quality != "3" && quality != "8" && quality != "16")
                return false;
            options.ssaoQuality = std::atoi(quality.c_str());
        } else if (arg == "--model" && i + 1 < argc) {
            options.model = argv[++i];
        } else if (arg == "--timing") {
            options.timing = true;
        } else if (arg == "--first-window") {
            options.firstWindow = true;
        } else if (arg == "--whole-view") {
            options.wholeView = true;
        } else {
            return false;
        }
    }
    return true;
}

// Qt ends the process after a fatal message; its platform plugin failing to
// reach an X server that answered a moment ago ends the program with the
// no-display status instead of an abort. Debug output (the framework's
// notes) stays out of the standard streams.
void qtMessages(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    const std::string message = text.toStdString();
    if (type != QtFatalMsg) {
        if (type != QtDebugMsg && type != QtInfoMsg)
            std::fprintf(stderr, "%s\n", message.c_str());
        return;
    }
    std::fprintf(stderr, "plenvia: %s\n", message.c_str());
    std::fflush(stderr);
    _exit(message.find("platform plugin") != std::string::npos ? kNoDisplay : 1);
}

void announce(QSplashScreen& splash, const char* text)
{
    if (splash.isVisible())
        splash.showMessage(QCoreApplication::translate("AtelioApp", text), Qt::AlignRight | Qt::AlignTop, Qt::black);
    ZYL_LOG_INFO(zyl::A2W_SLOW(text));
    QCoreApplication::processEvents();
}

QString tr(const char* text)
{
    return QCoreApplication::translate("AtelioApp", text);
}

QString exceptionText(std::exception_ptr error, bool& known)
{
    known = true;
    try {
        std::rethrow_exception(error);
    } catch (const zyl::wexception& e) {
        return QString::fromStdString(e.what());
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (const wchar_t* text) {
        return QString::fromWCharArray(text);
    } catch (const std::wstring& text) {
        return QString::fromStdWString(text);
    } catch (...) {
        known = false;
        return QString();
    }
}

// A start-up step threw: the critical box (or its line on standard error)
// with the exception's text, and the program's failure status.
int initializationFailed(const QString& title, std::exception_ptr error)
{
    bool known = false;
    const QString text = exceptionText(error, known);
    AtelioApp::Message(QMessageBox::Critical, nullptr, title,
                       known ? tr("Failed to Initialize the application\nException: %1").arg(text)
                             : tr("Failed to Initialize the application\nUnknown exception"));
    zyl::Log::shutdown();
    return kFailed;
}

// The crash reports of earlier runs that no start has shown yet.
void showCrashReports(QWidget* parent)
{
    const QString platform = QGuiApplication::platformName();
    const bool canShow = AtelioApp::Instance()->IsUseDialogsEnabled() && platform != QLatin1String("offscreen") &&
                         platform != QLatin1String("minimal");
    for (const QString& folder : zyl::FRXWrapper::UnseenCrashReports()) {
        if (canShow) {
            zyl::CrashReportDialog dialog(folder, parent);
            zyl::DialogRunner::Exec(dialog);
        } else {
            std::fprintf(stderr, "%s\n",
                         tr("An earlier run ended in a crash; its report is in %1").arg(folder).toUtf8().constData());
        }
        zyl::FRXWrapper::MarkCrashReportSeen(folder);
    }
}

// What runs after the event loop (or without a main window).
int shutDown(int status)
{
    zyl::Log::shutdown();
    zyl::dwg::UninitializeHostServices();
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    zyl::FrameTiming::MarkProcessStart();
    AtelioApp::ViewOptions options;
    bool scripts = false;
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::fputs(kUsage, stdout);
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (!parseOptions(argc, argv, options, scripts)) {
        std::fputs(kUsage, stderr);
        std::fputs("(plenvia --help says more)\n", stderr);
        return kBadArguments;
    }

    // Without a model the start page shows, unless the demonstration scene
    // is asked for: by a frame count, a screenshot, ambient occlusion, the
    // timing, or PLENVIA_DEMO=scene.
    options.startPage = options.model.empty() && options.frames == 0 && options.screenshot.empty() &&
                        options.ssaoQuality == 0 && !options.timing && qgetenv("PLENVIA_DEMO") != "scene";

    // Headless only when asked for; otherwise X11 windows whatever the
    // desktop session prefers (the 3D view presents into X11 windows).
    const QString requested = QString::fromLocal8Bit(qgetenv("QT_QPA_PLATFORM"));
    options.headless = requested == QLatin1String("offscreen") || requested == QLatin1String("minimal");
    if (!options.headless) {
        const std::string problem =
            zyl::XDisplayProblem("no display: the 3D window needs an X server, and DISPLAY is not set");
        if (!problem.empty()) {
            std::fprintf(stderr, "plenvia: %s\n", problem.c_str());
            return kNoDisplay;
        }
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        // Nothing of the program draws through Qt's OpenGL (the views have a
        // context of their own): Qt's GLX integration would only load the
        // graphics driver a second time, into the main window's start.
        setenv("QT_XCB_GL_INTEGRATION", "none", 0);
        // Without a session bus address, D-Bus would fork a launcher for a
        // bus of the display while other threads of the program run, and a
        // child forked while one of them holds a library's lock hangs, and
        // the program with it. The user's own bus is the one it would
        // find first; where there is none, the connection fails at once.
        if (const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS"); !bus || !*bus) {
            const char* runtime = std::getenv("XDG_RUNTIME_DIR");
            const std::string folder =
                runtime && *runtime ? std::string(runtime) : "/run/user/" + std::to_string(getuid());
            setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + folder + "/bus").c_str(), 1);
        }
    }
    qInstallMessageHandler(qtMessages);

    // 1. The style, before the application object; its palette, not the
    // desktop's, becomes the application palette.
    try {
        QvlmrDarkStyle::InstallForApplication();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "plenvia: %s\n", e.what());
        return kFailed;
    }

    // 3. The log folder (kept from earlier runs: only a missing one is made).
    // Before the application object: the framework's start may already
    // write into it. The names are the application's (fixed texts).
    const std::wstring company = L"Velmora";
    const std::wstring product = L"Plenvia 2012";
    const wchar_t* logPath = zyl::Log::getLogPath(company.c_str(), product.c_str());
    const std::wstring logFolder = logPath ? logPath : L"";
    // A file where the folder belongs is not a folder to log into.
    const bool haveFolder =
        zyl::File::IsDir(logFolder) ||
        (!zyl::File::Exists(logFolder) && zyl::File::CheckCreateDirectory(logFolder) && zyl::File::IsDir(logFolder));
    if (logFolder.empty() || !haveFolder) {
        std::fprintf(stderr, "plenvia: cannot create the log folder\n");
        return kFailed;
    }
    setenv("PLENVIA_LOG_DIR", zyl::W2A_SLOW(logFolder).c_str(), 1);
    // The application's look-ups (the coordinate-system dictionary, PROJ's
    // database) start now, beside the toolkit's connection to the display,
    // instead of when the application object is made: the environment is
    // complete here, and nothing changes it until the start waits for them.
    // Not when a desktop's start-up notice is set, which the toolkit takes
    // out of the environment as it connects: the application object starts
    // them then, after the toolkit's connection, as it is made.
    if (!std::getenv("DESKTOP_STARTUP_ID"))
        zyl::api::CoreApplication::StartStartupReads();
    else
        zyl::api::CoreApplication::StartStartupReadsWithApplication();
    // 2. The application object.
    AtelioApp app(argc, argv);
    app.SetViewOptions(options);
    // A run with scripts on the command line, or one that closes itself
    // after a number of frames or once its view is whole (checks), waits
    // for no user.
    if (scripts || options.frames > 0 || options.wholeView) {
        app.SetUseDialogsEnabled(false);
        // A desktop's native file dialog is no widget the dialog runner
        // could announce and answer: Qt's own dialogs in every library.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    }
    if (scripts)
        app.BeginCommandLineRun();

    zyl::FRXWrapper::SetLogPath(QString::fromStdWString(logFolder));

    // 4. Logging: silent for the whole run without a configuration.
    const std::wstring config =
        zyl::File::ConcatPaths(QCoreApplication::applicationDirPath().toStdWString(), L"log4cplus_release.properties");
    if (zyl::Log::initialize(config.c_str()))
        ZYL_LOG_INFO(L"Logging engine initialized");
    else
        zyl::Log::setSilent(true);

    say(product + L" started at " + zyl::DateTime::Now());
    say(L"Log folder: " + logFolder);

    // 5. Translatable texts are UTF-8 in Qt 5 already.
    // 6. The splash screen; a run of command-line scripts starts without
    // it (showing it waits for the X server to expose it, and again for
    // the main window at its end: some 30 ms of every script run).
    const bool showSplash = !options.headless && !scripts;
    QSplashScreen splash(showSplash ? app.GetSplashImage() : QPixmap());
    if (showSplash)
        splash.show();

    // 7. The settings root.
    if (!app.LoadSettings()) {
        AtelioApp::Message(QMessageBox::Critical, &splash, tr("Initialization Error"),
                           tr("The application settings could not be loaded."));
        zyl::Log::shutdown();
        return kFailed;
    }

    // 8. Floating-point output of the standard streams.
    std::cout.precision(15);
    std::cerr.precision(15);
    std::wcout.precision(15);
    std::wcerr.precision(15);

    try {
        announce(splash, "Initialize Paths ...");
        zyl::File::InitialPath();
        announce(splash, "Initialize Core ...");
        zyl::api::CoreAPI::Initialize();
        zyl::ModelExportConfig::InstallYbxExporter(); // 3D model export writes ".ybx"
        // Export to YBX picks its region in the view and asks in its dialog.
        zyl::AppServices::Set<zyl::ZylDocument::RegionPicker>(&zyl::YbxExportExtent::Pick);
        zyl::AppServices::Set<zyl::ZylDocument::ExportDialog>(&zyl::YBXExportDialog::Run);
        announce(splash, "Initialize JavaScript Engine ...");
        vlmr::js::Initialize();
        announce(splash, "Initialize GIT ...");
        const std::wstring gitFolder = zyl::File::ApplicationFolder() + L"/git";
        app.waitForStartupReads(); // git's folder goes onto PATH
        zyl::GitInterface::Initialize(gitFolder.c_str());
    } catch (...) {
        // git missing on PATH, or a library refusing to start.
        return initializationFailed(app.GetName(), std::current_exception());
    }

    // 13. Resources and the C run-time locale: the user's, except numbers,
    // which are formatted and parsed with a point whatever the locale.
    announce(splash, "Initialize Resources ...");
    Q_INIT_RESOURCE(plenvia);
    Q_INIT_RESOURCE(plenvia_icons);
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");
    {
        char number[32];
        std::snprintf(number, sizeof number, "%.2f", 1.25);
        const char* locale = std::setlocale(LC_ALL, nullptr);
        ZYL_LOG_INFO(L"C run-time locale " << zyl::A2W_SLOW(locale ? locale : "") << L", numbers as "
                                           << zyl::A2W_SLOW(number));
        say(L"Numbers are written as " + zyl::A2W_SLOW(number));
    }

    // 14. The application's own initialisation.
    announce(splash, "Initialize Application ...");
    try {
        if (!app.Initialize()) {
            AtelioApp::Message(QMessageBox::Information, nullptr, app.GetName(),
                               tr("Failed to Initialize the application\n"));
            zyl::Log::shutdown();
            return kFailed;
        }
    } catch (...) {
        return initializationFailed(app.GetName(), std::current_exception());
    }

    // 15. Crash reports of fatal signals from here on.
    zyl::FRXWrapper::SetAndSuppressUnhandledExceptionFilter();

    // 16. The main window, the DWG host services and the command-line
    // scripts (a failing script does not stop the start-up).
    zyl::ZylMainWindow* window = nullptr;
    int windowFailure = kFailed;
    bool scriptsRan = false;
    bool scriptsSucceeded = false;
    try {
        window = app.CreateMainWindow();
        // The views draw through an OpenGL context of their own: its driver
        // loads on a thread of its own while the first model is made. Not
        // earlier: the environment is set up now (the driver reads it
        // meanwhile), and the window's plug-ins are loaded (the loader would
        // make them wait).
        if (!options.headless)
            zyl::GrafoGraphicsShare::PrepareAhead();
        if (window) {
            app.ShowStartContent();
            showCrashReports(window);
            zyl::dwg::InitializeHostServices();
            scriptsRan = true;
            scriptsSucceeded = app.RunCommandLineScripts(app.CommandLineScripts());
        }
    } catch (const zyl::MainWindowFailure& failure) {
        // No graphics device, or a model that cannot be shown: said on
        // standard error, with a status of its own.
        std::fprintf(stderr, "plenvia: %s\n", failure.what());
        ZYL_LOG_ERROR(L"Start-up: " << zyl::A2W_SLOW(failure.what()));
        windowFailure = failure.Status();
        delete app.MainWindow();
        window = nullptr;
    } catch (...) {
        bool known = false;
        const QString text = exceptionText(std::current_exception(), known);
        ZYL_LOG_ERROR(L"Start-up: " << text.toStdWString());
        AtelioApp::Message(QMessageBox::Critical, nullptr, app.GetName(),
                           known ? tr("Exception: %1").arg(text) : tr("Unknown exception"));
        window = app.MainWindow();
    }
    if (!window) {
        zyl::GrafoGraphicsShare::DeleteInstance();
        return shutDown(windowFailure);
    }

    // 17. A run of command-line scripts ends once the event loop runs
    // (unless a script asked to stay open; a start-up failure after the
    // window counts as a failed run). Then the service plug-in and a fresh
    // engine for interactive scripting, and the event loop.
    if (scripts)
        app.FinishCommandLineRun(scriptsRan && scriptsSucceeded);
    app.StartServicePlugin();
    if (splash.isVisible())
        splash.finish(window);
    if (!scripts)
        say(options.startPage       ? std::wstring(L"Showing the start page: open a model or make one.")
            : options.model.empty() ? L"Showing the demonstration scene: drag to orbit, turn the wheel to zoom."
            : options.firstWindow
                ? L"Flying over " + zyl::A2W_SLOW(options.model.c_str()) + L": drag to orbit, turn the wheel to zoom."
                : L"Showing " + zyl::A2W_SLOW(options.model.c_str()) + L" in the main window's 3D view.");
    const int loopStatus = app.exec();
    // The loop ends with 0 when the last window closes: the status an exit
    // asked for (app.Exit(status), a failed script) is the application's.
    const int status = loopStatus != 0 ? loopStatus : app.ExitStatus();

    // 18. Shut-down: the main window (and the 3D view with its graphics
    // context) before the shared graphics objects, then logging and the DWG
    // host services.
    delete app.MainWindow();
    // A run of command-line scripts that ended by itself has closed its
    // models while the loop ended (the tile updater, the database
    // connections, the crash reporter and the shut-down actions with them):
    // what is left (the graphics driver, the toolkit, the libraries' exit;
    // 10-20 ms) only frees what the process gives back as it ends. Sanitizer
    // builds take the whole teardown, so that the sanitizers see it.
    if (!zyl::kSanitizedBuild && app.CommandLineRunEnds() && app.FinishForQuickExit()) {
        shutDown(status);
        std::fflush(nullptr);
        _exit(status);
    }
    zyl::GrafoGraphicsShare::DeleteInstance();
    return shutDown(status);
}
