#pragma once

#include <QElapsedTimer>

namespace plenvia {

// The times a run with --timing reports on standard output: from the
// process's start to its first drawn frame, and the mean time of a frame
// after the first ten (the camera turning meanwhile). Both views of the
// program (the document view of the main window and the first window's
// view) report through it, so that runs of the two compare.
class FrameTiming {
public:
    // Notes the process's start (main calls it first).
    static void MarkProcessStart();
    static qint64 SinceStartMs();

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

} // namespace plenvia
