/*
 * Turns lines, arcs and spirals into points appended to a caller's path. For a curve, the step
 * count is worked out first from its length, turn and curvature; the points are then charged to
 * the shared budget, and only after that is the path extended. A budget that runs out therefore
 * throws before the current element has added anything, though earlier elements stay in the path.
 * Spirals are first integrated in a local frame at the origin and then rotated and moved into
 * place.
 */
#include "AlignmentSampler.h"

#include <algorithm>
#include <cmath>

namespace zyl {

namespace {

constexpr double Pi = 3.14159265358979323846;

void Append(std::vector<AlignmentSampler::Point>& path, const AlignmentSampler::Point& p)
{
    // The comparison is exact, so elements join without a doubled vertex only when the next one
    // starts at the very same coordinates; points that differ by rounding are both kept.
    if (!path.empty() && path.back().x == p.x && path.back().y == p.y)
        return;
    path.push_back(p);
}

bool Finite(const AlignmentSampler::Point& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// Five-point Gauss-Legendre nodes and weights on [-1, 1].
constexpr double GaussNodes[5] = {-0.9061798459386640, -0.5384693101056831, 0.0, 0.5384693101056831,
                                  0.9061798459386640};
constexpr double GaussWeights[5] = {0.2369268850561891, 0.4786286704993665, 0.5688888888888889, 0.4786286704993665,
                                    0.2369268850561891};

} // namespace

// The deadline is fixed when the budget is made, so time spent between the curves counts too.
CurveBudget::CurveBudget(uint64_t points, std::chrono::steady_clock::duration time)
    : points(points)
    , deadline(std::chrono::steady_clock::now() + time)
{
}

// The budget is kept as a plain pointer and not owned, so it must outlive the sampler.
AlignmentSampler::AlignmentSampler(double chordError, CurveBudget* budget)
    : m_chordError(std::isfinite(chordError) && chordError > 0.0 ? chordError : 0.005)
    , m_budget(budget)
{
}

int AlignmentSampler::steps(double length, double turn, double curvature) const
{
    // A chord of length h on a curve of curvature k departs from it by
    // about k h^2 / 8 (exactly r (1 - cos(t / 2)) on a circle): the longest
    // step is sqrt(8 e / k).
    const double k = std::fabs(curvature);
    // With a chord error of 0.005 and a radius of 100, the longest step is sqrt(0.04 / 0.01) = 2,
    // so a quarter circle of length 157.08 takes 79 steps. At that error the turn limit asks for
    // more steps than the chord once the radius falls below about 33. Zero curvature gives an
    // infinite step and so no demand from the chord.
    const double longest = k > 0.0 ? std::sqrt(8.0 * m_chordError / k) : HUGE_VAL;
    const double byChord = std::ceil(std::fabs(length) / longest);
    const double byTurn = std::ceil(std::fabs(turn) / MaxStepTurn);
    const double n = std::max({1.0, byChord, byTurn});
    // The cap is tested before the cast because converting a double beyond the range of int is
    // undefined.
    return n >= MaxSteps || !std::isfinite(n) ? MaxSteps : static_cast<int>(n);
}

void AlignmentSampler::spend(uint64_t points) const
{
    if (!m_budget)
        return;
    // A request for exactly the points that remain is granted. Append may drop a repeated point
    // afterwards, so the charge is an upper bound on what is stored.
    if (points > m_budget->points) {
        m_budget->exhausted = true;
        throw CurveBudgetExhausted("the curves of the file need more points than its budget allows");
    }
    if (std::chrono::steady_clock::now() > m_budget->deadline) {
        m_budget->exhausted = true;
        throw CurveBudgetExhausted("the curves of the file take longer than their time allows");
    }
    m_budget->points -= points;
}

void AlignmentSampler::line(const Point& start, const Point& end, std::vector<Point>& path) const
{
    spend(2);
    Append(path, start);
    Append(path, end);
}

void AlignmentSampler::arc(const Point& start, const Point& center, const Point& end, bool counterClockwise,
                           std::vector<Point>& path) const
{
    const Point a = start - center;
    const Point b = end - center;
    const double radius = std::hypot(a.x, a.y);
    // Written as a negation so that a NaN radius is caught along with zero. Such an arc becomes a
    // straight line, which charges the budget itself.
    if (!(radius > 0.0) || !std::isfinite(radius)) {
        line(start, end, path);
        return;
    }
    const double a0 = std::atan2(a.y, a.x);
    double sweep = std::atan2(b.y, b.x) - a0;
    // The difference of two atan2 angles can have either sign, so whole turns are added until it
    // matches the direction asked for. From 90 to 0 degrees the difference is -90: clockwise keeps
    // it, counter-clockwise makes it 270. Equal angles give 0, which either loop turns into a full
    // circle.
    if (counterClockwise) {
        while (sweep <= 0.0)
            sweep += 2.0 * Pi;
    } else {
        while (sweep >= 0.0)
            sweep -= 2.0 * Pi;
    }
    const int n = steps(radius * sweep, sweep, 1.0 / radius);
    spend(uint64_t(n) + 1);
    Append(path, start);
    // Only the inner points are computed; both ends are appended as given, so rounding in the sine
    // and cosine cannot break the exact match with neighbouring elements.
    for (int i = 1; i < n; ++i) {
        const double t = a0 + sweep * i / n;
        Append(path, Point(center.x + radius * std::cos(t), center.y + radius * std::sin(t)));
    }
    Append(path, end);
}

double AlignmentSampler::SpiralHeading(double heading, double length, double startCurvature, double endCurvature,
                                       double s)
{
    // This is the integral of a curvature that runs linearly over the length, which must not be
    // zero. From 0 to 0.01 over a length of 100, the heading at s = 100 has grown by 0.01 * 10000
    // / 200 = 0.5 radians.
    return heading + startCurvature * s + (endCurvature - startCurvature) * s * s / (2.0 * length);
}

std::vector<AlignmentSampler::Point> AlignmentSampler::localSpiral(double length, double startCurvature,
                                                                   double endCurvature) const
{
    std::vector<Point> points;
    if (!(length > 0.0) || !std::isfinite(length) || !std::isfinite(startCurvature) || !std::isfinite(endCurvature))
        return points;
    const double turn = (startCurvature + endCurvature) * 0.5 * length;
    // The heading is quadratic in s, so a step that turns little leaves the
    // integrand smooth enough for the five-point rule; a step turning at
    // most MaxStepTurn is integrated to far better than a millimetre.
    const double maxTurn = std::max(std::fabs(startCurvature), std::fabs(endCurvature)) * length;
    // The net turn alone would mislead when the curvature changes sign: from -0.01 to 0.01 over
    // 100 it is 0, while the bound from the greatest curvature is 1 radian. All steps have equal
    // length, so the sharpest part of the spiral sets the size for the whole.
    const int n =
        steps(length, std::max(std::fabs(turn), maxTurn), std::max(std::fabs(startCurvature), std::fabs(endCurvature)));
    points.reserve(static_cast<size_t>(n) + 1);
    Point p(0.0, 0.0);
    points.push_back(p);
    const double h = length / n;
    for (int i = 0; i < n; ++i) {
        const double mid = (i + 0.5) * h;
        double dx = 0.0, dy = 0.0;
        for (int k = 0; k < 5; ++k) {
            // Maps the node from [-1, 1] onto this step. The weights add up to 2, so the factor
            // 0.5 * h below makes a straight step advance by exactly its length, up to rounding.
            const double s = mid + 0.5 * h * GaussNodes[k];
            const double theta = SpiralHeading(0.0, length, startCurvature, endCurvature, s);
            dx += GaussWeights[k] * std::cos(theta);
            dy += GaussWeights[k] * std::sin(theta);
        }
        p.x += 0.5 * h * dx;
        p.y += 0.5 * h * dy;
        points.push_back(p);
    }
    return points;
}

AlignmentSampler::Point AlignmentSampler::spiralEnd(double length, double startCurvature, double endCurvature) const
{
    const std::vector<Point> points = localSpiral(length, startCurvature, endCurvature);
    return points.empty() ? Point(0.0, 0.0) : points.back();
}

void AlignmentSampler::spiral(const Point& start, double heading, double length, double startCurvature,
                              double endCurvature, std::vector<Point>& path) const
{
    const std::vector<Point> points = localSpiral(length, startCurvature, endCurvature);
    // An invalid spiral has no local points but still writes its start, hence the minimum charge
    // of 1.
    spend(std::max<uint64_t>(points.size(), 1));
    if (points.empty() || !Finite(start) || !std::isfinite(heading)) {
        Append(path, start);
        return;
    }
    const double c = std::cos(heading), s = std::sin(heading);
    // A starting heading only adds a constant to each tangent angle, so rotating the local points
    // is equivalent to integrating with it. The first local point is the origin and lands exactly
    // on start, which lets Append join it to the path.
    for (const Point& p : points)
        Append(path, Point(start.x + c * p.x - s * p.y, start.y + s * p.x + c * p.y));
}

} // namespace zyl
