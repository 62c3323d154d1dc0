#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "pvvisualization_export.h"

namespace zyl {

// A half-open run of elements that a range mesh draws: triangles of a
// RangeSimpleMesh, instances of a RangeInstancedMesh.
struct MeshRange {
    uint32_t begin = 0;
    uint32_t end = 0;
    friend bool operator==(const MeshRange& a, const MeshRange& b) { return a.begin == b.begin && a.end == b.end; }
};

// Sorted by begin, never overlapping. A recomputed list holds no empty range
// and no two ranges that touch.
using MeshRangeList = std::vector<MeshRange>;

// The visible elements after a change of visibility: element j (of
// localIDs.size()) is visible when it lies in a range of old or its local ID
// is in show, unless its local ID is in hide (hiding wins). show and hide
// may be null. One pass over the IDs with set lookups.
PVVISUALIZATION_EXPORT MeshRangeList RecomputeMeshRanges(const std::vector<unsigned int>& localIDs,
                                                         const MeshRangeList& old, const std::set<unsigned int>* show,
                                                         const std::set<unsigned int>* hide);

// What both range meshes keep: the local object ID of every element and the
// list of visible ranges. Copies share both lists, so a change made through
// one copy is seen by all (the list object is replaced in place).
class PVVISUALIZATION_EXPORT MeshRangeVisibility {
public:
    using LocalIDs = std::shared_ptr<const std::vector<unsigned int>>;

    // All of elementCount visible.
    MeshRangeVisibility(const LocalIDs& localIDs, uint32_t elementCount);
    // The same local IDs with the given ranges.
    MeshRangeVisibility(const LocalIDs& localIDs, const std::shared_ptr<MeshRangeList>& ranges);

    // Does nothing without local IDs.
    void change(const std::set<unsigned int>* show, const std::set<unsigned int>* hide);
    // {0, elementCount} or nothing.
    void clear(bool visible, uint32_t elementCount);
    // The ranges of the elements whose IDs are in ids, which disappear from
    // these ranges; empty, with nothing changed, when no element carries one.
    std::shared_ptr<MeshRangeList> extract(const std::set<unsigned int>& ids);

    const LocalIDs& localIDs() const { return m_localIDs; }
    const std::shared_ptr<MeshRangeList>& ranges() const { return m_ranges; }

private:
    LocalIDs m_localIDs;
    std::shared_ptr<MeshRangeList> m_ranges;
};

} // namespace zyl
