/*
 * Turns the raster files a user picks into import configurations and answers which paths this
 * provider can read. Both connect calls end in ConnectRasterFiles, which opens the files, has them
 * grouped into mosaics and hands the sink a configuration for each group that can be opened as one
 * raster. The first file's extension, the band count and the bit depth decide between terrain
 * surface and terrain texture. What ties the steps together is the index: a group's numbers point
 * into the list of rasters and the list of paths alike.
 */
#include "RasterDataProvider.h"

#include "CoreCityModel.h"
#include "RasterDataImportConfig.h"
#include "UFPWaypoint.h"

#include "CityDatabase.h"
#include "File.h"
#include "GdalSources.h"
#include "IRasterData.h"
#include "Log.h"
#include "ModelFile.h"
#include "MultiSourceRasterData.h"
#include "Progress.h"
#include "SRSCoordSys.h"
#include "StringConvert.h"
#include "TerrainSurface.h"
#include "TerrainTexture.h"
#include "VexaGdal.h"

namespace zyl {
namespace api {

namespace {

const wchar_t* const ImageExtensions[] = {L".doq",  L".ecw", L".img", L".jp2", L".jpg",
                                          L".jpeg", L".png", L".sid", L".tif", L".tiff"};
// Entries must be in lower case with their dot, because TestExtension compares them exactly.
// Import/RasterGridExtensions.h spells out the same list, so a change here has to be made there
// too.
const wchar_t* const GridExtensions[] = {L".adf", L".asc", L".bt",  L".ddf", L".dem", L".dt0",
                                         L".dt1", L".dt2", L".grd", L".hgt", L".xml"};

} // namespace

bool RasterDataProvider::TestExtension::operator()(const wchar_t* const& extension)
{
    // The null test comes first because a std::wstring must not be compared with a null pointer.
    // An empty sought extension matches no entry of the tables.
    if (extension && m_sought == extension)
        m_found = true;
    return !m_found;
}

void RasterDataProvider::GetExtensions(IEnumerate<const wchar_t*>& sink, bool gridOnly)
{
    if (!gridOnly) {
        for (const wchar_t* e : ImageExtensions)
            sink(e);
    }
    for (const wchar_t* e : GridExtensions)
        sink(e);
}

bool RasterDataProvider::IsGridExtension(const wchar_t* extension)
{
    // Only the grid table is walked, so ".asc" is found while ".tif" is not, although the provider
    // lists both.
    TestExtension test(extension);
    GetExtensions(test, true);
    return test.found();
}

bool RasterDataProvider::IsGridFile(const std::wstring& path)
{
    // For a zip the name of the raster inside replaces the path: an archive holding "dem.asc" is
    // judged by ".asc", not by ".zip".
    std::wstring kind = path;
    const std::string narrow = W2A_SLOW(path);
    if (vexa::IsZipFile(narrow))
        kind = A2W_SLOW(vexa::ZipSourceOf(narrow).member);
    return IsGridExtension(File::GetExtensionName(kind, true).c_str());
}

void RasterDataProvider::getExtensions(IEnumerate<const wchar_t*>& extensions) const
{
    GetExtensions(extensions, false);
}

int RasterDataProvider::probe(const wchar_t* path) const
{
    // A null path also leaves with the base class's answer, before the conversion and the reads
    // below would use it.
    const int byName = IDataProvider::probe(path);
    if (byName > CannotRead || !path)
        return byName;
    // The name does not tell: a ".vrt" is a raster or a vector layer, a
    // GeoPackage holds tiles, features or both, and GDAL reads rasters of
    // more formats than the lists name (an ESRI ".bil" grid, netCDF). Only a
    // file or a folder is looked into: reading a FIFO waits for a writer (a
    // drag of one over the window would hang it), reading a device acts on it.
    if (ModelFile::LookFileOrFolder(W2A_SLOW(path)) == ModelFile::Status::NotRegular)
        return CannotRead;
    const vexa::RasterContent content = vexa::ReadRasterContent(path);
    if (!content.raster)
        return CannotRead;
    // A file that holds features too is the vector files' first.
    return content.vector ? PriorityFallback : PriorityPreferred;
}

void RasterDataProvider::fileConnect(CoreCityModel* model, IEnumerate<std::shared_ptr<DataImportConfig>>& configs,
                                     const wchar_t* path)
{
    // A null path becomes an empty string, since a std::wstring cannot be made from null.
    ConnectRasterFiles(model, configs, std::vector<std::wstring>{path ? path : L""});
}

void RasterDataProvider::filesConnect(CoreCityModel* model, IEnumerate<std::shared_ptr<DataImportConfig>>& configs,
                                      const IDataArray<std::wstring const>& paths)
{
    ConnectRasterFiles(model, configs, std::vector<std::wstring>(paths.begin(), paths.end()));
}

void RasterDataProvider::ConnectRasterFiles(CoreCityModel* model,
                                            IEnumerate<std::shared_ptr<DataImportConfig>>& configs,
                                            const std::vector<std::wstring>& paths)
{
    // rasters[i] belongs to paths[i]; the group indices below rely on it.
    std::vector<std::shared_ptr<IRasterData>> rasters;
    {
        Progress loading(L"Loading Rasters...", int64_t(paths.size()), Progress::InterruptCancel, true);
        for (size_t i = 0; i < paths.size(); ++i) {
            loading.updateDescription(paths[i]);
            // Cancelling ends only the opening. The rasters are then a shorter list that still
            // matches the front of paths, and they go on to the grouping.
            if (!loading.updateValue(int64_t(i)))
                break;
            std::shared_ptr<IRasterData> raster = IRasterData::Open(paths[i]);
            if (!raster)
                ZYL_LOG_ERROR(L"Generic error loading file: " << paths[i] << L".");
            else if (!raster->isGeoReferenced())
                ZYL_LOG_ERROR(L"Error loading file: " << paths[i] << L". Raster is not geo-referenced.");
            // A failed open is stored as null instead of being skipped: if the second of three
            // files fails, rasters[2] is still paths[2].
            rasters.push_back(std::move(raster));
        }
    }
    std::vector<std::vector<unsigned>> groups;
    MultiSourceRasterData::CreateGroupsFromRasters(groups, rasters);

    Progress configuring(L"", int64_t(groups.size()), Progress::InterruptCancel, true);
    for (size_t a = 0; a < groups.size(); ++a) {
        if (!configuring.updateValue(int64_t(a)))
            break;
        std::vector<std::shared_ptr<IRasterData>> members;
        std::vector<std::wstring> files;
        for (unsigned index : groups[a]) {
            members.push_back(rasters[index]);
            files.push_back(paths[index]);
        }
        // The naming and the grid test below read files[0], so an empty group must not get past
        // here.
        if (members.empty())
            continue;
        const std::shared_ptr<IRasterData> combined = MultiSourceRasterData::OpenFromRasters(
            IDataArray<const std::shared_ptr<IRasterData>>(members.data(), members.size()));
        if (!combined)
            continue;

        auto config = std::make_shared<RasterDataImportConfig>(model);
        // The files of a mosaic are joined in group order, as in "a.tif;b.tif".
        std::wstring connection;
        for (size_t i = 0; i < files.size(); ++i)
            connection += (i == 0 ? L"" : L";") + files[i];
        config->m_connectionString = connection;
        if (files.size() == 1) {
            config->m_name = File::FileName(files[0]);
        } else {
            // A mosaic is named after the folder of its first file: "/data/tiles/a.tif" gives
            // "/data/tiles/", and without the last separator the name is "tiles". With several
            // groups the group's position is added, as in "tiles (2)", to tell mosaics of one
            // folder apart.
            std::wstring folder = File::PathName(files[0]);
            if (!folder.empty())
                folder.pop_back();
            config->m_name = File::BaseName(folder);
            if (groups.size() > 1)
                config->m_name += L" (" + std::to_wstring(a + 1) + L")";
        }
        // The first file speaks for the whole group. With more than one band the extension alone
        // makes it elevation.
        bool elevation = IsGridFile(files[0]);
        const uint64_t bands = combined->getBandCount();
        switch (bands) {
        case 1:
            config->m_colorMode = RasterDataImportConfig::GrayColorMode;
            // A single band that is not 8 bits deep is taken as heights, so a 16-bit ".tif"
            // becomes a surface and an 8-bit one a texture. An 8-bit ".asc" stays elevation
            // through its extension.
            elevation = elevation || combined->getBandBits(0) != 8;
            break;
        case 2:
            config->m_colorMode = RasterDataImportConfig::GrayAlphaColorMode;
            // Bands count from 0, so this is the second one.
            config->m_alphaBand = 1;
            break;
        case 3: config->m_colorMode = RasterDataImportConfig::RgbColorMode; break;
        case 4:
            // Left undefined: the import passes no bands and pvterrain
            // chooses them by their colour roles.
            break;
        // With five bands or more the first four are used as colour and alpha; the others appear
        // only in the descriptions.
        default:
            config->m_colorMode = RasterDataImportConfig::RgbaColorMode;
            config->m_redBand = 0;
            config->m_greenBand = 1;
            config->m_blueBand = 2;
            config->m_alphaBand = 3;
            break;
        }
        for (uint64_t i = 0; i < bands; ++i)
            config->m_bandDescriptions.push_back(combined->getBandDescription(i));
        config->m_targetClassName = elevation ? TerrainSurface::ClassName() : TerrainTexture::ClassName();
        // Textures are cut to the model's extent, elevation is not.
        config->m_clipToModelExtent = !elevation;
        if (const std::shared_ptr<SRSCoordSys> cs = combined->getCoordinateSystem()) {
            // The model, its database or the database's coordinate system may be missing; modelCS
            // is then null and is passed on as null.
            const std::shared_ptr<Database>& db = model ? model->Db() : nullptr;
            const std::shared_ptr<SRSCoordSys> modelCS = db ? db->GetCoordinateSystem() : nullptr;
            TakeSourceCoordSys(*config, cs.get(), modelCS.get());
        }
        // The configuration is complete before the sink sees it. The sink's answer is not used, so
        // it cannot stop the remaining groups.
        configs(config);
        for (const std::wstring& file : files)
            LogFileConnect(file.c_str(), UFPWaypoint(L""));
    }
}

} // namespace api
} // namespace zyl
