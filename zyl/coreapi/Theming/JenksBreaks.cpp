/*
 * Splits ascending values into k runs with the least total of squared deviations from each run's
 * mean, by dynamic programming over the end position and the number of classes. Plain tries each
 * start of the last class; Fast gets the same table from prefix sums and a divide and conquer
 * search. Both record the chosen starts in L, from which Backtrack reads the breaks.
 */
#include "JenksBreaks.h"

#include <cstddef>
#include <cstdint>
#include <limits>

namespace zyl {

namespace {

// Walks from the last class to the second. L holds the 1-based start of a class, so minus 2 is the
// 0-based index of the last value before it, and minus 1 is the end position of the classes that
// remain. For 1, 2, 10, 11 and k = 2, L[4][2] is 3 and the result is {0, 1}; entry 0 keeps its 0.
std::vector<int> Backtrack(const std::vector<int32_t>& L, int N, int k)
{
    // L is (N + 1) x (k + 1), row-major.
    std::vector<int> out(static_cast<size_t>(k), 0);
    int row = N;
    for (int c = k; c >= 2; --c) {
        const int limit = L[static_cast<size_t>(row) * (k + 1) + c];
        out[static_cast<size_t>(c - 1)] = limit - 2;
        row = limit - 1;
    }
    return out;
}

} // namespace

std::vector<int> JenksBreaks::Plain(const std::vector<double>& data, int k)
{
    const int N = static_cast<int>(data.size());
    // No class gives an empty result, and fewer values than classes gives k zeros: 3 values with k
    // = 5 return five zeros.
    if (k < 1 || N < k)
        return std::vector<int>(static_cast<size_t>(k < 1 ? 0 : k), 0);
    const size_t W = static_cast<size_t>(k) + 1;
    std::vector<int32_t> L((static_cast<size_t>(N) + 1) * W, 0);
    std::vector<double> V((static_cast<size_t>(N) + 1) * W, 0.0);
    const double inf = std::numeric_limits<double>::infinity();
    // A single value costs nothing for any class count. The other cells start at infinity, so that
    // the first finite candidate replaces them.
    for (int c = 1; c <= k; ++c) {
        L[1 * W + c] = 1;
        V[1 * W + c] = 0.0;
        for (int r = 2; r <= N; ++r)
            V[r * W + c] = inf;
    }
    for (int r = 2; r <= N; ++r) {
        double s1 = 0, s2 = 0, w = 0, v = 0;
        // The last class grows leftwards from r, with i3 as its 1-based start, so the running sums
        // give each cost without another pass. For 10 and 11 it is 221 - 441 / 2 = 0.5.
        for (int m = 1; m <= r; ++m) {
            const int i3 = r - m + 1;
            const double x = data[static_cast<size_t>(i3 - 1)];
            s2 += x * x;
            s1 += x;
            w += 1;
            v = s2 - s1 * s1 / w;
            const int i4 = i3 - 1;
            // At i4 = 0 the class already takes all values up to r and none are left for earlier
            // classes.
            if (i4 != 0)
                for (int c = 2; c <= k; ++c)
                    if (v + V[i4 * W + c - 1] <= V[r * W + c]) {
                        L[r * W + c] = i3;
                        V[r * W + c] = v + V[i4 * W + c - 1];
                    }
        }
        // The walk has ended at i3 = 1, so v is now the cost of one class over all r values.
        L[r * W + 1] = 1;
        V[r * W + 1] = v;
    }
    return Backtrack(L, N, k);
}

namespace {

struct Solver {
    const std::vector<double>& p1; // prefix sums, p1[i] = sum of the first i values
    const std::vector<double>& p2;
    const std::vector<double>& prev; // V[.][c - 1]
    std::vector<double>& cur;        // V[.][c]
    std::vector<int32_t>& L;
    size_t W;
    int c;

    // Sum of squared deviations of the values i3 .. r (1-based, inclusive).
    double cost(int i3, int r) const
    {
        const double s1 = p1[static_cast<size_t>(r)] - p1[static_cast<size_t>(i3 - 1)];
        const double s2 = p2[static_cast<size_t>(r)] - p2[static_cast<size_t>(i3 - 1)];
        const double w = static_cast<double>(r - i3 + 1);
        return s2 - s1 * s1 / w;
    }

    // Fills cur for the ends lo .. hi, trying only starts in optLo .. optHi. This relies on
    // ascending values, for which the best start does not move left as the end moves right. For 1,
    // 2, 10, 11 and c = 2, mid = 3 picks start 3, so end 2 searches 2 .. 3 (cut to 2) and end 4
    // searches 3 .. 4.
    void solve(int lo, int hi, int optLo, int optHi)
    {
        while (lo <= hi) {
            const int mid = lo + (hi - lo) / 2;
            double best = std::numeric_limits<double>::infinity();
            int bestI = optLo;
            // The last class cannot start after its own end.
            const int top = mid < optHi ? mid : optHi;
            // Ascending with a strict comparison: the earliest start wins a
            // tie, as the plain programme's descending walk with <= does.
            for (int i3 = optLo; i3 <= top; ++i3) {
                const double val = cost(i3, mid) + prev[static_cast<size_t>(i3 - 1)];
                if (val < best) {
                    best = val;
                    bestI = i3;
                }
            }
            cur[static_cast<size_t>(mid)] = best;
            L[static_cast<size_t>(mid) * W + c] = bestI;
            // Left half recursively, right half in this loop.
            solve(lo, mid - 1, optLo, bestI);
            lo = mid + 1;
            optLo = bestI;
        }
    }
};

} // namespace

std::vector<int> JenksBreaks::Fast(const std::vector<double>& data, int k)
{
    const int N = static_cast<int>(data.size());
    if (k < 1 || N < k)
        return std::vector<int>(static_cast<size_t>(k < 1 ? 0 : k), 0);
    const size_t W = static_cast<size_t>(k) + 1;
    // Entry 0 stays 0, so that cost can subtract the sum before i3 even when i3 is 1.
    std::vector<double> p1(static_cast<size_t>(N) + 1, 0.0), p2(static_cast<size_t>(N) + 1, 0.0);
    for (int i = 0; i < N; ++i) {
        const double x = data[static_cast<size_t>(i)];
        p1[static_cast<size_t>(i) + 1] = p1[static_cast<size_t>(i)] + x;
        p2[static_cast<size_t>(i) + 1] = p2[static_cast<size_t>(i)] + x * x;
    }
    std::vector<int32_t> L((static_cast<size_t>(N) + 1) * W, 0);
    std::vector<double> prev(static_cast<size_t>(N) + 1, 0.0), cur(static_cast<size_t>(N) + 1, 0.0);
    // Class column 1: everything in one class.
    for (int r = 1; r <= N; ++r) {
        L[static_cast<size_t>(r) * W + 1] = 1;
        const double s1 = p1[static_cast<size_t>(r)], s2 = p2[static_cast<size_t>(r)];
        prev[static_cast<size_t>(r)] = r == 1 ? 0.0 : s2 - s1 * s1 / static_cast<double>(r);
    }
    for (int c = 2; c <= k; ++c) {
        // The search starts at end 2, so the cells for a single value are set by hand.
        L[1 * W + c] = 1;
        cur[1] = 0.0;
        Solver s{p1, p2, prev, cur, L, W, c};
        s.solve(2, N, 2, N);
        // The finished column becomes the input of the next class count, and the older one is
        // overwritten. Only L keeps all columns, because Backtrack needs them.
        prev.swap(cur);
    }
    return Backtrack(L, N, k);
}

} // namespace zyl
