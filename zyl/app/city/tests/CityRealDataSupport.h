#pragma once

// Small data sets made with GDAL for the tests that check plenvia-city
// against GDAL itself: rasters with a known geotransform, vector layers in a
// given coordinate system, and pictures read back for comparison.

#include <gdal.h>
#include <gdal_priv.h>
#include <gdal_utils.h>
#include <ogr_api.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <QImage>

#include <functional>
#include <string>
#include <vector>

#include "VexaGdal.h"

namespace realdata {

struct Rgb {
    unsigned char r = 0, g = 0, b = 0;
};

// A north-up GeoTIFF of cols x rows cells of size cell metres whose
// top-left corner is (left, top), in the system of the WKT (or EPSG code).
// bands 1: Float32 heights from height(col, row); bands 3: Byte colours from
// colour(col, row).
inline bool WriteGeoTiff(const std::string& path, const std::string& srs, double left, double top, double cell,
                         int cols, int rows, int bands, const std::function<double(int, int)>& height,
                         const std::function<Rgb(int, int)>& colour)
{
    vexa::RegisterGdalDrivers();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GTiff");
    if (!driver)
        return false;
    GDALDataset* ds = driver->Create(path.c_str(), cols, rows, bands, bands == 1 ? GDT_Float32 : GDT_Byte, nullptr);
    if (!ds)
        return false;
    double transform[6] = {left, cell, 0, top, 0, -cell};
    ds->SetGeoTransform(transform);
    OGRSpatialReference sr;
    if (sr.SetFromUserInput(srs.c_str()) == OGRERR_NONE) {
        char* wkt = nullptr;
        sr.exportToWkt(&wkt);
        ds->SetProjection(wkt);
        CPLFree(wkt);
    }
    bool ok = true;
    if (bands == 1) {
        std::vector<float> values(size_t(cols) * rows);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                values[size_t(r) * cols + c] = float(height(c, r));
        ok = ds->GetRasterBand(1)->RasterIO(GF_Write, 0, 0, cols, rows, values.data(), cols, rows, GDT_Float32, 0, 0) ==
             CE_None;
    } else {
        for (int b = 1; b <= 3 && ok; ++b) {
            std::vector<unsigned char> values(size_t(cols) * rows);
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < cols; ++c) {
                    const Rgb v = colour(c, r);
                    values[size_t(r) * cols + c] = b == 1 ? v.r : b == 2 ? v.g : v.b;
                }
            ok = ds->GetRasterBand(b)->RasterIO(GF_Write, 0, 0, cols, rows, values.data(), cols, rows, GDT_Byte, 0,
                                                0) == CE_None;
        }
    }
    GDALClose(ds);
    return ok;
}

// The raster as GDAL draws it: gdal_translate -of PNG through the library.
inline QImage GdalPng(const std::string& raster, const std::string& png)
{
    GDALDatasetH source = GDALOpen(raster.c_str(), GA_ReadOnly);
    if (!source)
        return QImage();
    char* args[] = {const_cast<char*>("-of"), const_cast<char*>("PNG"), nullptr};
    GDALTranslateOptions* options = GDALTranslateOptionsNew(args, nullptr);
    int usageError = 0;
    GDALDatasetH out = GDALTranslate(png.c_str(), source, options, &usageError);
    GDALTranslateOptionsFree(options);
    if (out)
        GDALClose(out);
    GDALClose(source);
    return out ? QImage(QString::fromStdString(png)) : QImage();
}

struct Polygon {
    std::vector<std::pair<double, double>> outer;
    std::vector<std::vector<std::pair<double, double>>> holes;
    double height = 0;
    std::string landuse; // written as the attribute "landuse" when any polygon has one
};

// A layer of polygons (a "height" attribute each) in a new vector file of
// the driver ("GPKG", "ESRI Shapefile"), in the system of the WKT or code.
inline bool WritePolygons(const std::string& path, const std::string& driverName, const std::string& layerName,
                          const std::string& srs, const std::vector<Polygon>& polygons)
{
    vexa::RegisterGdalDrivers();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(driverName.c_str());
    if (!driver)
        return false;
    GDALDataset* ds = driver->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr);
    if (!ds)
        return false;
    OGRSpatialReference sr;
    OGRSpatialReference* srp = nullptr;
    if (!srs.empty() && sr.SetFromUserInput(srs.c_str()) == OGRERR_NONE)
        srp = &sr;
    OGRLayer* layer = ds->CreateLayer(layerName.c_str(), srp, wkbPolygon, nullptr);
    bool ok = layer != nullptr;
    if (ok) {
        OGRFieldDefn height("height", OFTReal);
        ok = layer->CreateField(&height) == OGRERR_NONE;
    }
    bool landuse = false;
    for (const Polygon& p : polygons)
        landuse = landuse || !p.landuse.empty();
    if (ok && landuse) {
        OGRFieldDefn field("landuse", OFTString);
        ok = layer->CreateField(&field) == OGRERR_NONE;
    }
    for (const Polygon& p : polygons) {
        if (!ok)
            break;
        OGRFeature feature(layer->GetLayerDefn());
        feature.SetField("height", p.height);
        if (landuse)
            feature.SetField("landuse", p.landuse.c_str());
        OGRPolygon polygon;
        auto ring = [](const std::vector<std::pair<double, double>>& points) {
            auto* r = new OGRLinearRing();
            for (const auto& [x, y] : points)
                r->addPoint(x, y);
            r->closeRings();
            return r;
        };
        polygon.addRingDirectly(ring(p.outer));
        for (const auto& hole : p.holes)
            polygon.addRingDirectly(ring(hole));
        feature.SetGeometry(&polygon);
        ok = layer->CreateFeature(&feature) == OGRERR_NONE;
    }
    GDALClose(ds);
    return ok;
}

} // namespace realdata
