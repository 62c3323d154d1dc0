#pragma once

// Runs one of the developer tools with a window (gizmodemo, tileview) under
// the test run's X server, or under a virtual one of its own when there is
// none, with Mesa's software renderer.

#include <cstdlib>
#include <string>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>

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
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        const QString xvfb = QStandardPaths::findExecutable("xvfb-run");
        if (xvfb.isEmpty())
            return result;
        arguments = QStringList{"-a", "-s", "-screen 0 1280x1024x24", program} + arguments;
        program = xvfb;
    }
    result.started = true;
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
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
