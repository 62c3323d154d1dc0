#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "pvvisualization_export.h"

namespace zyl {

class DebugConsole;

// Reads debug console command lines from a file descriptor (standard input)
// on a thread of its own, so that waiting for a line never blocks the GUI
// thread. The GUI thread asks for a line (Control+Shift+K in the 3D view),
// and takes finished lines when it next runs (runPending). When the input
// is not a terminal, or once it is closed, the reader says so on the
// standard wide error stream and stays off.
//
// Threads: requestLine, takeLine, runPending and the destructor belong to
// the owner's thread; the reading thread only reads and queues lines.
class PVVISUALIZATION_EXPORT DebugConsoleReader {
public:
    DebugConsoleReader();
    // Stops the reading thread (it is woken, not left blocked in a read).
    ~DebugConsoleReader();
    DebugConsoleReader(const DebugConsoleReader&) = delete;
    DebugConsoleReader& operator=(const DebugConsoleReader&) = delete;

    // Starts reading fd (not owned). With requireTerminal, refuses anything
    // but a terminal. False, with the reason written, when it stays off.
    bool start(int fd = 0, bool requireTerminal = true);
    bool active() const;

    // Writes "Enter debug console command: " and lets the thread read one
    // line. Nothing while the reader is off or a line is already asked for.
    void requestLine();
    // A finished line, without waiting.
    bool takeLine(std::wstring& line);
    // Waits at most timeout for a line (for callers that can afford it).
    bool waitForLine(std::wstring& line, std::chrono::milliseconds timeout);
    // Interprets every finished line on the console; the count run.
    int runPending(DebugConsole& console);

private:
    void run();
    // Reads up to a line feed; false at the end of input, on an error or
    // when stopped.
    bool readLine(std::string& line);

    int m_fd = -1;
    int m_wake[2] = {-1, -1};
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_requested = 0;
    bool m_stop = false;
    bool m_active = false;
    std::deque<std::wstring> m_lines;
    std::string m_buffer; // bytes read past the last line feed
};

} // namespace zyl
