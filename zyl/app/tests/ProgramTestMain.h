#pragma once

// The main of the test programs that run the program's main window: a home
// folder of the run's own, an X server of the program's own (offscreen
// without a display), optionally a window manager on it, the program's dark
// style (unless the options leave it out), and the program's application set
// up as its start-up sets it up, with nobody to answer questions.
// Header-only; one program includes it once, from the file that defines
// main.

#include "OwnDisplay.h"
#include "ProcessHome.h"
#include "ScratchFolder.h"
#include "SuiteShards.h"
#include "WindowManager.h"
#include <gtest/gtest.h>

#include <QDir>
#include <QSize>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include "AtelioApp.h"
#include "QvlmrDarkStyle.h"
#include "ZylMainWindow.h"

namespace programtest {

struct Options {
    // The name of the run's home folder (a scratch folder).
    const char* home = "plenvia-program-home";
    // openbox on the program's own X server, before any window.
    bool windowManager = false;
    // The program's dark style.
    bool darkStyle = true;
    // The main window's size (an invalid size keeps the size it is made
    // with); it is shown when show is set.
    QSize windowSize{1200, 860};
    bool show = false;
    // Called once the window is made, before the tests.
    std::function<void()> beforeTests;
};

// Whether the window manager the options asked for runs.
inline bool& WindowManagerRunning()
{
    static bool running = false;
    return running;
}

inline int Run(int argc, char** argv, const Options& options)
{
    ::testing::InitGoogleTest(&argc, argv);
    plenvia_test::ShardBySuite();
    plenviatest::ScratchFolder home(options.home);
    plenviatest::UseHome(home.path());
    // A user's data folder exists (the link's registration lives there).
    QDir().mkpath(QString::fromStdString(home.path() + "/data"));
    if (qgetenv("DISPLAY").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    plenviatest::OwnDisplay display(argc, argv);
    plenviatest::WindowManager windowManager(options.windowManager && display.own());
    WindowManagerRunning() = windowManager.running();
    // The program's style, installed as its start-up installs it.
    if (options.darkStyle)
        QvlmrDarkStyle::InstallForApplication();
    zyl::AtelioApp application(argc, argv);
    // Nobody answers questions here (the usage-data question at start-up).
    application.SetUseDialogsEnabled(false);
    if (!application.LoadSettings() || !application.Initialize() || !application.CreateMainWindow()) {
        std::fprintf(stderr, "the application could not be set up\n");
        return 1;
    }
    if (options.windowSize.isValid())
        application.MainWindow()->resize(options.windowSize);
    if (options.show)
        application.MainWindow()->show();
    if (options.beforeTests)
        options.beforeTests();
    const int status = RUN_ALL_TESTS();
    delete application.MainWindow();
    return status;
}

} // namespace programtest
