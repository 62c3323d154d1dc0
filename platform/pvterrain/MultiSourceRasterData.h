#pragma once

#include "IRasterData.h"

#include <memory>
#include <string>
#include <vector>

namespace zyl {

class GDALRasterData;

// Several raster files read as one: a mosaic over a GDAL virtual raster
// (kept in GDAL's memory file system for the object's lifetime) that places
// each source on one shared grid of cells.
//
// Rasters combine when each is a GDAL raster read from a file, is
// geo-referenced without rotation, and all share the cell size, the band
// count, every band's sample type and the coordinate system (or all have
// none), and their origins lie on one grid of cells. Anything else stays a
// group of its own. Where sources overlap, the later one wins.
//
// Threads: like every raster, reads may run on several threads at once
// (the mosaic's reader keeps one handle per concurrent read; GDAL keeps the
// sources' handles per thread).
class PVTERRAIN_EXPORT MultiSourceRasterData : public IRasterData {
public:
    ~MultiSourceRasterData() override;
    MultiSourceRasterData(const MultiSourceRasterData&) = delete;
    MultiSourceRasterData& operator=(const MultiSourceRasterData&) = delete;

    // Groups the rasters (empty entries are skipped) into lists of indexes
    // of rasters that combine: groups in the order of their first raster,
    // indexes ascending within a group.
    static void CreateGroupsFromRasters(std::vector<std::vector<unsigned>>& groups,
                                        const std::vector<std::shared_ptr<IRasterData>>& rasters);
    // One raster over the rasters of a group: the raster itself for a
    // group of one, a mosaic for more; empty when they do not combine.
    static std::shared_ptr<IRasterData> OpenFromRasters(const IDataArray<const std::shared_ptr<IRasterData>>& rasters);
    // Opens the files and combines them into one raster; empty (WARN) when
    // a file cannot be read or the files do not form one group.
    static std::shared_ptr<IRasterData> OpenFromFiles(const IDataArray<const std::wstring>& paths);

    // Whether two rasters can share one mosaic.
    static bool CanCombine(const IRasterData& a, const IRasterData& b);

    // The name GDAL opens the mosaic by.
    const std::string& datasetName() const { return m_vrtName; }

    Vec<2, int64_t> getSize() const override;
    uint64_t getBandCount() const override;
    // The first source's description of the band.
    std::wstring getBandDescription(uint64_t band) const override;
    uint64_t getBandBits(uint64_t band) const override;
    bool isGeoReferenced() const override;
    Mat3d getCellOrientation() const override;
    int32_t getSourceCount() const override;
    IImagePtr read(const RasterCellBox& cells, IImage::Format format, const IDataArray<const uint64_t>& bands,
                   const IDataArray<const float>& noData, const Color4B& colorMask,
                   const IImagePtr& target) const override;
    int32_t getBlockWidth() const override;
    int32_t getBlockHeight() const override;
    std::shared_ptr<SRSCoordSys> getCoordinateSystem() const override;

private:
    MultiSourceRasterData() = default;

    std::vector<std::shared_ptr<IRasterData>> m_sources;
    std::shared_ptr<GDALRasterData> m_mosaic;
    // The virtual raster's name in GDAL's memory file system.
    std::string m_vrtName;
};

} // namespace zyl
