#include "ThemingEqual.h"

namespace zyl {

bool ThemingEqual::update()
{
    const size_t n = bucketTable.paletteIndex.size();
    // A class without rows has no buckets: nothing to divide.
    if (n == 0)
        return true;
    m_width = (m_maxValue.AsReal() - m_minValue.AsReal()) / static_cast<double>(n);
    bucketTable.bounds[n] = m_maxValue;
    for (size_t i = 0; i < n; ++i) {
        bucketTable.bounds[i] = vexa::Value(m_minValue.AsReal() + static_cast<double>(i) * m_width);
        bucketTable.paletteIndex[i] = static_cast<uint32_t>(i);
    }
    return true;
}

} // namespace zyl
