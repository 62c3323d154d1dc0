#pragma once

#include "Stopwatch.h"
#include "pvnavoraui_export.h"

namespace Navora {

// A timed ramp of one value. Time advances only while the ramp is
// evaluated: Evaluate adds the wall-clock time since the previous
// evaluation, so a ramp nobody reads does not move. At rest it shows
// endValue.
class PVNAVORAUI_EXPORT Tween {
public:
    Tween() = default;
    Tween(double startValue, double endValue, double duration, int curve);

    void SetStartValue(double v) { startValue = v; }
    void SetEndValue(double v) { endValue = v; }
    void SetDuration(double d) { duration = d; }
    void SetCurve(int c) { curve = c; }
    double GetStartValue() const { return startValue; }
    double GetEndValue() const { return endValue; }
    double GetDuration() const { return duration; }
    int GetCurve() const { return curve; }
    bool IsRunning() const { return running; }
    void SetRunning(bool r) { running = r; }

    void Stop();
    // Stops and rests at v.
    void SetValue(double v);
    // Stops and stores the four values.
    void Set(double startValue, double endValue, double duration, int curve);
    // Stops, then runs from startValue with a fresh clock.
    void Start();
    void StartWith(double startValue, double endValue, double duration, int curve);
    double Evaluate();

    // Each comparison evaluates (and so advances) the ramp.
    bool operator<(double v) { return Evaluate() < v; }
    bool operator<=(double v) { return Evaluate() <= v; }
    bool operator>(double v) { return Evaluate() > v; }
    bool operator>=(double v) { return Evaluate() >= v; }

    // Copies with start and end shifted or scaled.
    Tween operator+(double v) const;
    Tween operator-(double v) const;
    Tween operator*(double f) const;
    Tween operator/(double f) const;
    Tween& operator+=(double v);
    Tween& operator-=(double v);
    Tween& operator*=(double f);
    Tween& operator/=(double f);

    double endValue = 0.0;
    double startValue = 0.0;
    double duration = 0.0;
    double elapsed = 0.0;
    bool running = false;
    Stopwatch clock;
    int curve = 0; // 1 sine ease-in-out, anything else linear
};

} // namespace Navora
