#pragma once

// Runs one of the developer tools with a window (gizmodemo, tileview) on an
// X server of its own (Xvfb), else on the test run's X server, else under
// xvfb-run, with Mesa's software renderer.

#include <cstdlib>
#include <string>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>

#include "PrivateXServer.h"

namespace windowtooltest {

struct Run {
    bool started = false;  // false: no X server and no xvfb-run to make one
    bool finished = false; // within the time given
    bool normalExit = false;
    int exitCode = -1;
    std::string output;
    std::string errors;
};

inline Run RunTool(const QString& tool, QStringList arguments, int timeoutMs)
{
    Run result;
    QString program = tool;
    // An X server of the run's own where Xvfb is at hand: programs beside
    // it on a shared display move the one pointer over its window.
    const plenviatest::PrivateXServer server;
    const char* display = std::getenv("DISPLAY");
    if (!server.running() && (!display || !*display)) {
        const QString xvfb = QStandardPaths::findExecutable("xvfb-run");
        if (xvfb.isEmpty())
            return result;
        arguments = QStringList{"-a", "-s", "-screen 0 1280x1024x24", program} + arguments;
        program = xvfb;
    }
    result.started = true;
    QProcess run;
    QProcessEnvironment environment = server.environment(QProcessEnvironment::systemEnvironment());
    environment.insert("LIBGL_ALWAYS_SOFTWARE", "1");
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::SeparateChannels);
    run.start(program, arguments);
    result.finished = run.waitForFinished(timeoutMs);
    result.output = run.readAllStandardOutput().toStdString();
    result.errors = run.readAllStandardError().toStdString();
    result.normalExit = run.exitStatus() == QProcess::NormalExit;
    result.exitCode = run.exitCode();
    return result;
}

} // namespace windowtooltest
