#pragma once

// A test program's own X server, started in main before the application
// object: windows of test programs running side by side on one shared
// display overlap and expose each other (extra frames, grabbed pictures
// showing someone else's window) and share one pointer. When the program
// runs under an X display (xvfb-run) and Xvfb can be started, DISPLAY points
// at a fresh server for the life of the object; otherwise (no display, the
// listing of the tests at build time, no Xvfb) nothing changes.
//
// Plain POSIX: no Qt object may exist before the application object.

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace plenviatest {

class OwnDisplay {
public:
    OwnDisplay(int argc, char** argv)
    {
        if (!std::getenv("DISPLAY") || std::getenv("PLENVIA_SHARED_DISPLAY"))
            return;
        for (int i = 1; i < argc; ++i)
            if (std::strncmp(argv[i], "--gtest_list_tests", 18) == 0)
                return;
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0)
            return;
        m_pid = fork();
        if (m_pid < 0) {
            close(fds[0]);
            close(fds[1]);
            m_pid = -1;
            return;
        }
        if (m_pid == 0) {
            // The server writes its display number to this descriptor once
            // it accepts connections; it must survive the exec.
            const int fd = dup(fds[1]);
            const std::string number = std::to_string(fd);
            const int devnull = open("/dev/null", O_RDWR);
            if (devnull >= 0) {
                dup2(devnull, STDIN_FILENO);
                dup2(devnull, STDOUT_FILENO);
                dup2(devnull, STDERR_FILENO);
            }
            // No reset when the last client leaves: a resetting server
            // refuses the clients that come meanwhile (scripts/xvfb.sh).
            execlp("Xvfb", "Xvfb", "-displayfd", number.c_str(), "-screen", "0", "1280x1024x24", "-noreset",
                   "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string text;
        char buffer[32];
        for (;;) {
            pollfd p{fds[0], POLLIN, 0};
            const int ready = poll(&p, 1, 30000);
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0)
                break;
            const ssize_t n = read(fds[0], buffer, sizeof buffer);
            if (n <= 0)
                break;
            text.append(buffer, size_t(n));
            if (text.find('\n') != std::string::npos)
                break;
        }
        close(fds[0]);
        const std::string digits = text.substr(0, text.find('\n'));
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) {
            stop();
            return;
        }
        const std::string display = ":" + digits;
        setenv("DISPLAY", display.c_str(), 1);
    }
    ~OwnDisplay() { stop(); }
    // Whether DISPLAY points at a server of this program's own.
    bool own() const { return m_pid > 0; }
    OwnDisplay(const OwnDisplay&) = delete;
    OwnDisplay& operator=(const OwnDisplay&) = delete;

private:
    void stop()
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGTERM);
        int status = 0;
        for (int i = 0; i < 100; ++i) {
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                return;
            }
            usleep(50000);
        }
        kill(m_pid, SIGKILL);
        waitpid(m_pid, &status, 0);
        m_pid = -1;
    }

    pid_t m_pid = -1;
};

} // namespace plenviatest
