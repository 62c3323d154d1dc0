#pragma once

// Rasters for the raster tests, written with GDAL's GeoTIFF driver into a
// scratch folder.

#include <gdal.h>
#include <cpl_string.h>
#include <ogr_srs_api.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "VexaGdal.h"

namespace rastertest {

struct RasterSpec {
    int width = 4;
    int height = 4;
    int bands = 1;
    GDALDataType type = GDT_Float32;
    // Absent: no geotransform.
    std::vector<double> geoTransform = {1000.0, 2.0, 0.0, 5000.0, 0.0, -2.0};
    // EPSG code; 0: none.
    int epsg = 0;
    // Creation options ("PHOTOMETRIC=RGB", ...).
    std::vector<std::string> options;
    // Per band: whether it has a no-data value, and which.
    bool hasNoData = false;
    double noData = 0.0;
    // What a stored value stands for: value * scale + offset.
    double scale = 1.0;
    double offset = 0.0;
    std::vector<std::string> descriptions;
    // Value of band b at cell (x, y).
    std::function<double(int band, int x, int y)> value = [](int, int x, int y) { return 100.0 * y + x; };
};

inline void WriteRaster(const std::string& path, const RasterSpec& spec)
{
    vexa::RegisterGdalDrivers();
    GDALDriverH driver = GDALGetDriverByName("GTiff");
    char** options = nullptr;
    for (const std::string& o : spec.options)
        options = CSLAddString(options, o.c_str());
    GDALDatasetH ds = GDALCreate(driver, path.c_str(), spec.width, spec.height, spec.bands, spec.type, options);
    CSLDestroy(options);
    if (!ds)
        throw std::runtime_error("cannot create " + path);
    if (!spec.geoTransform.empty()) {
        std::vector<double> gt = spec.geoTransform;
        GDALSetGeoTransform(ds, gt.data());
    }
    if (spec.epsg != 0) {
        OGRSpatialReferenceH srs = OSRNewSpatialReference(nullptr);
        OSRImportFromEPSG(srs, spec.epsg);
        GDALSetSpatialRef(ds, srs);
        OSRDestroySpatialReference(srs);
    }
    std::vector<double> row(size_t(spec.width));
    for (int b = 0; b < spec.bands; ++b) {
        GDALRasterBandH band = GDALGetRasterBand(ds, b + 1);
        if (spec.hasNoData)
            GDALSetRasterNoDataValue(band, spec.noData);
        if (spec.scale != 1.0 || spec.offset != 0.0) {
            GDALSetRasterScale(band, spec.scale);
            GDALSetRasterOffset(band, spec.offset);
        }
        if (size_t(b) < spec.descriptions.size())
            GDALSetDescription(band, spec.descriptions[size_t(b)].c_str());
        for (int y = 0; y < spec.height; ++y) {
            for (int x = 0; x < spec.width; ++x)
                row[size_t(x)] = spec.value(b, x, y);
            if (GDALRasterIO(band, GF_Write, 0, y, spec.width, 1, row.data(), spec.width, 1, GDT_Float64, 0, 0) !=
                CE_None)
                throw std::runtime_error("cannot write " + path);
        }
    }
    GDALClose(ds);
}

} // namespace rastertest
