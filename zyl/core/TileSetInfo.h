#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "BBox.h"
#include "TileCoords.h"
#include "Vec.h"
#include "pvcore_export.h"

namespace zyl {

class SRSCoordSys;

// Description of one tile set: which layer it shows, where its grid lies
// (origin and the edge of a level-0 tile), the region it covers, its
// coordinate system and where its files live. Copies share the coordinate
// system and copy everything else.
class PVCORE_EXPORT TileSetInfo {
public:
    // Bit set of the kinds of content in the set (assigned from class ids).
    enum TileSetType : int32_t {};
    // The generator's level-of-detail preference.
    enum GeneratorLOD : int32_t { GeneratorLOD0 = 0, GeneratorLOD1 = 1, GeneratorLOD2 = 2 };

    TileSetInfo();
    TileSetInfo(const TileSetInfo&);
    TileSetInfo& operator=(const TileSetInfo&);
    ~TileSetInfo();

    // Plan-view square of a key: s = tile0Size / 2^level, lower-left corner
    // origin + (column * s, row * s).
    static BBox<2, double> GetTileRegion(const TileCoords& key, double tile0Size, const Vec<3, double>& origin);
    BBox<2, double> getTileRegion(const TileCoords& key) const;

    // Columns (x) and rows (y) of the tiles at level that cover region. A
    // region ending exactly on a column boundary does not take the column
    // beyond it; on a row boundary it does take the row above. Values beyond
    // the int range are clamped.
    static BBox<2, int> GetIndexRange(uint64_t level, const Vec<2, double>& origin, const BBox<2, double>& region,
                                      double tile0Size);
    static BBox<2, int> GetIndexRange(uint64_t level, const Vec<3, double>& origin, const BBox<3, double>& region,
                                      double tile0Size);
    BBox<2, int> GetIndexRange(uint64_t level) const;

    TileSetType m_type;
    std::vector<int16_t> m_classIDs;
    int64_t m_layerID;
    BBox<3, double> m_region;
    Vec<3, double> m_origin;
    std::shared_ptr<SRSCoordSys> m_coordSys;
    double m_tile0Size;
    std::wstring m_namePrefix;
    std::wstring m_cacheFolder;
    std::wstring m_generateDateTime;
};

} // namespace zyl
