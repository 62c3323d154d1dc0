/*
 * Builds one bucket per distinct value, taking the order of the bounds from the sorted std::set.
 */
#include "ThemingIndividual.h"

#include "Table.h"
#include "VexaFilter.h"
#include "VexaPtr.h"

#include <set>

namespace zyl {

bool ThemingIndividual::update()
{
    std::set<vexa::Value> values;
    VexaPtr<VexaFilter> subset(subsetFilter());
    withTable([&](vexa::Table& table) { table.GetDistinctValues(values, m_propertyName.c_str(), true, subset.get()); });
    const size_t n = bucketTable.paletteIndex.size();
    // The data may have changed since the table was sized. Failing here keeps the theme outdated
    // and the loop below within the arrays.
    if (values.size() != n)
        return false;
    bucketTable.bounds[n].Invalidate();
    size_t i = 0;
    for (const vexa::Value& v : values) {
        bucketTable.bounds[i] = v;
        bucketTable.paletteIndex[i] = static_cast<uint32_t>(i);
        ++i;
    }
    return true;
}

} // namespace zyl
