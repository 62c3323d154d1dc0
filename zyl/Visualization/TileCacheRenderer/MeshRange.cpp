/*
 * Keeps the visible elements of a mesh as sorted runs and rebuilds those runs from the per-element
 * IDs whenever visibility changes. The recompute function makes a fresh list, and the class writes
 * it into its shared list object, so holders of that pointer see the change. IDs missing
 * altogether leave the ranges as they are.
 */
#include "MeshRange.h"

namespace zyl {

MeshRangeList RecomputeMeshRanges(const std::vector<unsigned int>& localIDs, const MeshRangeList& old,
                                  const std::set<unsigned int>* show, const std::set<unsigned int>* hide)
{
    MeshRangeList result;
    size_t k = 0;
    const uint32_t n = uint32_t(localIDs.size());
    for (uint32_t j = 0; j < n; ++j) {
        // Both j and the old ranges ascend, so k never has to step back.
        while (k < old.size() && old[k].end <= j)
            ++k;
        const unsigned int id = localIDs[j];
        bool visible = (k < old.size() && old[k].begin <= j) || (show && show->count(id) != 0);
        if (hide && hide->count(id) != 0)
            visible = false;
        if (!visible)
            continue;
        // With IDs 5, 5, 7, 5, old range {0, 2} and show {7}, elements 0 to 2 grow one run {0, 3}
        // and element 3 stays hidden.
        if (!result.empty() && result.back().end == j)
            result.back().end = j + 1;
        else
            result.push_back(MeshRange{j, j + 1});
    }
    return result;
}

MeshRangeVisibility::MeshRangeVisibility(const LocalIDs& localIDs, uint32_t elementCount)
    : m_localIDs(localIDs)
    , m_ranges(std::make_shared<MeshRangeList>())
{
    clear(true, elementCount);
}

MeshRangeVisibility::MeshRangeVisibility(const LocalIDs& localIDs, const std::shared_ptr<MeshRangeList>& ranges)
    : m_localIDs(localIDs)
    , m_ranges(ranges ? ranges : std::make_shared<MeshRangeList>())
{
}

void MeshRangeVisibility::change(const std::set<unsigned int>* show, const std::set<unsigned int>* hide)
{
    // Without IDs no element can be named; recomputing would hide them all.
    if (!m_localIDs)
        return;
    *m_ranges = RecomputeMeshRanges(*m_localIDs, *m_ranges, show, hide);
}

void MeshRangeVisibility::clear(bool visible, uint32_t elementCount)
{
    m_ranges->clear();
    if (visible && elementCount != 0)
        m_ranges->push_back(MeshRange{0, elementCount});
}

std::shared_ptr<MeshRangeList> MeshRangeVisibility::extract(const std::set<unsigned int>& ids)
{
    if (!m_localIDs)
        return nullptr;
    // An empty old list makes ids the only source of visibility, so matching elements that were
    // hidden are returned too.
    auto subset = std::make_shared<MeshRangeList>(RecomputeMeshRanges(*m_localIDs, MeshRangeList(), &ids, nullptr));
    if (subset->empty())
        return nullptr;
    *m_ranges = RecomputeMeshRanges(*m_localIDs, *m_ranges, nullptr, &ids);
    return subset;
}

} // namespace zyl
