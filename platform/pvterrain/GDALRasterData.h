#pragma once

#include "IRasterData.h"

#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zyl {

// A raster read through GDAL from one dataset name (a file path, or a
// virtual raster in GDAL's memory file system for mosaics).
//
// The facts every caller asks for (size, bands, placement, coordinate
// system) are read once at Open and kept. A GDAL dataset handle must not be
// used by two threads at once, so reads lease a handle from a pool of the
// raster's own: a read takes a free one or opens another, and gives it back
// when done. Concurrent reads thus each get a handle of their own, and a
// handle never changes threads mid-read. Handles close with the raster.
class PVTERRAIN_EXPORT GDALRasterData : public IRasterData {
public:
    ~GDALRasterData() override;
    GDALRasterData(const GDALRasterData&) = delete;
    GDALRasterData& operator=(const GDALRasterData&) = delete;

    // Opens read-only (a zip file: the raster it holds); empty with a WARN
    // line naming GDAL's reason when the name cannot be read as a raster.
    static std::shared_ptr<GDALRasterData> OpenDataset(const std::string& utf8Name);

    // Writes a GeoTIFF: a Float32 image as one 32-bit float band whose
    // no-data value is noData, an RGBA or BGRA image as four byte bands (red,
    // green, blue, alpha), placed by the cell-to-world matrix and, when cs
    // is given, in its coordinate system. Only level 0 is written. The file
    // is written beside the target and renamed over it, so a failed write
    // leaves any old file intact. The file is tiled, compressed and sparse
    // (blocks of no data are not stored) and read back before it takes the
    // target's place. False with a WARN line on failure (compressed images
    // included), and the reason in error when given (a full disk says "No
    // space left on device").
    static bool Save(const std::wstring& path, const IImageConstPtr& image, const Mat3d& orientation,
                     const std::shared_ptr<SRSCoordSys>& cs, double noData = std::numeric_limits<double>::quiet_NaN(),
                     std::wstring* error = nullptr);

    // The cell-to-world matrix of a GDAL geotransform (six values) and back.
    static Mat3d OrientationFromGeoTransform(const double geoTransform[6]);
    static void GeoTransformFromOrientation(const Mat3d& orientation, double geoTransform[6]);

    // The dataset name the raster reads (UTF-8).
    const std::string& datasetName() const { return m_name; }
    // GDAL's data type code of a band (GDT_Byte, GDT_Float32, ...).
    int bandDataType(uint64_t band) const;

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
    struct Band {
        std::wstring description;
        int dataType = 0;
        int colorRole = 0;
        bool hasNoData = false;
        double noData = 0.0; // a stored value, before scale and offset
        // What a stored value stands for: value * scale + offset (a DEM of
        // centimetres in integers has a scale of 0.01).
        double scale = 1.0;
        double offset = 0.0;
        // RGBA entries of a palette band, else empty.
        std::vector<Color4B> palette;
    };
    class HandlePool;
    class Lease;

    GDALRasterData();

    // The cells of the box inside the raster, into image; null when GDAL
    // cannot read them (the caller says why).
    IImagePtr readHeights(void* dataset, const RasterCellBox& cells, const RasterCellBox& inside, uint64_t band,
                          const IDataArray<const float>& noData, const IImagePtr& image) const;
    IImagePtr readColours(void* dataset, const RasterCellBox& cells, const RasterCellBox& inside,
                          const IDataArray<const uint64_t>& bands, const IDataArray<const float>& noData,
                          const IImagePtr& image) const;

    std::string m_name;
    int64_t m_width = 0;
    int64_t m_height = 0;
    std::vector<Band> m_bands;
    bool m_geoReferenced = false;
    Mat3d m_orientation;
    int32_t m_blockWidth = 0;
    int32_t m_blockHeight = 0;
    std::unique_ptr<HandlePool> m_pool;
    // The raster's coordinate system, read at the first question: GDAL works
    // it out from the file (a GeoTIFF's keys) through PROJ's database, which
    // costs more than opening the file, and readers of heights and colours
    // never ask.
    mutable std::once_flag m_csOnce;
    mutable std::shared_ptr<SRSCoordSys> m_cs;
    // Smallest and largest value of every band, measured once (roughly, as
    // GDAL's approximate statistics do) by the first colour read that needs
    // them: bands wider than a byte are stretched over their range. Any
    // reading thread may measure; the flag makes it one.
    mutable std::once_flag m_rangesOnce;
    mutable std::vector<std::pair<double, double>> m_ranges;
};

} // namespace zyl
