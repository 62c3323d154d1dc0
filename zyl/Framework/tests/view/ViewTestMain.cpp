// The 3D view tests need OpenGL windows: they run on the X11 platform (under
// xvfb-run with Mesa's software renderer), with a home and configuration
// folder of their own so that the navigation settings go nowhere else.

#include "OwnDisplay.h"
#include "TimingTool.h"

#include <QApplication>
#include <QTemporaryDir>

#include <clocale>
#include <cstdlib>

#include "ProcessHome.h"
#include "SuiteShards.h"
#include <gtest/gtest.h>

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
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    zyl::TimingTool::Initialize();
    return RUN_ALL_TESTS();
}
