#pragma once

#include <cstdint>

#include "pvframework_export.h"

namespace zyl {

// The time stamps of a recording's frames, in milliseconds, on an exact
// frame rate. Offline: the n-th frame gets n / rate seconds. Live: frames
// are stamped by the wall clock in whole frame steps from the first frame;
// a frame that comes before its step is dropped, and after a late frame the
// skipped steps stay empty.
//
// A stamp is the exact time of its frame step rounded to the millisecond:
// below 1000 frames per second the step is longer than a millisecond, so
// FrameIndexOf gives the step back exactly (the file's time stamps count
// steps of the exact rate, never of a rounded frame duration).
class PVFRAMEWORK_EXPORT FrameClock {
public:
    // Frames per second as a fraction, num / den.
    struct Rate {
        int num = 0;
        int den = 1;
        bool valid() const { return num > 0 && den > 0; }
        double framesPerSecond() const { return valid() ? double(num) / double(den) : 0.0; }
        bool operator==(const Rate& o) const { return num == o.num && den == o.den; }
    };

    FrameClock(Rate rate, bool live) : rate(rate), live(live) {}

    // The exact rate a user means by a frame rate: the rates of television
    // (23.976, 29.97, 59.94, ...) as N x 1000 / 1001, others to a thousandth
    // of a frame, reduced (12 -> 12/1, 12.5 -> 25/2). Not valid for a rate
    // outside (0, 1000].
    static Rate RateOf(double framesPerSecond);
    // Milliseconds per frame, truncated; 0 for a rate outside (0, 1000].
    static int FrameDurationOf(double framesPerSecond);
    // The stamp of frame step index, and the step of a stamp (rounded to
    // the nearest step); 0 for an invalid rate.
    static int64_t StampOf(const Rate& rate, int64_t index);
    static int64_t FrameIndexOf(const Rate& rate, int64_t stampMs);

    void reset()
    {
        nextIndex = 0;
        startTime = 0;
    }
    // The stamp of a frame arriving at nowMs of the wall clock (ignored
    // offline); false when the frame is dropped.
    bool stamp(int64_t nowMs, int64_t& stamp);

    const Rate& getRate() const { return rate; }
    bool isLive() const { return live; }

private:
    Rate rate;
    bool live;
    int64_t nextIndex = 0;
    int64_t startTime = 0;
};

} // namespace zyl
