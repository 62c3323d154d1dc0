// The document view tests: a city model opened as a document of a real
// application and drawn in its ZylView on an OpenGL window of the X11
// platform (run under xvfb-run with Mesa's software renderer). The process
// gets a home and configuration folder of its own; the application's
// settings root is the one beside the program (as framework-demo's).

#include "DocViewTestApp.h"
#include "OwnDisplay.h"

#include "ZylMainWindow.h"

#include <QTemporaryDir>

#include <clocale>
#include <cstdlib>

#include "ProcessHome.h"
#include "SuiteShards.h"
#include <gtest/gtest.h>

namespace docview {

namespace {
TestApplication* g_app = nullptr;
} // namespace

TestApplication* App()
{
    return g_app;
}

zyl::ZylMainWindow* TestApplication::MainWindowFactory()
{
    return new zyl::ZylMainWindow();
}

} // namespace docview

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    plenvia_test::ShardBySuite();
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    plenviatest::UseHome(home.path().toStdString());
    // Without a display (the listing of the tests at build time, or a run
    // outside xvfb-run) the drawing tests skip themselves.
    if (!std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Windows of their own, on a server of their own.
    plenviatest::OwnDisplay display(argc, argv);
    docview::TestApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    docview::g_app = &app;
    const int status = RUN_ALL_TESTS();
    app.CloseAllDocuments();
    docview::g_app = nullptr;
    return status;
}
