#pragma once

#include "IRasterData.h"

#include <memory>
#include <mutex>
#include <string>

namespace zyl {

class GDALRasterData;

// An elevation grid as a model keeps it (a GeoTIFF that GDALRasterData::Save
// wrote: one 32-bit float band in tiles, compressed, sparse), read with
// libtiff. The tile generator reads every terrain height through it, so that
// a generation needs nothing of GDAL, whose load (some 60 libraries, about
// 50 ms) held up every thread of the run before its first tile.
//
// Open takes only the files it reads exactly as GDAL reads them: one float
// band of 32 bits, tiled, in a compression libtiff has, placed by a pixel
// scale and one tie point or by a transformation matrix, cells as areas (not
// points), no side files for GDAL (".aux.xml", world files). Anything else
// gives an empty pointer, without a message, and the caller reads the file
// through GDAL.
//
// Heights read as GDALRasterData reads them, cell for cell: missing tiles
// (sparse) hold the file's no-data value (zero without one), and the cells
// the no-data value or a given value marks get the caller's marker. Colour
// reads and the coordinate system go to GDAL, opened on first use.
//
// Threads: every operation may run on several threads at once. Decoded
// tiles are shared by all of them (each tile is decoded once while it stays
// among the most recently used, up to cacheBytes of them); each decoding
// thread leases a libtiff handle of its own.
class PVTERRAIN_EXPORT TiffHeightRaster : public IRasterData {
public:
    // The decoded tiles one raster keeps, and the largest tile it takes.
    static constexpr uint64_t kCacheBytes = uint64_t(64) << 20;

    static std::shared_ptr<TiffHeightRaster> Open(const std::string& utf8Path, uint64_t cacheBytes = kCacheBytes);
    ~TiffHeightRaster() override;
    TiffHeightRaster(const TiffHeightRaster&) = delete;
    TiffHeightRaster& operator=(const TiffHeightRaster&) = delete;

    Vec<2, int64_t> getSize() const override;
    uint64_t getBandCount() const override;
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
    class Handles;
    class Tiles;

    explicit TiffHeightRaster(const std::string& path);
    // The same file through GDAL, for what this reader leaves to it; null
    // when GDAL cannot open it.
    const std::shared_ptr<GDALRasterData>& gdal() const;

    std::string m_path;
    int64_t m_width = 0;
    int64_t m_height = 0;
    uint32_t m_tileWidth = 0;
    uint32_t m_tileHeight = 0;
    Mat3d m_orientation;
    bool m_hasNoData = false;
    float m_noData = 0.0f;
    std::unique_ptr<Handles> m_handles;
    std::unique_ptr<Tiles> m_tiles;
    mutable std::once_flag m_gdalOnce;
    mutable std::shared_ptr<GDALRasterData> m_gdal;
};

} // namespace zyl
