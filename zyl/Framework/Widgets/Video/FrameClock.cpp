#include "Widgets/Video/FrameClock.h"

namespace zyl {

int FrameClock::FrameDurationOf(double framesPerSecond)
{
    // "!(a > b)" also refuses NaN.
    if (!(framesPerSecond > 0.0) || !(framesPerSecond <= 1000.0))
        return 0;
    return int(1000.0 / framesPerSecond);
}

bool FrameClock::stamp(int64_t nowMs, int64_t& out)
{
    if (live && frameDuration > 0) {
        if (nextTime == 0)
            startTime = nowMs;
        const int64_t elapsed = nowMs - startTime;
        if (elapsed < nextTime)
            return false;
        if (elapsed - nextTime > frameDuration)
            nextTime = elapsed - elapsed % frameDuration;
    }
    out = nextTime;
    nextTime += frameDuration;
    return true;
}

} // namespace zyl
