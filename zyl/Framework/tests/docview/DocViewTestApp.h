#pragma once

#include "ViewToolRun.h"
#include "ZylApplication.h"
#include "ZylDocument.h"
#include "ZylMainWindow.h"
#include "ZylView.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace docview {

// The "crs" member of the GeoJSON files the tests write: UTM zone 32N.
inline constexpr const char* Crs = R"("crs": {"type": "name", "properties": {"name": "urn:ogc:def:crs:EPSG::32632"}},)";

// The application of the document view tests: the framework's own
// documents and views, the base main window; asks the user nothing.
class TestApplication : public zyl::ZylApplication {
public:
    TestApplication(int& argc, char** argv) : zyl::ZylApplication(argc, argv) {}
    QString GetName() const override { return QStringLiteral("Plenvia View Test"); }
    QString GetVersion() const override { return QStringLiteral("0.1"); }
    int GetVersionYear() const override { return 2026; }
    int GetBuildNumber() const override { return 1; }
    int GetBuildBits() const override { return int(sizeof(void*) * 8); }
    QString GetOrganizationName() const override { return QStringLiteral("Plenvia"); }
    QString GetOrganizationDomain() const override { return QStringLiteral("plenvia.example"); }

protected:
    zyl::ZylMainWindow* MainWindowFactory() override;
};

// The process's application.
TestApplication* App();

// The demonstration city in home/city.sqlite (its data by plenvia-city
// demo-data, the elevation and the city's features imported, generated);
// true when it was made.
inline bool MakeDemoCity(const QString& home)
{
    return viewtest::RunCitySteps(home,
                                  {{"demo-data", home + "/data"},
                                   {"create", home + "/city.sqlite", "--crs", "EPSG:32632", "--name", "Demo City"},
                                   {"import", home + "/city.sqlite", home + "/data/dem.tif", home + "/data/city.gpkg"},
                                   {"generate", home + "/city.sqlite"}})
        .isEmpty();
}

// A suite whose tests share one model folder and the process's one
// application: Suite::MakeModel(home) writes and makes the suite's model
// once (true when it did; what the tools said may go to s_log), the first
// suite that needs the application starts it, and the suite's end closes
// every document. Without an X display nothing is made and every test is
// skipped; a suite's SetUp calls this one's first and returns when it
// Stopped().
template <class Suite>
class ModelSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            return;
        s_dir = new QTemporaryDir();
        s_made = Suite::MakeModel(s_dir->path());
        TestApplication* app = App();
        app->SetUseDialogsEnabled(false);
        // Other suites of this process may have started the application.
        s_started = app->MainWindow() || (app->LoadSettings() && app->Initialize() && app->CreateMainWindow());
    }
    static void TearDownTestSuite()
    {
        if (App())
            App()->CloseAllDocuments();
        delete s_dir;
        s_dir = nullptr;
    }

    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        ASSERT_TRUE(s_made) << "plenvia-city could not make the model"
                            << (s_log.isEmpty() ? std::string() : ": " + s_log.toStdString());
        ASSERT_TRUE(s_started) << "the application did not start";
    }
    // The test was skipped or failed in SetUp.
    static bool Stopped() { return IsSkipped() || HasFatalFailure(); }

    inline static QTemporaryDir* s_dir = nullptr;
    inline static bool s_made = false;
    inline static bool s_started = false;
    inline static QString s_log;
};

// Draws frames of the view until the condition holds or the time is up;
// whether it holds.
inline bool DrawUntil(zyl::ZylView* view, const std::function<bool()>& condition, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < ms) {
        view->update();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return condition();
}

// Draws n more frames of the view (waits at most `ms`).
inline void DrawFrames(zyl::ZylView* view, int n, int ms = 20000)
{
    const int target = view->framesPainted() + n;
    DrawUntil(
        view, [&] { return view->framesPainted() >= target; }, ms);
}

// The document's first view, shown in the main window (inside xvfb-run's
// default screen, 640 x 480) and drawn until it painted `frames` frames (a
// minute at most); null, with a failure, when there is no view or it did
// not draw.
inline zyl::ZylView* ShowFirstView(zyl::ZylDocument* document, int frames)
{
    zyl::ZylView* view = document && document->ViewCount() > 0 ? document->ViewAt(0) : nullptr;
    if (!view) {
        ADD_FAILURE() << "the document has no view";
        return nullptr;
    }
    App()->MainWindow()->resize(560, 420);
    App()->MainWindow()->show();
    view->setSlowDownEnabled(false);
    if (!DrawUntil(
            view, [&] { return view->GetGC() && view->framesPainted() >= frames; }, 60000)) {
        ADD_FAILURE() << "the view did not draw " << frames << " frames";
        return nullptr;
    }
    return view;
}

} // namespace docview
