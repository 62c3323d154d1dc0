#pragma once

#include "pvnavoraui_export.h"

namespace Navora {

// Below or at this value a length, dot product or difference counts as zero
// everywhere in the library (the single-precision epsilon, 2^-23).
constexpr double kZeroThreshold = 1.1920928955078125e-7;

// Degrees to radians, the one factor every camera angle goes through.
constexpr double kDegToRad = 0.017453292519943295;

constexpr double kPi = 3.141592653589793;

// The first when it is strictly smaller (larger), else the second, so that
// equal values give the second argument.
inline double Min(double a, double b)
{
    return a < b ? a : b;
}
inline double Max(double a, double b)
{
    return a > b ? a : b;
}

// 0 at or below lower, 1 at or above upper, a sine ease in between.
PVNAVORAUI_EXPORT double SineRamp(double t, double lower, double upper);

} // namespace Navora
