// Drawing the demonstration city (made by plenvia-city: demo-data, create,
// import, generate) for 300 frames in the framework's 3D canvas (GrafoView:
// paint events, render callbacks, navigation manager, toolbars and tool
// stack) beside the program's demonstration window (ViewWindow with
// ModelScene, a bare QWindow) in the same run, both flying the same orbit
// round the model from a fresh graphics context. Needs an X display
// (xvfb-run with LIBGL_ALWAYS_SOFTWARE=1). Goal: GrafoView's time at most
// 1.1 times the window's. PLENVIA_BENCH_ROUNDS rounds (default 3). Beside
// the wall-clock times the process's processor seconds of each side are
// noted (the renderer's threads included), which a machine busy with other
// work disturbs less.

#include "GrafoView.h"

#include "BenchRounds.h"
#include "ModelScene.h"
#include "TestPaths.h"
#include "ViewWindow.h"

#include "File.h"
#include "GrafoGraphicsContext.h"
#include "ICamera.h"
#include "TimingTool.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include <time.h>

namespace {

// Processor seconds of the whole process so far.
double ProcessSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The processor seconds of the last run of each side.
double g_oursCpu = 0, g_anchorCpu = 0;

constexpr int kFrames = 300;
constexpr int kWidth = 600, kHeight = 450;
// The demonstration window's fly-over: a turn per frame and where it starts.
constexpr double kFlyTurn = 2 * 3.14159265358979 / 1200;
constexpr double kStartAzimuth = -1.9, kElevation = 0.5;

QApplication& App()
{
    static int argc = 1;
    static char name[] = "pvframework_bench";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        auto* a = new QApplication(argc, argv);
        std::setlocale(LC_NUMERIC, "C");
        zyl::TimingTool::Initialize();
        return a;
    }();
    return *app;
}

bool Run(const QString& program, const QString& home, const QStringList& arguments)
{
    QProcess process;
    process.setWorkingDirectory(home);
    process.start(program, arguments);
    return process.waitForFinished(300000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// The model file of the demonstration city, made once per run.
std::string DemoCity()
{
    static QTemporaryDir dir;
    static std::string made = [] {
        const QString home = dir.path();
        const QString city = QString::fromStdString(plenvia_test::Program("plenvia-city"));
        const bool ok =
            Run(city, home, {"demo-data", home + "/data"}) &&
            Run(city, home, {"create", home + "/city.sqlite", "--crs", "EPSG:32632", "--name", "Demo"}) &&
            Run(city, home, {"import", home + "/city.sqlite", home + "/data/dem.tif", home + "/data/city.gpkg"}) &&
            Run(city, home, {"generate", home + "/city.sqlite"});
        return ok ? (home + "/city.sqlite").toStdString() : std::string();
    }();
    return made;
}

// The orbit of the demonstration window round the model's middle.
struct Orbit {
    double centre[3] = {0, 0, 0};
    double distance = 0, azimuth = kStartAzimuth;

    explicit Orbit(const zyl::ModelScene& scene)
    {
        const zyl::BBox<2, double>& e = scene.worldExtent();
        centre[0] = (e.min.x + e.max.x) / 2;
        centre[1] = (e.min.y + e.max.y) / 2;
        distance = std::clamp(std::hypot(e.max.x - e.min.x, e.max.y - e.min.y) * 0.6, 150.0, 20000.0);
    }
    // The next frame's camera: the ground in the middle once it is loaded,
    // one turn further.
    void step(const zyl::ModelScene& scene, zyl::GrafoGraphicsContext& gc)
    {
        if (centre[2] == 0)
            centre[2] = scene.groundHeight(centre[0], centre[1], 0.0);
        azimuth += kFlyTurn;
        const zyl::Vec<3, double> eye(centre[0] + distance * std::cos(kElevation) * std::cos(azimuth),
                                      centre[1] + distance * std::cos(kElevation) * std::sin(azimuth),
                                      centre[2] + distance * std::sin(kElevation));
        gc.Camera()->SetViewPoint(zyl::ViewPoint<float>(
            scene.worldToScene(eye), scene.worldToScene(zyl::Vec<3, double>(centre[0], centre[1], centre[2])),
            zyl::Vec<3, float>(0, 0, 1)));
    }
};

// 300 frames in a GrafoView, each asked for by an update and drawn by its
// paint event; seconds from the first frame's request to the last frame.
double GrafoViewSeconds(const std::string& model)
{
    zyl::GrafoView view;
    view.resize(kWidth, kHeight);
    view.show();
    QElapsedTimer wait;
    wait.start();
    while (!view.windowHandle() || !view.windowHandle()->isExposed()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (wait.elapsed() > 5000)
            return -1;
    }
    const std::wstring resources = zyl::File::ApplicationFolder();
    view.Initialize(resources.c_str(), 1.0, true);
    view.setSlowDownEnabled(false);
    zyl::GrafoGraphicsContext& gc = *view.GetGC();
    // As the demonstration window sets its context up for tiles.
    zyl::VisOptions options = gc.getVisOptions();
    options.showBackFaces = false;
    options.ssaoQuality = 0;
    gc.setVisOptions(options);
    zyl::ModelScene scene;
    std::string error;
    if (!scene.load(gc, model, resources, error)) {
        std::fprintf(stderr, "GrafoView: %s\n", error.c_str());
        return -1;
    }
    Orbit orbit(scene);
    const int first = view.framesPainted();
    const double cpu = ProcessSeconds();
    const auto begin = std::chrono::steady_clock::now();
    while (view.framesPainted() - first < kFrames) {
        const int drawn = view.framesPainted();
        orbit.step(scene, gc);
        view.update();
        while (view.framesPainted() == drawn)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    g_oursCpu = ProcessSeconds() - cpu;
    scene.unload();
    view.UnInitialize();
    return seconds;
}

// 300 frames of the demonstration window flying round the model: its own
// frame limit ends the event loop after the last frame.
double ViewWindowSeconds(const std::string& model)
{
    zyl::ViewWindow window(kFrames, std::string(), 0);
    window.resize(kWidth, kHeight);
    window.create();
    std::string error;
    if (!window.initializeModel(zyl::File::ApplicationFolder(), model, error)) {
        std::fprintf(stderr, "ViewWindow: %s\n", error.c_str());
        return -1;
    }
    const double cpu = ProcessSeconds();
    const auto begin = std::chrono::steady_clock::now();
    window.show();
    const int status = QCoreApplication::exec();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    g_anchorCpu = ProcessSeconds() - cpu;
    return status == 0 ? seconds : -1;
}

void BM_DemoCity300Frames(benchmark::State& state)
{
    App();
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        state.SkipWithError("needs an X display (xvfb-run)");
        return;
    }
    const std::string model = DemoCity();
    if (model.empty()) {
        state.SkipWithError("plenvia-city could not make the demonstration city");
        return;
    }
    const char* env = std::getenv("PLENVIA_BENCH_ROUNDS");
    const int rounds = env ? std::max(1, std::atoi(env)) : 3;
    plenviatest::BenchRounds bench("GrafoView, 300 frames of the demonstration city", "ViewWindow with ModelScene",
                                   plenviatest::BenchRounds::Goal::AtMost, 1.10);
    for (auto _ : state) {
        for (int r = 0; r < rounds; ++r) {
            if (!bench.round([&] { return GrafoViewSeconds(model); }, [&] { return ViewWindowSeconds(model); })) {
                state.SkipWithError("a side failed");
                return;
            }
            bench.note("grafoview_cpu", g_oursCpu);
            bench.note("viewwindow_cpu", g_anchorCpu);
        }
    }
    bench.report(state);
}

BENCHMARK(BM_DemoCity300Frames)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
