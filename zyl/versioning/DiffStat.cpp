/*
 * Appends names in call order and folds boxes into one running extent.
 */
#include "DiffStat.h"

#include <algorithm>
#include <cfloat>

namespace zyl {

// Inverted limits, so the first finite box replaces all four values.
DiffStat::DiffStat() : m_extent{DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX} {}

void DiffStat::AddClass(const wchar_t* name)
{
    // Null becomes an empty entry, as std::wstring cannot be built from it.
    m_classes.emplace_back(name ? name : L"");
}

void DiffStat::AddCatalog(const wchar_t* name)
{
    m_styleCatalogs.emplace_back(name ? name : L"");
}

void DiffStat::AddExtent(const double* box)
{
    if (!box)
        return;
    m_extent[0] = std::min(m_extent[0], box[0]);
    m_extent[1] = std::min(m_extent[1], box[1]);
    m_extent[2] = std::max(m_extent[2], box[2]);
    m_extent[3] = std::max(m_extent[3], box[3]);
}

} // namespace zyl
