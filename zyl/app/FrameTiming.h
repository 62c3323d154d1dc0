#pragma once

#include <QElapsedTimer>

#include <string>

namespace zyl {

// The times a run with --timing reports on standard output: from the
// process's start to its first drawn frame, and the mean time of a frame
// after the first ten (the camera turning meanwhile). Both views of the
// program (the document view of the main window and the first window's
// view) report through it, so that runs of the two compare.
//
// The process's start is the kernel's (field 22 of /proc/self/stat), so
// the figure includes what happens before main: loading and relocating the
// shared libraries and their static constructors. Without that file the
// clock starts at main.
class FrameTiming {
public:
    // Notes the process's start (main calls it first).
    static void MarkProcessStart();
    static qint64 SinceStartMs();
    // The milliseconds between the process's start and main's first line,
    // as MarkProcessStart found them; -1 when the start could not be read
    // (the times then count from main).
    static qint64 BeforeMainMs();

    // The milliseconds that lie between the start of a process and the
    // moment nowBootNs (CLOCK_BOOTTIME, nanoseconds), from the process's
    // stat line (the text of /proc/<pid>/stat) with clockTicks ticks a
    // second; -1 for a line without a start time or a start after now.
    // The kernel truncates the start to a whole tick: half a tick is added,
    // so the error is at most half a tick either way.
    static qint64 StartToNowMs(const std::string& statLine, long clockTicks, qint64 nowBootNs);

    // Called after every drawn frame.
    void FrameDrawn();
    // "Timing: ..." lines with the label (nothing before a first frame).
    void Report(const char* label) const;

private:
    static constexpr int kSettleFrames = 10;
    int m_frames = 0;
    qint64 m_firstFrameMs = -1;
    QElapsedTimer m_moving;
    int m_movingFrames = 0;
};

} // namespace zyl
