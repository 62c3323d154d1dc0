/*
 * Runs a watcher thread that polls the shared progress tree and prints the current work to
 * standard error, while other code may print whole lines through Say. The watcher holds the
 * object's mutex except while it waits, and takes the process-wide print mutex for each print.
 * That print mutex and the open-line flag are shared by all instances and Say, so a message never
 * lands in the middle of a progress line.
 */
#include "ConsoleProgress.h"

#include <chrono>
#include <cstdio>

#include <unistd.h>

#include "Progress.h"
#include "StringConvert.h"

namespace zyl::city {

namespace {

// Whether an overwritten progress line is open on standard error.
std::atomic<bool> g_lineOpen{false};
std::mutex g_printMutex;

} // namespace

ConsoleProgress::ConsoleProgress() : m_terminal(isatty(STDERR_FILENO) != 0)
{
    m_thread = std::thread([this] { watch(); });
}

ConsoleProgress::~ConsoleProgress()
{
    {
        // The flag is set under the mutex the watcher waits with, so the wake-up cannot slip
        // between its check and its wait. The lock must be released before the join, since the
        // watcher needs it to leave its wait.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
    std::lock_guard<std::mutex> print(g_printMutex);
    if (g_lineOpen.exchange(false)) {
        std::fputc('\n', stderr);
        std::fflush(stderr);
    }
}

void ConsoleProgress::Say(const std::string& text)
{
    std::lock_guard<std::mutex> print(g_printMutex);
    if (g_lineOpen.exchange(false))
        std::fputc('\n', stderr);
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
}

std::string ConsoleProgress::currentLine() const
{
    // When the tree is busy, the last line is returned. watch() takes it as unchanged and prints
    // nothing this round.
    if (!zyl::Progress::LockProgressInfo())
        return m_last;
    std::string line;
    // The last root and, below it, the last shown child at each level: the
    // work going on now.
    const zyl::Progress::Children& roots = zyl::Progress::GetRootElements();
    const zyl::Progress* report = roots.empty() ? nullptr : *roots.rbegin();
    while (report && !report->children().empty())
        report = *report->children().rbegin();
    if (report && !report->isFinished()) {
        line = zyl::W2A_SLOW(report->description());
        if (report->totalValue() > 0) {
            char percent[16];
            std::snprintf(percent, sizeof percent, " %3.0f%%", report->percent());
            line += percent;
        }
    }
    zyl::Progress::UnlockProgressInfo();
    return line;
}

void ConsoleProgress::watch()
{
    // Starting one second back lets the first line through the once-per-second limit.
    auto lastPrint = std::chrono::steady_clock::now() - std::chrono::seconds(1);
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stop) {
        m_wake.wait_for(lock, std::chrono::milliseconds(250));
        if (m_stop)
            break;
        const std::string line = currentLine();
        const auto now = std::chrono::steady_clock::now();
        // A line held back by the limit is not stored in m_last, so a later round can still print
        // it.
        if (line.empty() || line == m_last || (!m_terminal && now - lastPrint < std::chrono::seconds(1)))
            continue;
        m_last = line;
        lastPrint = now;
        std::lock_guard<std::mutex> print(g_printMutex);
        if (m_terminal) {
            std::fprintf(stderr, "\r\033[K%s", line.c_str());
            g_lineOpen = true;
        } else {
            std::fprintf(stderr, "%s\n", line.c_str());
        }
        std::fflush(stderr);
    }
}

} // namespace zyl::city
