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
    static int argc = 1;
    static char name[] = "pvnavoraui_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return app;
}

} // namespace navhosttest
