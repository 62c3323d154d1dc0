/*
 * Counts the rows, then walks them in property order and takes the value at each multiple of N / n
 * as the lower bound of the next bucket.
 */
#include "ThemingQuantile.h"

#include "Progress.h"
#include "Row.h"
#include "Table.h"
#include "VexaFilter.h"
#include "VexaPtr.h"
#include "TableQueryReset.h"

namespace zyl {

bool ThemingQuantile::update()
{
    const size_t n = bucketTable.paletteIndex.size();
    VexaPtr<VexaFilter> subset(subsetFilter());
    withTable([&](vexa::Table& table) {
        const int64_t N = table.GetRowCount(subset.get(), true);
        bucketTable.bounds[n] = m_maxValue;
        // Leaves before perBucket divides by n.
        if (n == 0)
            return;
        TableQueryReset reset(table);
        table.SetDesiredFields(&propertyIndex, 1);
        table.Query(subset.get(), m_propertyName.c_str(), true);
        Progress progress(L"Collecting theme values", N, Progress::InterruptCancel, true);
        const double perBucket = static_cast<double>(N) / static_cast<double>(n);
        int64_t i = 0;
        size_t j = 0;
        while (const vexa::Row* row = table.Next()) {
            progress.updateValue(i);
            // With N = 10 and n = 4, perBucket is 2.5 and rows 0, 3, 5 and 8 give bounds 0 to 3.
            // The test j < n protects the maximum in bounds[n].
            if (j < n && static_cast<double>(i) >= static_cast<double>(j) * perBucket && i < N) {
                bucketTable.bounds[j] = (*row)[propertyIndex];
                bucketTable.paletteIndex[j] = static_cast<uint32_t>(j);
                ++j;
            }
            ++i;
        }
    });
    return true;
}

} // namespace zyl
