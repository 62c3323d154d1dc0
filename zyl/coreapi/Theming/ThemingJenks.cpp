#include "ThemingJenks.h"

#include "JenksBreaks.h"
#include "Progress.h"
#include "Table.h"
#include "VexaFilter.h"
#include "VexaPtr.h"

#include <set>
#include <vector>

namespace zyl {

namespace {

// Up to this many distinct values the classic programme runs as it is; above
// it the divide-and-conquer form, which finds the same optimum, keeps a
// million values within a second instead of hours.
constexpr size_t PlainLimit = 4096;

} // namespace

bool ThemingJenks::update()
{
    std::set<vexa::Value> values;
    VexaPtr<VexaFilter> subset(subsetFilter());
    withTable(
        [&](vexa::Table& table) { table.GetDistinctValues(values, m_propertyName.c_str(), false, subset.get()); });
    if (!values.empty()) {
        m_minValue = *values.begin();
        m_maxValue = *values.rbegin();
    }
    std::vector<double> data;
    data.reserve(values.size());
    for (const vexa::Value& v : values)
        data.push_back(v.AsReal());
    const size_t N = data.size();
    size_t k = bucketTable.paletteIndex.size();
    // The bucket count counts a null as a value: with fewer non-null values
    // than buckets, use one bucket per value (a negative index otherwise).
    if (N < k) {
        k = N;
        bucketTable.reset(static_cast<uint32_t>(k));
    }
    if (k == 0)
        return true;
    Progress progress(L"Calculating Jenks' values", static_cast<int64_t>(N), Progress::InterruptCancel, true);
    const std::vector<int> breaks =
        N <= PlainLimit ? JenksBreaks::Plain(data, static_cast<int>(k)) : JenksBreaks::Fast(data, static_cast<int>(k));
    progress.updateValue(static_cast<int64_t>(N));
    bucketTable.bounds[k] = m_maxValue;
    bucketTable.bounds[0] = m_minValue;
    bucketTable.paletteIndex[0] = 0;
    for (size_t c = k; c >= 2; --c) {
        bucketTable.bounds[c - 1] = vexa::Value(data[static_cast<size_t>(breaks[c - 1])]);
        bucketTable.paletteIndex[c - 1] = static_cast<uint32_t>(c - 1);
    }
    return true;
}

} // namespace zyl
