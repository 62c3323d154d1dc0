#pragma once

#include "IRasterData.h"

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace zyl {

class GDALRasterData;

// A raster resampled onto a north-up grid, in another coordinate system
// when one is asked for: GDAL's warp, kept as a virtual raster in GDAL's
// memory file system for the object's lifetime, as `gdalwarp -of VRT`
// makes it (its cell size and extent included). Nothing is warped at open:
// each read warps the cells of its box from the source, window by window.
//
// Cells where the source has none are missing: heights read as no-data,
// colours as transparent. Heights are resampled bilinearly as 32-bit
// floats (the source's no-data cells stay out of it); colours bilinearly,
// a palette by the nearest cell.
//
// Threads: reads may run on several threads at once, as on any raster.
class PVTERRAIN_EXPORT WarpedRasterData : public IRasterData {
public:
    struct Options {
        // The source's coordinate system (the file's own when empty).
        std::shared_ptr<SRSCoordSys> sourceCS;
        // The grid's coordinate system (the source's when empty).
        std::shared_ptr<SRSCoordSys> targetCS;
        // Moves the source before the warp, in its world units.
        double shiftX = 0.0;
        double shiftY = 0.0;
        // Heights (one float band kept) rather than colours.
        bool heights = false;
        // A value that marks missing cells of a source without no-data of
        // its own (heights: the value; colours: the level of all colour
        // bands); NaN: none.
        double noData = std::numeric_limits<double>::quiet_NaN();
        // Colours: a colour the reads make transparent (a scanned map's
        // collar), kept out of the resampling where the source has no
        // no-data of its own and none is given above; None: none.
        Color4B mask = Color4B::None();
    };

    ~WarpedRasterData() override;
    WarpedRasterData(const WarpedRasterData&) = delete;
    WarpedRasterData& operator=(const WarpedRasterData&) = delete;

    // Whether a cell-to-world matrix is north-up: no rotation or shear,
    // columns eastwards and rows southwards.
    static bool IsNorthUp(const Mat3d& orientation);
    // The source (a GDAL raster or a mosaic of them) warped as the options
    // say; empty, with a WARN naming GDAL's reason, when it cannot be.
    static std::shared_ptr<IRasterData> Open(std::shared_ptr<IRasterData> source, const Options& options);

    Vec<2, int64_t> getSize() const override;
    uint64_t getBandCount() const override;
    // The source's description (an added alpha band's own).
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
    WarpedRasterData() = default;

    std::shared_ptr<IRasterData> m_source;
    std::shared_ptr<GDALRasterData> m_warped;
    // The virtual rasters' names in GDAL's memory file system.
    std::vector<std::string> m_files;
};

} // namespace zyl
