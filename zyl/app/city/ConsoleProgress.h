#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace zyl::city {

// Shows the process's progress reports on the terminal while alive: a
// watcher thread looks at the report tree four times a second and prints the
// innermost report's description and percentage to standard error when it
// changed (on one overwritten line on a terminal, else one line per change,
// at most one per second).
//
// Threads: the watcher only reads the tree under its try-lock; construction
// and destruction happen on the thread that runs the work.
class ConsoleProgress {
public:
    ConsoleProgress();
    ~ConsoleProgress();
    ConsoleProgress(const ConsoleProgress&) = delete;
    ConsoleProgress& operator=(const ConsoleProgress&) = delete;

    // A line of its own (ends an overwritten progress line first).
    static void Say(const std::string& text);

private:
    void watch();
    std::string currentLine() const;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    bool m_terminal;
    std::string m_last;
    std::thread m_thread;
};

} // namespace zyl::city
