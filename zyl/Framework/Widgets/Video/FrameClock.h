#pragma once

#include <cstdint>

#include "pvframework_export.h"

namespace zyl {

// The time stamps of a recording's frames, in milliseconds. Offline: the
// n-th frame gets n x frameDuration. Live: frames are stamped by the wall
// clock in whole frame steps from the first frame; a frame that comes
// before its step is dropped, and after a late frame the skipped steps stay
// empty.
class PVFRAMEWORK_EXPORT FrameClock {
public:
    // frameDuration: milliseconds per frame, trunc(1000 / frames per second).
    FrameClock(int frameDuration, bool live) : frameDuration(frameDuration), live(live) {}

    // Milliseconds per frame for a frame rate; 0 for a rate outside (0, 1000].
    static int FrameDurationOf(double framesPerSecond);

    void reset()
    {
        nextTime = 0;
        startTime = 0;
    }
    // The stamp of a frame arriving at nowMs of the wall clock (ignored
    // offline); false when the frame is dropped.
    bool stamp(int64_t nowMs, int64_t& stamp);

    int getFrameDuration() const { return frameDuration; }
    bool isLive() const { return live; }

private:
    int frameDuration;
    bool live;
    int64_t nextTime = 0;
    int64_t startTime = 0;
};

} // namespace zyl
