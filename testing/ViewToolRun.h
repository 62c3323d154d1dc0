#pragma once

// Running plenvia-city and framework-demo from the tests of the views: a
// home folder of the test's own, software OpenGL, and for framework-demo's
// gestures an X server of the run's own (pointer moves of programs beside it
// on a shared display would steal its hovers and clicks).

#include "PrivateXServer.h"
#include "ScratchFolder.h"
#include "TestPaths.h"

#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace viewtest {

enum class Display { Shared, Own };

// The exit status, -1 after a crash or when the run took longer than the
// time given; standard output followed by standard error into `out`.
inline int RunTool(const QString& program, const QString& home, const QStringList& arguments, QString* out = nullptr,
                   Display display = Display::Shared, int timeoutMs = 600000)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", home + "/config");
    env.insert("XDG_DATA_HOME", home + "/data");
    env.insert("LIBGL_ALWAYS_SOFTWARE", "1");
    // The machine settings a test process points at are not the tool's.
    env.remove("PLENVIA_MACHINE_SETTINGS_DIR");
    std::unique_ptr<plenviatest::PrivateXServer> server;
    if (display == Display::Own) {
        server = std::make_unique<plenviatest::PrivateXServer>();
        env = server->environment(env);
    }
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(home);
    process.start(program, arguments);
    const bool finished = process.waitForFinished(timeoutMs);
    if (!finished) {
        process.kill();
        process.waitForFinished(5000);
    }
    if (out)
        *out = QString::fromUtf8(process.readAllStandardOutput()) + QString::fromUtf8(process.readAllStandardError());
    if (!finished || process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

inline QString Program(const char* name)
{
    return QString::fromStdString(plenvia_test::Program(name));
}

// plenvia-city run with the given home folder and arguments; its exit status.
inline int RunCity(const QString& home, const QStringList& arguments)
{
    return RunTool(Program("plenvia-city"), home, arguments);
}

// plenvia-city run once for each of the steps (its arguments), in order,
// with the given home folder; empty once all succeeded, or the step that
// failed and what it said.
inline QString RunCitySteps(const QString& home, const QList<QStringList>& steps)
{
    const QString tool = Program("plenvia-city");
    for (const QStringList& step : steps) {
        QString out;
        if (RunTool(tool, home, step, &out) != 0)
            return step.join(' ') + ": " + out;
    }
    return QString();
}

// What a test program makes once, in a scratch folder of its own, for all
// its tests (models made with RunCitySteps): the folder and what failed.
struct MadeOnce {
    std::unique_ptr<plenviatest::ScratchFolder> dir;
    QString home, error;

    // The first call makes the scratch folder, named after prefix, and
    // takes make(home)'s answer for the error (empty when all went well);
    // every call says whether that went well.
    bool Make(const char* prefix, const std::function<QString(const QString& home)>& make)
    {
        if (!dir) {
            dir = std::make_unique<plenviatest::ScratchFolder>(prefix);
            home = QString::fromStdString(dir->path());
            error = make(home);
        }
        return error.isEmpty();
    }
};

} // namespace viewtest
