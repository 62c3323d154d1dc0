#pragma once

// An X server of one test's own (Xvfb on a display number the server picks
// itself), for programs whose result depends on the pointer: test programs
// running side by side on one shared display move its single pointer
// (navigation warps it, hover gestures place it), which steals hovers and
// tooltips from each other. Not running when Xvfb is missing or does not
// start; the caller then keeps the display it has.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace plenviatest {

class PrivateXServer {
public:
    PrivateXServer()
    {
        // -displayfd 1: the server chooses a free display and writes its
        // number to standard output once it accepts connections; no reset
        // when the last client leaves (a resetting server refuses the
        // clients that come meanwhile: scripts/xvfb.sh).
        m_server.start(QStringLiteral("Xvfb"),
                       {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                        QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-noreset"),
                        QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!m_server.waitForStarted(10000))
            return;
        QByteArray number;
        while (!number.contains('\n') && m_server.state() == QProcess::Running && m_server.waitForReadyRead(20000))
            number += m_server.readAllStandardOutput();
        bool ok = false;
        const int display = number.trimmed().toInt(&ok);
        if (ok && display >= 0)
            m_display = QStringLiteral(":%1").arg(display);
    }
    ~PrivateXServer()
    {
        if (m_server.state() == QProcess::NotRunning)
            return;
        m_server.terminate();
        if (!m_server.waitForFinished(5000)) {
            m_server.kill();
            m_server.waitForFinished(5000);
        }
    }
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    bool running() const { return !m_display.isEmpty(); }
    // ":N", empty when not running.
    const QString& display() const { return m_display; }

    // The environment given with DISPLAY pointing at this server when it runs.
    QProcessEnvironment environment(QProcessEnvironment env) const
    {
        if (running())
            env.insert(QStringLiteral("DISPLAY"), m_display);
        return env;
    }

private:
    QProcess m_server;
    QString m_display;
};

} // namespace plenviatest
