/*
 * Places n + 1 bounds one standard deviation apart, from the variance and mean of the filtered
 * rows.
 */
#include "ThemingStandardDev.h"

#include "Table.h"
#include "VexaFilter.h"
#include "VexaPtr.h"

#include <cmath>

namespace zyl {

bool ThemingStandardDev::update()
{
    const size_t n = bucketTable.paletteIndex.size();
    if (n == 0)
        return true;
    double variance = 0, mean = 0;
    VexaPtr<VexaFilter> subset(subsetFilter());
    withTable([&](vexa::Table& table) { table.GetStats(variance, mean, m_propertyName.c_str(), subset.get()); });
    const double s = std::sqrt(variance);
    const double dn = static_cast<double>(n);
    // Both forms equal mean - n * s / 2. With mean 10 and s 2, n = 4 gives 6, 8, 10, 12, 14; n = 3
    // gives 7, 9, 11, 13, with the mean inside the middle bucket.
    const double low = n % 2 == 1 ? mean - 0.5 * s - (dn - 1.0) * s * 0.5 : mean - dn * s * 0.5;
    for (size_t i = 0; i <= n; ++i) {
        bucketTable.bounds[i] = vexa::Value(low + static_cast<double>(i) * s);
        if (i < n)
            bucketTable.paletteIndex[i] = static_cast<uint32_t>(i);
    }
    return true;
}

} // namespace zyl
