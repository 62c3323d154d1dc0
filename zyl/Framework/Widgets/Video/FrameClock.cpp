#include "Widgets/Video/FrameClock.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace zyl {

namespace {

bool InRange(double framesPerSecond)
{
    // "!(a > b)" also refuses NaN.
    return framesPerSecond > 0.0 && framesPerSecond <= 1000.0;
}

// The step at or before a time of the clock (floor of ms x rate).
int64_t IndexAtOrBefore(const FrameClock::Rate& rate, int64_t ms)
{
    const int64_t scaled = ms * rate.num, unit = int64_t(rate.den) * 1000;
    return scaled >= 0 ? scaled / unit : -((-scaled + unit - 1) / unit);
}

} // namespace

FrameClock::Rate FrameClock::RateOf(double framesPerSecond)
{
    if (!InRange(framesPerSecond))
        return Rate();
    // The rates of television that run 1000/1001 slow of a whole rate.
    for (int whole : {24, 30, 48, 60, 120, 240}) {
        const double slowed = whole * 1000.0 / 1001.0;
        if (std::fabs(framesPerSecond - slowed) < 0.005)
            return Rate{whole * 1000, 1001};
    }
    const long long milli = std::llround(framesPerSecond * 1000.0);
    if (milli <= 0)
        return Rate();
    const long long divisor = std::gcd(milli, 1000LL);
    return Rate{int(milli / divisor), int(1000 / divisor)};
}

int FrameClock::FrameDurationOf(double framesPerSecond)
{
    if (!InRange(framesPerSecond))
        return 0;
    return int(1000.0 / framesPerSecond);
}

int64_t FrameClock::StampOf(const Rate& rate, int64_t index)
{
    if (!rate.valid())
        return 0;
    // index x 1000 x den / num, rounded half up.
    const int64_t scaled = index * 1000 * rate.den;
    return (2 * scaled + rate.num) / (2 * int64_t(rate.num));
}

int64_t FrameClock::FrameIndexOf(const Rate& rate, int64_t stampMs)
{
    if (!rate.valid())
        return 0;
    const int64_t unit = int64_t(rate.den) * 1000;
    return (2 * stampMs * rate.num + unit) / (2 * unit);
}

bool FrameClock::stamp(int64_t nowMs, int64_t& out)
{
    if (live && rate.valid()) {
        if (nextIndex == 0)
            startTime = nowMs;
        const int64_t elapsed = nowMs - startTime;
        if (elapsed < StampOf(rate, nextIndex))
            return false;
        // More than one step late: the frame takes the step it falls in,
        // the steps in between stay empty.
        if (elapsed > StampOf(rate, nextIndex + 1))
            nextIndex = std::max(nextIndex, IndexAtOrBefore(rate, elapsed));
    }
    out = StampOf(rate, nextIndex);
    ++nextIndex;
    return true;
}

} // namespace zyl
