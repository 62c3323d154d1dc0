/*
 * Reads lines from a descriptor on a thread of its own and queues them for the owner, who can run
 * them on a DebugConsole. While the thread runs, one mutex guards the request, the queue and the
 * active and stop flags. One condition variable carries requests to the thread and news back to
 * waiters, hence notify_all. The thread hands over one line per request and then sleeps. Call
 * start first, then requestLine, then takeLine, waitForLine or runPending.
 */
#include "DebugConsoleReader.h"

#include <cerrno>
#include <iostream>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "DebugConsole.h"
#include "StringUtils.h"

namespace zyl {

DebugConsoleReader::DebugConsoleReader() = default;

// The thread may be asleep in either of two places: the notification ends a wait for a request,
// the pipe byte ends a poll for input. The pipe is closed after the join, because the thread polls
// it until then.
DebugConsoleReader::~DebugConsoleReader()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    if (m_wake[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] ssize_t n = ::write(m_wake[1], &byte, 1);
    }
    if (m_thread.joinable())
        m_thread.join();
    for (int fd : m_wake)
        if (fd >= 0)
            ::close(fd);
}

bool DebugConsoleReader::start(int fd, bool requireTerminal)
{
    // A thread that has finished but is not joined is still joinable, so after the end of input a
    // second start returns false and does not reopen the console.
    if (m_thread.joinable())
        return active();
    if (requireTerminal && !::isatty(fd)) {
        std::wcerr << L"Debug console: standard input is not a terminal; the console stays off.\n";
        return false;
    }
    // Asking for the flags changes nothing and fails on a closed descriptor, which is caught here
    // before a thread exists.
    if (::fcntl(fd, F_GETFL) < 0) {
        std::wcerr << L"Debug console: standard input is closed; the console stays off.\n";
        return false;
    }
    if (::pipe2(m_wake, O_CLOEXEC) != 0) {
        std::wcerr << L"Debug console: cannot start its reader; the console stays off.\n";
        return false;
    }
    // Both are set before the thread is created, so it sees them from its first step.
    m_fd = fd;
    m_active = true;
    m_thread = std::thread([this] { run(); });
    return true;
}

bool DebugConsoleReader::active() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_active;
}

void DebugConsoleReader::requestLine()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // At most one request is outstanding, so repeated calls print one prompt and ask for one
        // line.
        if (!m_active || m_requested > 0)
            return;
        m_requested = 1;
    }
    std::wcerr << L"Enter debug console command: " << std::flush;
    m_changed.notify_all();
}

bool DebugConsoleReader::takeLine(std::wstring& line)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_lines.empty())
        return false;
    line = std::move(m_lines.front());
    m_lines.pop_front();
    return true;
}

bool DebugConsoleReader::waitForLine(std::wstring& line, std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Also wakes when the reader goes inactive, so the end of input does not cost the full
    // timeout. Lines queued before that are still handed out.
    if (!m_changed.wait_for(lock, timeout, [this] { return !m_lines.empty() || !m_active; }) || m_lines.empty())
        return false;
    line = std::move(m_lines.front());
    m_lines.pop_front();
    return true;
}

int DebugConsoleReader::runPending(DebugConsole& console)
{
    int count = 0;
    std::wstring line;
    // takeLine releases the mutex before the command runs, so a command may itself call
    // requestLine without deadlock. Lines that arrive meanwhile are run too.
    while (takeLine(line)) {
        console.interpretCommand(line);
        ++count;
    }
    return count;
}

bool DebugConsoleReader::readLine(std::string& line)
{
    while (true) {
        // The buffer outlives the call: if one read brings "a\nb\n", this call returns "a" and the
        // next finds "b" without polling.
        const size_t feed = m_buffer.find('\n');
        if (feed != std::string::npos) {
            line = m_buffer.substr(0, feed);
            m_buffer.erase(0, feed + 1);
            return true;
        }
        pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        const int ready = ::poll(fds, 2, -1);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // Tested before the input, so a stop wins when both are ready. The byte is never read, so
        // a stop sent before the poll began is noticed as well.
        if (fds[1].revents)
            return false; // stopped
        char chunk[512];
        const ssize_t n = ::read(m_fd, chunk, sizeof chunk);
        // An interrupted read, or a non-blocking descriptor with nothing to give, goes back to the
        // poll and does not count as the end of input.
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0) {
            // The end of input ends a last line that has no line feed.
            if (!m_buffer.empty()) {
                line.swap(m_buffer);
                m_buffer.clear();
                return true;
            }
            return false;
        }
        m_buffer.append(chunk, size_t(n));
    }
}

void DebugConsoleReader::run()
{
    while (true) {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_changed.wait(lock, [this] { return m_stop || m_requested > 0; });
            if (m_stop)
                return;
        }
        std::string line;
        const bool ok = readLine(line);
        // Said before the owner can see the console off, so a waiter that
        // wakes to it finds the reason already written.
        bool stopping;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            stopping = m_stop;
        }
        if (!ok && !stopping)
            std::wcerr << L"Debug console: standard input is closed; the console is off.\n";
        bool stopped = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Read again, since a stop may have come while the lock was released for the message.
            stopped = m_stop;
            m_requested = 0;
            if (ok) {
                // Input with "\r\n" line ends leaves the "\r" behind, which would otherwise become
                // part of the command text.
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                m_lines.push_back(StringUtils::AnsiString2WString(line));
            } else {
                m_active = false;
            }
        }
        m_changed.notify_all();
        if (stopped || !ok)
            return;
    }
}

} // namespace zyl
