#pragma once

#include "ZylApplication.h"
#include "ZylView.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <functional>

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

} // namespace docview
