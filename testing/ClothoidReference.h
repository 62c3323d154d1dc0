#pragma once

// The analytic clothoid that the alignment tests measure sampled spirals
// against: positions through Fresnel integrals (power series), independent
// of the numerical integration under test.

#include "LandXML/AlignmentSampler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace clothoidtest {

using Point = zyl::AlignmentSampler::Point;

constexpr double Pi = 3.14159265358979323846;
constexpr double Centimetre = 0.01;

// Fresnel integrals C(u) = integral of cos(t^2), S(u) = integral of sin(t^2)
// from 0 to u, by their power series (exact to ~1e-12 for |u| < 3).
inline void Fresnel(double u, double& c, double& s)
{
    c = 0.0;
    s = 0.0;
    const double u2 = u * u;
    double power = u;       // u^(4n+1)
    double factorial = 1.0; // (2n)!
    for (int n = 0; n < 60; ++n) {
        const double sign = n % 2 == 0 ? 1.0 : -1.0;
        c += sign * power / (factorial * (4 * n + 1));
        s += sign * power * u2 / (factorial * (2 * n + 1) * (4 * n + 3));
        power *= u2 * u2;
        factorial *= (2.0 * n + 1.0) * (2.0 * n + 2.0);
    }
}

// The analytic clothoid: from start with heading h, curvature k0 + (k1 - k0)
// s / length; its position at arc length s through Fresnel integrals.
struct Clothoid {
    Point start;
    double heading, length, k0, k1;

    Point at(double s) const
    {
        const double rate = (k1 - k0) / length;
        if (rate == 0.0)
            return Point(0.0, 0.0); // not used: every case changes curvature
        // Mirror a decreasing curvature so the square completes with a
        // positive factor; y flips back at the end.
        const double m = rate > 0.0 ? 1.0 : -1.0;
        const double c = m * rate, a0 = m * k0, h0 = m * heading;
        const double scale = std::sqrt(c / 2.0);
        const double shift = a0 / c;
        const double phi = h0 - a0 * a0 / (2.0 * c);
        double c0, s0, c1, s1;
        Fresnel(scale * shift, c0, s0);
        Fresnel(scale * (s + shift), c1, s1);
        const double dc = c1 - c0, ds = s1 - s0;
        const double x = (std::cos(phi) * dc - std::sin(phi) * ds) / scale;
        const double y = (std::sin(phi) * dc + std::cos(phi) * ds) / scale;
        return Point(start.x + x, start.y + m * y);
    }
};

inline double Distance(const Point& a, const Point& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Every sampled point against the analytic curve: its arc length is found
// by projecting the point on the curve (Newton steps from the length walked
// along the samples), and the point must lie within a centimetre of the
// curve's position there; the lengths must grow and end at the curve's end.
inline void ExpectOnClothoid(const std::vector<Point>& path, const Clothoid& curve, double chordError)
{
    ASSERT_GE(path.size(), 2u);
    // No chord departs from the curve by more than chordError: a chord of
    // length h departs by about k h^2 / 8 at the greatest curvature k.
    const double k = std::max(std::fabs(curve.k0), std::fabs(curve.k1));
    const double longest = std::sqrt(8.0 * chordError / k) * (1.0 + 1e-6);
    double walked = 0.0, previous = -1.0;
    for (size_t i = 0; i < path.size(); ++i) {
        if (i > 0) {
            const double step = Distance(path[i - 1], path[i]);
            EXPECT_LE(step, longest + 1e-9) << "step " << i;
            walked += step;
        }
        double s = walked;
        for (int k = 0; k < 8; ++k) {
            const Point c = curve.at(s);
            const double h = zyl::AlignmentSampler::SpiralHeading(curve.heading, curve.length, curve.k0, curve.k1, s);
            s += (path[i].x - c.x) * std::cos(h) + (path[i].y - c.y) * std::sin(h);
        }
        const Point expected = curve.at(s);
        EXPECT_LT(Distance(path[i], expected), Centimetre)
            << "point " << i << " at " << s << ": (" << path[i].x << ", " << path[i].y << ") expected (" << expected.x
            << ", " << expected.y << ")";
        EXPECT_GT(s, previous);
        previous = s;
    }
    EXPECT_NEAR(0.0, Distance(path.front(), curve.start), 1e-9);
    EXPECT_NEAR(curve.length, previous, Centimetre);
}

} // namespace clothoidtest
