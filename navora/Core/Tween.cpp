/*
 * Runs a value between two ends by summing the clock intervals measured from one Evaluate to the
 * next. Start clears elapsed and sets running; Evaluate clears running once elapsed has passed
 * duration.
 */
#include "Tween.h"

#include "NavoraMath.h"

#include <cmath>

namespace Navora {

Tween::Tween(double startValue_, double endValue_, double duration_, int curve_)
    : endValue(endValue_)
    , startValue(startValue_)
    , duration(duration_)
    , curve(curve_)
{
}

// A ramp stopped halfway does not freeze there: with running false, Evaluate returns endValue.
void Tween::Stop()
{
    elapsed = 0.0;
    if (running) {
        clock.Update();
        running = false;
    }
}

void Tween::SetValue(double v)
{
    Stop();
    endValue = v;
}

void Tween::Set(double startValue_, double endValue_, double duration_, int curve_)
{
    Stop();
    startValue = startValue_;
    endValue = endValue_;
    duration = duration_;
    curve = curve_;
}

void Tween::Start()
{
    Stop();
    running = true;
    clock.Start();
}

void Tween::StartWith(double startValue_, double endValue_, double duration_, int curve_)
{
    Set(startValue_, endValue_, duration_, curve_);
    Start();
}

double Tween::Evaluate()
{
    if (!running)
        return endValue;
    clock.Update();
    elapsed += clock.lastInterval;
    if (elapsed <= duration) {
        double p;
        // Testing this case first keeps a zero duration out of the division: elapsed 0 with
        // duration 0 gives startValue, and any later time already fails the outer test.
        if (elapsed <= 0.0)
            p = 0.0;
        else if (elapsed >= duration)
            p = 1.0;
        else
            p = elapsed / duration;
        // The sine curve leaves 0, 0.5 and 1 where they are and flattens both ends: p 0.25 becomes
        // about 0.146.
        if (curve == 1)
            p = (std::sin((p - 0.5) * kPi) + 1.0) / 2.0;
        const double value = startValue + (endValue - startValue) * p;
        clock.Start();
        return value;
    }
    elapsed = 0.0;
    clock.Update();
    running = false;
    return endValue;
}

Tween Tween::operator+(double v) const
{
    Tween t(*this);
    return t += v;
}

Tween Tween::operator-(double v) const
{
    Tween t(*this);
    return t -= v;
}

Tween Tween::operator*(double f) const
{
    Tween t(*this);
    return t *= f;
}

Tween Tween::operator/(double f) const
{
    Tween t(*this);
    return t /= f;
}

// Moving both ends leaves elapsed and running alone, so a ramp under way keeps its progress.
Tween& Tween::operator+=(double v)
{
    startValue += v;
    endValue += v;
    return *this;
}

Tween& Tween::operator-=(double v)
{
    startValue -= v;
    endValue -= v;
    return *this;
}

Tween& Tween::operator*=(double f)
{
    startValue *= f;
    endValue *= f;
    return *this;
}

Tween& Tween::operator/=(double f)
{
    return *this *= 1.0 / f;
}

} // namespace Navora
