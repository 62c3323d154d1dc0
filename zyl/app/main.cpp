// Plenvia's program. It starts the core services the way the full
// application will (log folder, logging configuration, start-up entry),
// reports what it did, and opens a window with a 3D view of a demonstration
// scene (until the application's own 3D view replaces it). Without an X
// display it says so and ends with status 2.
//
// Options (for checks and scripts): --frames N closes the window after N
// frames; --screenshot FILE saves the last of them as a PNG; --ssao QUALITY
// draws with ambient occlusion of that quality (3, 8 or 16; 0 is off);
// --model FILE shows the generated tiles of that city model (see
// plenvia-city) instead of the demonstration scene, flying round it.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <QGuiApplication>
#include <QtGlobal>

#include <unistd.h>

#include <xcb/xcb.h>

#include "CoreLib.h"
#include "DateTime.h"
#include "File.h"
#include "GrafoGraphicsShare.h"
#include "Log.h"
#include "ShutdownRegistry.h"
#include "StringConvert.h"
#include "ViewWindow.h"
#include "wexception.h"

namespace {

const wchar_t* const kCompany = L"Plenvia";
const wchar_t* const kProduct = L"Plenvia 0.1";

void say(const std::wstring& text)
{
    std::printf("%s\n", zyl::W2A_SLOW(text).c_str());
    std::fflush(stdout);
}

// Exit statuses beyond the log folder's 255.
constexpr int kNoDisplay = 2;
constexpr int kNoGraphicsDevice = 3;
constexpr int kModelNotShown = 5;
constexpr int kBadArguments = 64;

struct Options {
    int frames = 0;
    std::string screenshot;
    int ssaoQuality = 0;
    std::string model;
};

bool parseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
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
        } else {
            return false;
        }
    }
    return true;
}

// Why no window can be shown, or empty when an X server answers. The window
// needs X11: the graphics layer presents into X11 windows.
std::string displayProblem()
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        return "no display: the 3D window needs an X server, and DISPLAY is not set";
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool reachable = !xcb_connection_has_error(connection);
    xcb_disconnect(connection);
    if (!reachable)
        return std::string("no display: the X server of DISPLAY=") + display + " does not answer";
    return std::string();
}

// Qt ends the process after a fatal message; its platform plugin failing to
// reach an X server that answered a moment ago (a server refusing a burst of
// clients) ends the program with the no-display status instead of an abort.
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

// The window until it is closed; its status.
int runWindow(int argc, char** argv, const Options& options)
{
    // X11 windows whatever the desktop session prefers.
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    qInstallMessageHandler(qtMessages);
    QGuiApplication app(argc, argv);
    auto window = std::make_unique<plenvia::ViewWindow>(options.frames, options.screenshot, options.ssaoQuality);
    window->setTitle(QStringLiteral("Plenvia 0.1"));
    window->resize(960, 640);
    window->create();
    try {
        if (options.model.empty()) {
            window->initializeContext(zyl::File::ApplicationFolder());
        } else {
            std::string error;
            if (!window->initializeModel(zyl::File::ApplicationFolder(), options.model, error)) {
                std::fprintf(stderr, "plenvia: %s\n", error.c_str());
                ZYL_LOG_ERROR(L"The model cannot be shown: " << zyl::A2W_SLOW(error.c_str()));
                window.reset();
                zyl::GrafoGraphicsShare::DeleteInstance();
                return kModelNotShown;
            }
        }
    } catch (const zyl::wexception& e) {
        std::fprintf(stderr, "plenvia: %s\n", e.what());
        ZYL_LOG_ERROR(L"No graphics device: " << zyl::A2W_SLOW(e.what()));
        return kNoGraphicsDevice;
    }
    window->show();
    say(options.model.empty() ? L"Showing the demonstration scene: drag to orbit, turn the wheel to zoom."
                              : L"Flying over " + zyl::A2W_SLOW(options.model.c_str()) +
                                    L": drag to orbit, turn the wheel to zoom.");
    const int status = app.exec();
    window.reset();
    zyl::GrafoGraphicsShare::DeleteInstance();
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    using zyl::File;

    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: plenvia [--frames N] [--screenshot FILE] [--ssao 0|3|8|16] [--model FILE]\n");
        return kBadArguments;
    }

    // The folder stays from earlier runs: only a missing one is made.
    std::wstring logFolder = zyl::Log::getLogPath(kCompany, kProduct);
    if (logFolder.empty() || !(File::IsDir(logFolder) || File::MakePath(logFolder))) {
        std::fprintf(stderr, "plenvia: cannot create the log folder\n");
        return 255;
    }
    setenv("PLENVIA_LOG_DIR", zyl::W2A_SLOW(logFolder).c_str(), 1);

    std::wstring config = File::ConcatPaths(File::ApplicationFolder(), L"log4cplus_release.properties");
    if (zyl::Log::initialize(config.c_str()))
        ZYL_LOG_INFO(L"Logging engine initialized");
    else
        zyl::Log::setSilent(true);

    zyl::StartupCoreLib();
    ZYL_LOG_INFO(L"Application folder: " << File::ApplicationFolder());

    say(L"Plenvia 0.1 started at " + zyl::DateTime::Now());
    say(L"Log folder: " + logFolder);
    say(File::Exists(File::ConcatPaths(logFolder, L"plenvia.log"))
            ? L"Logging configured from " + config
            : L"Logging not configured (" + config + L" gave no log file)");

    int status = 0;
    const std::string problem = displayProblem();
    if (!problem.empty()) {
        std::fprintf(stderr, "plenvia: %s\n", problem.c_str());
        ZYL_LOG_ERROR(zyl::A2W_SLOW(problem.c_str()));
        status = kNoDisplay;
    } else {
        status = runWindow(argc, argv, options);
    }

    zyl::ShutdownRegistry::CallActions();
    zyl::Log::shutdown();
    return status;
}
