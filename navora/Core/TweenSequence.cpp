/*
 * Plays a list of ramps in order, with currentIndex naming the one being read. Start marks the
 * sequence pending, the first Evaluate turns that into playing, and later calls step to the next
 * ramp once the current one has stopped. Time within a ramp is kept by the ramp itself.
 */
#include "TweenSequence.h"

namespace Navora {

TweenSequence::TweenSequence(double value)
{
    SetValue(value);
}

TweenSequence& TweenSequence::operator=(const TweenSequence& other)
{
    // Self-assignment has to leave before Stop, which would end this sequence's own playback and
    // reset its index.
    if (this == &other)
        return *this;
    Stop();
    currentIndex = other.currentIndex;
    startPending = other.startPending;
    playing = other.playing;
    tweens = other.tweens;
    return *this;
}

TweenSequence::~TweenSequence()
{
    StopAll();
}

void TweenSequence::StopAll()
{
    for (Tween& t : tweens)
        t.Stop();
}

void TweenSequence::Append(const Tween& t)
{
    StopAll();
    tweens.push_back(t);
    // The copy brings t's running flag and elapsed time along, and StopAll ran before it was in
    // the list.
    tweens.back().Stop();
}

void TweenSequence::SetValue(double v)
{
    if (tweens.empty()) {
        Tween rest(v, v, 0.0, 0);
        tweens.push_back(rest);
        return;
    }
    for (Tween& t : tweens) {
        t.Stop();
        // Every ramp gets v as its resting value, so currentIndex can stay as it is: whichever
        // ramp is read next returns v.
        t.endValue = v;
    }
    playing = false;
    startPending = false;
}

void TweenSequence::Start()
{
    if (tweens.empty())
        return;
    StopAll();
    startPending = true;
    currentIndex = 0;
    tweens[0].Start();
}

void TweenSequence::Stop()
{
    if (tweens.empty())
        return;
    StopAll();
    playing = false;
    currentIndex = 0;
}

void TweenSequence::Clear()
{
    currentIndex = 0;
    startPending = false;
    playing = false;
    tweens.clear();
}

double TweenSequence::Evaluate()
{
    if (tweens.empty())
        return 0.0;
    if (currentIndex < 0 || currentIndex >= static_cast<int>(tweens.size()))
        currentIndex = 0;
    Tween& current = tweens[currentIndex];
    if (startPending) {
        // The ramp is started again here so that the time between Start and the first Evaluate
        // does not count as played.
        current.Stop();
        current.Start();
        const double v = current.Evaluate();
        startPending = false;
        playing = true;
        return v;
    }
    if (current.IsRunning()) {
        playing = true;
        return current.Evaluate();
    }
    // Only a playing sequence moves on; after Stop or SetValue it rests.
    if (playing && currentIndex + 1 < static_cast<int>(tweens.size())) {
        // The call that finished the previous ramp returned its endValue; the next ramp begins
        // only with this later call, and the excess time is dropped. A 0.5 s ramp read at 0.6 s
        // does not put its successor 0.1 s ahead.
        ++currentIndex;
        Tween& next = tweens[currentIndex];
        next.Start();
        return next.Evaluate();
    }
    playing = false;
    return current.Evaluate();
}

bool TweenSequence::IsRunning()
{
    if (tweens.empty())
        return false;
    // This query does not advance the ramps. Between two ramps none is running, yet the sequence
    // still counts as running while it is playing and another ramp follows.
    if (currentIndex >= 0 && currentIndex < static_cast<int>(tweens.size()) && tweens[currentIndex].IsRunning()) {
        playing = true;
        return true;
    }
    return playing && currentIndex + 1 < static_cast<int>(tweens.size());
}

TweenSequence TweenSequence::operator+(double v) const
{
    TweenSequence s(*this);
    return s += v;
}

TweenSequence TweenSequence::operator-(double v) const
{
    TweenSequence s(*this);
    return s -= v;
}

TweenSequence TweenSequence::operator*(double f) const
{
    TweenSequence s(*this);
    return s *= f;
}

TweenSequence TweenSequence::operator/(double f) const
{
    TweenSequence s(*this);
    return s /= f;
}

TweenSequence& TweenSequence::operator+=(double v)
{
    for (Tween& t : tweens)
        t += v;
    return *this;
}

TweenSequence& TweenSequence::operator-=(double v)
{
    for (Tween& t : tweens)
        t -= v;
    return *this;
}

TweenSequence& TweenSequence::operator*=(double f)
{
    for (Tween& t : tweens)
        t *= f;
    return *this;
}

TweenSequence& TweenSequence::operator/=(double f)
{
    for (Tween& t : tweens)
        t /= f;
    return *this;
}

} // namespace Navora
