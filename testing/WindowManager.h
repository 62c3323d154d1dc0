#pragma once

// A window manager (Debian's openbox) on the test program's own X server,
// started in main after OwnDisplay and before the application object: Xvfb
// alone has none, and a window manager decides where clicks and keys go
// (focus, activation, decorations). Running means it owns the screen's
// WM_S0 selection, as every ICCCM window manager does. Not running when
// there is no display of our own or openbox is not installed; the test then
// says so.
//
// Plain POSIX and Xlib: no Qt object may exist before the application
// object. The four Xlib calls are declared here rather than through
// <X11/Xlib.h>, whose macros (None, Status, Bool) break Qt's and
// GoogleTest's headers.

#include <csignal>
#include <cstdlib>

#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

extern "C" {
struct _XDisplay;
_XDisplay* XOpenDisplay(const char* name);
unsigned long XInternAtom(_XDisplay* display, const char* name, int onlyIfExists);
unsigned long XGetSelectionOwner(_XDisplay* display, unsigned long selection);
int XCloseDisplay(_XDisplay* display);
}

namespace plenviatest {

class WindowManager {
public:
    // ownDisplay: DISPLAY is the program's own server (OwnDisplay::own);
    // a window manager never goes onto a display others share.
    explicit WindowManager(bool ownDisplay)
    {
        if (!ownDisplay || !std::getenv("DISPLAY"))
            return;
        m_pid = fork();
        if (m_pid < 0) {
            m_pid = -1;
            return;
        }
        if (m_pid == 0) {
            const int devnull = open("/dev/null", O_RDWR);
            if (devnull >= 0) {
                dup2(devnull, STDIN_FILENO);
                dup2(devnull, STDOUT_FILENO);
                dup2(devnull, STDERR_FILENO);
            }
            execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
            _exit(127);
        }
        _XDisplay* display = XOpenDisplay(nullptr);
        if (!display)
            return;
        const unsigned long selection = XInternAtom(display, "WM_S0", 0);
        for (int i = 0; i < 200 && !m_running; ++i) {
            m_running = XGetSelectionOwner(display, selection) != 0;
            int status = 0;
            if (!m_running && waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1; // it could not start (not installed)
                break;
            }
            if (!m_running)
                usleep(50000);
        }
        XCloseDisplay(display);
    }
    ~WindowManager()
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGTERM);
        int status = 0;
        for (int i = 0; i < 100; ++i) {
            if (waitpid(m_pid, &status, WNOHANG) == m_pid)
                return;
            usleep(50000);
        }
        kill(m_pid, SIGKILL);
        waitpid(m_pid, &status, 0);
    }
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    bool running() const { return m_running; }

private:
    pid_t m_pid = -1;
    bool m_running = false;
};

} // namespace plenviatest
