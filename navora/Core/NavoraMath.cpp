/*
 * Provides the ease used for smooth transitions between two limits.
 */
#include "NavoraMath.h"

#include <cmath>

namespace Navora {

double SineRamp(double t, double lower, double upper)
{
    // With lower equal to upper, any ordinary t takes one of these two returns, so the division
    // below does not meet a zero width.
    if (t <= lower)
        return 0.0;
    if (t >= upper)
        return 1.0;
    const double u = (t - lower) / (upper - lower);
    // Maps u from 0..1 to an angle from -90 to 90 degrees, then the sine from -1..1 to 0..1. A u
    // of 0.25 gives about 0.146, and 0.5 gives 0.5.
    return (std::sin((u - 0.5) * kPi) + 1.0) / 2.0;
}

} // namespace Navora
