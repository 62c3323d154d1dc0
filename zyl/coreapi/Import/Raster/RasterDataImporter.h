#pragma once

#include "DataImporter.h"

#include "BBox.h"
#include "IDataArray.h"
#include "IImage.h"
#include "Mat.h"

#include <cstdint>
#include <string>

namespace zyl {
namespace api {

struct RasterDataImportConfig;

// The record of one raster tile: filled by the tile's worker, read by the
// database step afterwards. A tile that was not written keeps an empty uri.
struct RasterTileRecord {
    // The tile file relative to the model's resources.
    std::wstring uri;
    // The tile's area in source coordinates, without the configuration's
    // offset (the run's transform adds it when the feature is stored).
    BBox<2, double> footprint;
    int64_t cellsX = 0;
    int64_t cellsY = 0;
    // Cell-to-world matrix of the tile, offset included.
    Mat3d cellOrientation;
};

// The import run of a raster configuration: its source files, read as one
// raster through pvterrain, are cut into tiles of at most 2048 x 2048
// cells, written into the configuration's raster folder (elevation as
// GeoTIFF ".tif", imagery as ".dds" with mip levels), and each tile becomes
// one terrain feature (a surface for elevation, a texture for imagery).
//
// Threads: tiles are read, converted and written on OpenMP's threads; the
// raster is shared (pvterrain's rasters and the decorators take concurrent
// reads), each worker fills only its own tiles' records, and every
// database write happens afterwards on the calling thread in one bulk.
class PVCOREAPI_EXPORT RasterDataImporter : public DataImporter {
public:
    explicit RasterDataImporter(const RasterDataImportConfig* config);
    ~RasterDataImporter();
    RasterDataImporter(const RasterDataImporter&) = default;
    RasterDataImporter& operator=(const RasterDataImporter&) = default;

    // A raster run reports no source extent: the empty box.
    BBox<3, double> srcExtent() const override;

    // Largest tile side in cells.
    static constexpr int64_t MaxTileSide = 2048;

    // Writes one texture tile as a DDS file with its mip chain: photographs
    // (classification up to Satellite) block-compressed, DXT1 when fully
    // opaque and DXT5 otherwise; maps uncompressed 32-bit colour. False
    // with an ERROR line (and the reason in error, when given) when the file
    // cannot be written, so that the tile gets no feature pointing at a
    // missing file.
    static bool SaveTextureTile(const IImageConstPtr& image, int imageClassification, const std::wstring& path,
                                std::wstring* error = nullptr);

protected:
    bool impl() override;

private:
    bool CreateRasterTiles(const IDataArray<const std::wstring>& files, const BBox<2, double>& clip);

    const RasterDataImportConfig* m_rasterConfig;
};

} // namespace api
} // namespace zyl
