/*
 * Splits the values into buckets of equal width on a decimal logarithm scale. One filtered query
 * per side of zero finds that side's extremes, and their logarithms give a common step. The inner
 * bounds are then filled upwards, the negative side first, with one index running on through both
 * sides.
 */
#include "ThemingLogarithm.h"

#include "Table.h"
#include "VexaComparisonCondition.h"
#include "VexaDoubleValue.h"
#include "VexaFilter.h"
#include "VexaIdentifier.h"
#include "VexaPtr.h"

#include <cmath>

namespace zyl {

namespace {

double Lg(double x)
{
    return std::log(x) / std::log(10.0);
}

} // namespace

bool ThemingLogarithm::update()
{
    const size_t n = bucketTable.paletteIndex.size();
    if (n == 0)
        return true;
    VexaPtr<VexaFilter> subset(subsetFilter());
    // Smallest and largest value on one side of zero.
    auto sideMinMax = [&](VexaComparisonOperations op, vexa::Value& lo, vexa::Value& hi) {
        VexaPtr<VexaIdentifier> id(VexaIdentifier::Create(m_propertyName.c_str()));
        VexaPtr<VexaDoubleValue> zero(VexaDoubleValue::Create(0.0));
        // Strict comparisons keep zero out, as it has no logarithm.
        VexaPtr<VexaFilter> side(VexaComparisonCondition::Create(id.get(), op, zero.get()));
        VexaPtr<VexaFilter> filter(VexaFilter::Combine(side.get(), VexaBinaryLogicalOperations_And, subset.get()));
        withTable([&](vexa::Table& table) { table.GetMinMax(lo, hi, m_propertyName.c_str(), filter.get()); });
    };
    vexa::Value lo, hi;
    double P = 0, A = 0, Q = 0, B = 0;
    sideMinMax(VexaComparisonOperations_LessThan, lo, hi);
    if (!lo.IsNull() && lo.IsValid()) {
        P = Lg(-lo.AsReal());
        // On the negative side hi lies nearest zero, so A is the smaller logarithm.
        A = Lg(-hi.AsReal());
    }
    lo = vexa::Value();
    hi = vexa::Value();
    sideMinMax(VexaComparisonOperations_GreaterThan, lo, hi);
    if (!lo.IsNull() && lo.IsValid()) {
        Q = Lg(lo.AsReal());
        B = Lg(hi.AsReal());
    }
    bucketTable.bounds[0] = m_minValue;
    bucketTable.bounds[n] = m_maxValue;
    // With values from -100 to -1 and from 1 to 100 and n = 4, the step is (2 + 2) / 4 = 1 and the
    // bounds become -100, -10, -1, 10, 100.
    const double step = ((P - A) + (B - Q)) / static_cast<double>(n);
    for (size_t i = 0; i < n; ++i)
        bucketTable.paletteIndex[i] = static_cast<uint32_t>(i);
    size_t i = 1;
    // The test on i keeps bounds[n], the maximum, when rounding leaves P just above A.
    while (P > A && i < n) {
        P -= step;
        bucketTable.bounds[i] = vexa::Value(-std::pow(10.0, P));
        ++i;
    }
    while (Q < B && i < n) {
        Q += step;
        bucketTable.bounds[i] = vexa::Value(std::pow(10.0, Q));
        ++i;
    }
    return true;
}

} // namespace zyl
