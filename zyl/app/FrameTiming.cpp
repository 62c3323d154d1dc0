#include "FrameTiming.h"

#include <cstdio>

namespace plenvia {

namespace {
QElapsedTimer& ProcessClock()
{
    static QElapsedTimer clock;
    return clock;
}
} // namespace

void FrameTiming::MarkProcessStart()
{
    ProcessClock().start();
}

qint64 FrameTiming::SinceStartMs()
{
    return ProcessClock().isValid() ? ProcessClock().elapsed() : 0;
}

void FrameTiming::FrameDrawn()
{
    ++m_frames;
    if (m_frames == 1)
        m_firstFrameMs = SinceStartMs();
    if (m_frames == kSettleFrames)
        m_moving.start();
    else if (m_frames > kSettleFrames)
        ++m_movingFrames;
}

void FrameTiming::Report(const char* label) const
{
    if (m_firstFrameMs < 0)
        return;
    std::printf("Timing: %s first frame after %lld ms\n", label, static_cast<long long>(m_firstFrameMs));
    if (m_movingFrames > 0)
        std::printf("Timing: %s frame time %.3f ms over %d frames while the camera moves\n", label,
                    double(m_moving.nsecsElapsed()) / 1e6 / m_movingFrames, m_movingFrames);
    std::fflush(stdout);
}

} // namespace plenvia
