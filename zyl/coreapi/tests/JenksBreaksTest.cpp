// Natural breaks: the classic programme against a brute-force optimum on
// small random sets, and the divide-and-conquer form against the classic
// one (same breaks, same tie rule).

#include <gtest/gtest.h>

#include "JenksBreaks.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <random>
#include <set>
#include <vector>

using zyl::JenksBreaks;

namespace {

// Sum of squared deviations of data[first .. last] (inclusive).
double Sse(const std::vector<double>& d, int first, int last)
{
    // The range must hold at least one value, since the count last - first + 1 is the divisor. The
    // sums run in long double to keep their rounding below the test tolerances.
    long double mean = 0;
    for (int i = first; i <= last; ++i)
        mean += d[static_cast<size_t>(i)];
    mean /= (last - first + 1);
    long double s = 0;
    for (int i = first; i <= last; ++i)
        s += (d[static_cast<size_t>(i)] - mean) * (d[static_cast<size_t>(i)] - mean);
    return static_cast<double>(s);
}

// The cost of the division given by breaks (index of the last value of each
// lower class).
double Cost(const std::vector<double>& d, const std::vector<int>& breaks)
{
    // Slot 0 of breaks is skipped: it belongs to no class boundary. For {1, 2, 3, 10, 11, 12} with
    // breaks {0, 2} the classes are indices 0 to 2 and 3 to 5, at 2 each, so the cost is 4.
    double total = 0;
    int first = 0;
    for (size_t b = 1; b < breaks.size(); ++b) {
        total += Sse(d, first, breaks[b]);
        first = breaks[b] + 1;
    }
    return total + Sse(d, first, static_cast<int>(d.size()) - 1);
}

// The smallest cost over every division into k non-empty classes.
double BruteForce(const std::vector<double>& d, int k)
{
    const int n = static_cast<int>(d.size());
    double best = std::numeric_limits<double>::infinity();
    std::vector<int> breaks(static_cast<size_t>(k), 0);
    // Picks the last index of class cls, then recurses for the next one. Class k gets no pick,
    // because it takes whatever remains; with k = 1 the whole array is costed at once.
    std::function<void(int, int)> place = [&](int cls, int from) {
        if (cls == k) {
            best = std::min(best, Cost(d, breaks));
            return;
        }
        // The bound leaves one value for each of the k - cls classes still to come. With n = 6 and
        // k = 2, class 1 may end at index 4 at the latest.
        for (int last = from; last <= n - 1 - (k - cls); ++last) {
            breaks[static_cast<size_t>(cls)] = last;
            place(cls + 1, last + 1);
        }
    };
    place(1, 0);
    return best;
}

// The set both sorts the values, as the classes need, and drops duplicates, so the loop draws
// until n distinct ones exist. The integers span 0 to 60, so asking for more than 61 of them would
// never end.
std::vector<double> RandomDistinct(std::mt19937& rng, int n, bool integers)
{
    std::set<double> values;
    std::uniform_real_distribution<double> real(-50.0, 150.0);
    std::uniform_int_distribution<int> integer(0, 60);
    while (static_cast<int>(values.size()) < n)
        values.insert(integers ? integer(rng) : real(rng));
    return std::vector<double>(values.begin(), values.end());
}

} // namespace

TEST(JenksBreaksTest, PartExample)
{
    const std::vector<double> d = {1, 2, 3, 10, 11, 12};
    EXPECT_EQ(JenksBreaks::Plain(d, 2), (std::vector<int>{0, 2}));
    EXPECT_EQ(JenksBreaks::Fast(d, 2), (std::vector<int>{0, 2}));
}

TEST(JenksBreaksTest, TiesGoToTheEarliestStartOfTheUpperClass)
{
    // {1}{2,3} and {1,2}{3} cost the same; the upper class starting at 2 wins.
    const std::vector<double> d = {1, 2, 3};
    EXPECT_EQ(JenksBreaks::Plain(d, 2), (std::vector<int>{0, 0}));
    EXPECT_EQ(JenksBreaks::Fast(d, 2), (std::vector<int>{0, 0}));
    // Even spacing makes many divisions cost the same, which puts the tie rule to work in every
    // class.
    const std::vector<double> even = {0, 1, 2, 3, 4, 5, 6, 7};
    for (int k = 2; k <= 5; ++k)
        EXPECT_EQ(JenksBreaks::Fast(even, k), JenksBreaks::Plain(even, k)) << k;
}

TEST(JenksBreaksTest, PlainFindsTheBruteForceOptimum)
{
    std::mt19937 rng(20261217);
    for (int round = 0; round < 150; ++round) {
        // Sizes run from 2 to 9, small enough to enumerate every division.
        const int n = 2 + round % 8;
        const auto d = RandomDistinct(rng, n, round % 2 == 0);
        for (int k = 1; k <= std::min(n, 4); ++k) {
            const std::vector<int> breaks = JenksBreaks::Plain(d, k);
            ASSERT_EQ(breaks.size(), static_cast<size_t>(k));
            for (size_t b = 1; b < breaks.size(); ++b) {
                EXPECT_GE(breaks[b], 0);
                if (b > 1)
                    EXPECT_GT(breaks[b], breaks[b - 1]);
            }
            EXPECT_NEAR(Cost(d, breaks), BruteForce(d, k), 1e-7) << "round " << round << " k " << k;
        }
    }
}

TEST(JenksBreaksTest, FastEqualsPlain)
{
    std::mt19937 rng(7);
    for (int round = 0; round < 200; ++round) {
        const int n = 2 + round % 60;
        const bool integers = round % 2 == 0;
        const auto d = RandomDistinct(rng, n, integers);
        for (int k = 1; k <= std::min(n, 7); ++k) {
            const auto plain = JenksBreaks::Plain(d, k);
            const auto fast = JenksBreaks::Fast(d, k);
            // Small integers add up exactly in a double, so ties stay ties and the breaks must
            // match one for one. With reals, rounding may tip two nearly equal divisions either
            // way, so the costs are compared instead.
            if (integers)
                EXPECT_EQ(fast, plain) << "round " << round << " k " << k;
            else
                EXPECT_NEAR(Cost(d, fast), Cost(d, plain), 1e-6) << "round " << round << " k " << k;
        }
    }
}

TEST(JenksBreaksTest, TooManyClassesGiveNoNegativeIndex)
{
    // Two values cannot fill three classes; what is asked of the result is that no entry is a
    // negative index.
    const std::vector<double> d = {1, 2};
    for (const auto& breaks : {JenksBreaks::Plain(d, 3), JenksBreaks::Fast(d, 3)})
        for (int b : breaks)
            EXPECT_GE(b, 0);
    EXPECT_TRUE(JenksBreaks::Plain({}, 0).empty());
}
