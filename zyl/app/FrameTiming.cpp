/*
 * Turns the kernel's record of the process's start and an elapsed timer into startup and frame
 * times. MarkProcessStart starts the timer and stores the time spent before main; SinceStartMs
 * adds the two, and FrameDrawn takes the first frame's time from it. Timer and stored time are
 * function-local statics shared by all FrameTiming objects, while the frame counts belong to each
 * object. Until MarkProcessStart has run, SinceStartMs gives 0.
 */
#include "FrameTiming.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>

#include <unistd.h>

namespace zyl {

namespace {
QElapsedTimer& ProcessClock()
{
    static QElapsedTimer clock;
    return clock;
}

// Milliseconds from the process's start to MarkProcessStart; -1 unknown.
qint64& BeforeMain()
{
    static qint64 ms = -1;
    return ms;
}

// The process's start time is field 22 of its stat line. The second field,
// the command's name in parentheses, may itself hold blanks and
// parentheses: the fields after it begin behind the last ')'.
constexpr int kStartTimeField = 22;
// Fields count from 1: the process id is 1 and the name 2.
constexpr int kFirstFieldAfterName = 3;
} // namespace

qint64 FrameTiming::StartToNowMs(const std::string& statLine, long clockTicks, qint64 nowBootNs)
{
    const std::string::size_type nameEnd = statLine.rfind(')');
    if (nameEnd == std::string::npos || clockTicks <= 0)
        return -1;
    const char* p = statLine.data() + nameEnd + 1;
    const char* const end = statLine.data() + statLine.size();
    unsigned long long ticks = 0;
    // Steps field by field; a line that ends too early yields an empty field and so -1.
    for (int field = kFirstFieldAfterName; field <= kStartTimeField; ++field) {
        while (p < end && *p == ' ')
            ++p;
        const char* const fieldEnd = std::find(p, end, ' ');
        if (p == fieldEnd)
            return -1;
        if (field == kStartTimeField) {
            // The whole field must be a number in range: trailing characters or an overflow give
            // -1.
            const auto parsed = std::from_chars(p, fieldEnd, ticks);
            if (parsed.ec != std::errc() || parsed.ptr != fieldEnd)
                return -1;
        }
        p = fieldEnd;
    }
    // With 100 ticks a second a tick is 10 ms: start 250 becomes 2.505 s, and at 3.0 s the result
    // is 495 ms.
    const long double tickNs = 1e9L / clockTicks;
    const long double startNs = ticks * tickNs + tickNs / 2;
    // The added half tick can put the start of a very young process just after now. That much is
    // tolerated and ends as 0 below.
    if (startNs > nowBootNs + tickNs / 2)
        return -1;
    const long double ms = (nowBootNs - startNs) / 1e6L;
    return ms < 0 ? 0 : qint64(ms + 0.5L);
}

void FrameTiming::MarkProcessStart()
{
    ProcessClock().start();
    std::ifstream stat("/proc/self/stat");
    const std::string line((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    timespec now{};
    if (line.empty() || clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return;
    BeforeMain() = StartToNowMs(line, sysconf(_SC_CLK_TCK), qint64(now.tv_sec) * 1000000000 + now.tv_nsec);
}

qint64 FrameTiming::BeforeMainMs()
{
    return BeforeMain();
}

qint64 FrameTiming::SinceStartMs()
{
    if (!ProcessClock().isValid())
        return 0;
    return ProcessClock().elapsed() + (BeforeMain() > 0 ? BeforeMain() : 0);
}

void FrameTiming::FrameDrawn()
{
    ++m_frames;
    if (m_frames == 1)
        m_firstFrameMs = SinceStartMs();
    // The tenth frame starts the timer and is not counted itself, so 30 frames give 20 counted
    // ones.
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
    if (BeforeMainMs() >= 0)
        std::printf("Timing: %s main after %lld ms\n", label, static_cast<long long>(BeforeMainMs()));
    if (m_movingFrames > 0)
        std::printf("Timing: %s frame time %.3f ms over %d frames while the camera moves\n", label,
                    double(m_moving.nsecsElapsed()) / 1e6 / m_movingFrames, m_movingFrames);
    std::fflush(stdout);
}

} // namespace zyl
