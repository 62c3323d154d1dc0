#pragma once

#include "Tween.h"
#include "pvnavoraui_export.h"

#include <vector>

namespace Navora {

// Ramps played one after the other; the widgets' fades and slides. Idle,
// pending (after Start until the first Evaluate), playing, or finished
// (last ramp at rest). Like its ramps it advances only when evaluated, and
// it moves on to the next ramp only while playing: after Stop or SetValue it
// rests until it is started again.
class PVNAVORAUI_EXPORT TweenSequence {
public:
    // Empty: its value is 0.
    TweenSequence() = default;
    // One ramp at rest at value.
    explicit TweenSequence(double value);
    TweenSequence(const TweenSequence& other) = default;
    // Stops this sequence, then copies the flags, the index and the ramps.
    TweenSequence& operator=(const TweenSequence& other);
    ~TweenSequence();

    // Stops all ramps and appends a stopped copy of t.
    void Append(const Tween& t);
    void SetValue(double v);
    void Start();
    void Stop();
    void Clear();
    double Evaluate();
    bool IsRunning();

    // Each comparison evaluates the sequence. A value that is not a number
    // counts as below anything.
    bool IsValueBelow(double v) { return !(Evaluate() >= v); }
    bool operator<(double v) { return IsValueBelow(v); }
    bool operator<=(double v) { return Evaluate() <= v; }
    bool operator>(double v) { return Evaluate() > v; }
    bool operator>=(double v) { return Evaluate() >= v; }

    // Copies with every ramp's start and end shifted or scaled; the in-place
    // forms leave running ramps running.
    TweenSequence operator+(double v) const;
    TweenSequence operator-(double v) const;
    TweenSequence operator*(double f) const;
    TweenSequence operator/(double f) const;
    TweenSequence& operator+=(double v);
    TweenSequence& operator-=(double v);
    TweenSequence& operator*=(double f);
    TweenSequence& operator/=(double f);

    size_t Size() const { return tweens.size(); }
    Tween& At(size_t i) { return tweens.at(i); }

    bool playing = false;
    bool startPending = false;
    int currentIndex = 0;
    std::vector<Tween> tweens;

private:
    void StopAll();
};

} // namespace Navora
