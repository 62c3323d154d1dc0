#pragma once

#include "pvcoreapi_export.h"

#include <vector>

namespace zyl {

// Natural breaks (Jenks): the division of ascending, distinct values into k
// classes that minimises the sum of squared deviations within the classes.
//
// Both methods give, for b from 1 to k - 1, the index into data of the
// largest value of class b - 1 (the inner bound between classes b - 1 and
// b); entry 0 is 0. Ties between equally good divisions go to the one whose
// upper class starts earliest. k must lie between 1 and data.size().
struct PVCOREAPI_EXPORT JenksBreaks {
    // The classic dynamic programme over (N + 1) x (k + 1) matrices: time
    // grows with N^2 x k.
    static std::vector<int> Plain(const std::vector<double>& data, int k);
    // The same optimum and tie rule by divide and conquer over each class
    // column (the best split point never moves left as the row grows), in
    // time k x N log N; memory N x k for the limits and two rows of sums.
    static std::vector<int> Fast(const std::vector<double>& data, int k);
};

} // namespace zyl
