#pragma once

#include <QApplication>
#include <QCoreApplication>

namespace navhosttest {

// Pixmaps, fonts and widgets need a QApplication. The tests of the host
// glue share one for the rest of the process (tests that make their own
// core application use this one when it exists).
inline QApplication* EnsureGuiApp()
{
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return existing;
    // Off screen unless the run says otherwise: no display is needed, and
    // the screen is the same 800 x 600 everywhere.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "pvnavoraui_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return app;
}

} // namespace navhosttest
