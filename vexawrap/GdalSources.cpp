/*
 * Asks GDAL what geographic files hold: which extensions its vector drivers read, which coordinate
 * system a source uses, and whether a file has raster bands, vector layers or both. Drivers are
 * registered before any of these questions is put to GDAL. Datasets are opened read-only and
 * closed before the functions return, so results are plain copies.
 */
#include "GdalSources.h"

#include "OgrErrorScope.h"
#include "TextConvert.h"
#include "VexaGdal.h"

#include <cpl_conv.h>
#include <cpl_error.h>
#include <gdal.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <sstream>

namespace vexa {

namespace {

// A capability the driver does not list comes back as null and counts as absent.
bool Has(GDALDriverH driver, const char* capability)
{
    const char* value = GDALGetMetadataItem(driver, capability, nullptr);
    return value && EQUAL(value, "YES");
}

std::vector<std::wstring> ReadVectorFileExtensions()
{
    RegisterGdalDrivers();
    // The set drops extensions that several drivers share and returns them sorted.
    std::set<std::wstring> found;
    for (int i = 0; i < GDALGetDriverCount(); ++i) {
        GDALDriverH driver = GDALGetDriver(i);
        if (!Has(driver, GDAL_DCAP_VECTOR) || !Has(driver, GDAL_DCAP_OPEN) || !Has(driver, GDAL_DCAP_VIRTUALIO))
            continue;
        // A raster format that also holds vector layers is read as a raster
        // elsewhere; the GeoPackage is the vector format that also holds
        // rasters.
        if (Has(driver, GDAL_DCAP_RASTER) && std::strcmp(GDALGetDriverShortName(driver), "GPKG") != 0)
            continue;
        const char* list = GDALGetMetadataItem(driver, GDAL_DMD_EXTENSIONS, nullptr);
        std::istringstream words(list ? list : "");
        for (std::string word; words >> word;) {
            // Compound extensions such as shp.zip are left out.
            if (word.find('.') != std::string::npos)
                continue;
            // Lowers ASCII letters only, whatever the locale, so SHP ends up as .shp and other
            // UTF-8 bytes stay intact.
            std::transform(word.begin(), word.end(), word.begin(),
                           [](unsigned char c) { return char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
            found.insert(L"." + Utf8ToWideString(word.c_str()));
        }
    }
    return std::vector<std::wstring>(found.begin(), found.end());
}

std::wstring Text(const char* text)
{
    return text ? Utf8ToWideString(text) : std::wstring();
}

} // namespace

const std::vector<std::wstring>& OgrVectorFileExtensions()
{
    // Built on the first call and kept; drivers registered later do not show up.
    static const std::vector<std::wstring> extensions = ReadVectorFileExtensions();
    return extensions;
}

// The name alone is not enough: a system that carries an authority is kept.
bool IsUndefinedSystem(const char* name, const char* authority)
{
    return !authority && name && std::strcmp(name, "Undefined geographic SRS") == 0;
}

// A source that cannot be opened leaves opened false; one that opens without a usable system has
// opened true and empty texts.
SourceSpatialRef ReadSourceSpatialRef(const std::wstring& path, const std::wstring& layer)
{
    RegisterGdalDrivers();
    SourceSpatialRef found;
    OgrErrorScope quiet;
    std::string name = WideToUtf8String(path.c_str());
    if (IsZipFile(name))
        name = ZipSourceOf(name).path;
    GDALDatasetH ds =
        GDALOpenEx(name.c_str(), GDAL_OF_RASTER | GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr);
    if (!ds)
        return found;
    found.opened = true;
    OGRSpatialReferenceH srs = nullptr;
    // Raster bands take precedence, and the layer name is then ignored.
    if (GDALGetRasterCount(ds) > 0) {
        srs = GDALGetSpatialRef(ds);
    } else {
        const std::string wanted = WideToUtf8String(layer.c_str());
        OGRLayerH lyr = wanted.empty() ? nullptr : GDALDatasetGetLayerByName(ds, wanted.c_str());
        // A sole layer is used even when its name does not match. With several layers and no
        // match, no system is reported.
        if (!lyr && GDALDatasetGetLayerCount(ds) == 1)
            lyr = GDALDatasetGetLayer(ds, 0);
        srs = lyr ? OGR_L_GetSpatialRef(lyr) : nullptr;
    }
    // The handle belongs to the dataset, so its texts must be copied before GDALClose.
    if (srs && !IsUndefinedSystem(OSRGetName(srs), OSRGetAuthorityName(srs, nullptr))) {
        char* wkt = nullptr;
        if (OSRExportToWkt(srs, &wkt) == OGRERR_NONE && wkt)
            found.wkt = Text(wkt);
        CPLFree(wkt);
        found.name = Text(OSRGetName(srs));
    }
    GDALClose(ds);
    return found;
}

RasterContent ReadRasterContent(const std::wstring& path)
{
    RegisterGdalDrivers();
    RasterContent content;
    const std::string name = WideToUtf8String(path.c_str());
    // Paired with the pop at the end; a return in between would leave errors silenced for later
    // GDAL calls.
    CPLPushErrorHandler(CPLQuietErrorHandler);
    // Identifying reads the file's first bytes only: a large vector file
    // (a GeoJSON) is not parsed to learn that it is no raster.
    GDALDriverH driver = GDALIdentifyDriverEx(name.c_str(), GDAL_OF_RASTER, nullptr, nullptr);
    GDALDatasetH ds =
        driver ? GDALOpenEx(name.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY, nullptr, nullptr, nullptr) : nullptr;
    if (ds) {
        content.raster = GDALGetRasterCount(ds) > 0;
        GDALClose(ds);
    }
    // Layers are sought only in files that have raster bands, so a pure vector file leaves both
    // flags unset by this function. A true raster flag also implies that driver is not null.
    if (content.raster && Has(driver, GDAL_DCAP_VECTOR)) {
        if (GDALDatasetH vectors =
                GDALOpenEx(name.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr)) {
            content.vector = GDALDatasetGetLayerCount(vectors) > 0;
            GDALClose(vectors);
        }
    }
    CPLPopErrorHandler();
    return content;
}

} // namespace vexa
