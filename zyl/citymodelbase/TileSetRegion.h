#pragma once

#include <vector>

#include "BBox.h"
#include "IEnumeration.h"
#include "TileCoords.h"
#include "Vec.h"
#include "pvcitymodelbase_export.h"

namespace zyl {

// A changed area of one tile set: plan-view boxes together with the set's
// grid (origin and level-0 tile edge). Tells which tile keys touch the area,
// so that cached tiles and tile files over it can be dropped and made again.
// The answer depends only on the boxes, the grid and the key, never on which
// tiles exist.
class PVCITYMODELBASE_EXPORT TileSetRegion {
public:
    // Takes every box that boxes yields, in order. The buffer handed to the
    // enumeration starts as the empty box and is not reset between items.
    TileSetRegion(const Vec<2, double>& origin, double tile0Size, IEnumeration<BBox<2, double>>& boxes);
    TileSetRegion(const TileSetRegion&);
    TileSetRegion& operator=(const TileSetRegion&);
    ~TileSetRegion();

    // True when tile lies in the tile index range of at least one box at the
    // tile's level (columns along x, rows along y, both ends inclusive; a box
    // ending on a row boundary takes the row above, one ending on a column
    // boundary does not take the column beyond). Empty boxes, boxes with a NaN
    // coordinate, invalid keys and a grid without a positive finite tile edge
    // match nothing.
    bool intersects(const TileCoords& tile) const;

    const std::vector<BBox<2, double>>& boxes() const { return m_boxes; }
    const Vec<2, double>& origin() const { return m_origin; }
    double tile0Size() const { return m_tile0Size; }

private:
    std::vector<BBox<2, double>> m_boxes;
    Vec<2, double> m_origin;
    double m_tile0Size;
};

} // namespace zyl
