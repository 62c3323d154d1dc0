#pragma once

#include "OvixFile.h"

#include <cstdint>
#include <vector>

namespace zyl {

// Finds the triangle under a point in plan: a uniform grid over the mesh's
// extent, each cell listing the triangles whose box meets it (about two
// triangles per cell). Built once for a mesh that no longer changes; queries
// are const and may run on several threads.
class TinGridIndex {
public:
    // live, when not empty, tells which triangles take part (one entry per
    // triangle, nonzero for live).
    TinGridIndex(const TinMesh& mesh, const std::vector<unsigned char>& live);

    // The height at (x, y) interpolated linearly in the first triangle that
    // holds the point (its edges included); false where none does.
    bool HeightAt(const TinMesh& mesh, double x, double y, double& z) const;

private:
    bool cellOf(double x, double y, int64_t& cell) const;

    double m_x0 = 0.0, m_y0 = 0.0, m_cellW = 1.0, m_cellH = 1.0;
    int64_t m_cols = 0, m_rows = 0;
    // Triangles of cell c: m_items[m_first[c]] .. m_items[m_first[c + 1] - 1].
    std::vector<uint64_t> m_first;
    std::vector<uint32_t> m_items;
};

} // namespace zyl
