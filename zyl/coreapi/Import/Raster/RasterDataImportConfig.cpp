/*
 * Holds the settings of one raster import, whose sources are paths joined by ";" in the connection
 * string. The target class name decides between terrain and texture, and with that the bands to
 * read and the folder for the tiles. That folder is claimed through ownWriteFolders and deleted
 * again by removeFeatures, both of which take its path from rasterFolder. The settings are stored
 * by encode and restored by decode, which must agree on the keys and on what an absent key means.
 */
#include "RasterDataImportConfig.h"

#include "RasterDataImporter.h"
#include "RasterDataProvider.h"

#include "CityDatabase.h"
#include "Enumerators.h"
#include "File.h"
#include "Log.h"
#include "PropertyBag.h"
#include "StringUtils.h"
#include "TerrainSurface.h"
#include "TerrainTexture.h"

#include <cmath>
#include <limits>

namespace zyl {
namespace api {

namespace {

std::vector<std::wstring> SplitPaths(const std::wstring& text)
{
    std::vector<std::wstring> paths;
    EnumerateIntoStdWStringPushBackContainer<std::vector<std::wstring>> collect(paths);
    StringUtils::Split(text, L";", collect);
    return paths;
}

} // namespace

// NaN stands for "no such height given", so that any real number, 0 included, can be a no-height
// value.
RasterDataImportConfig::RasterDataImportConfig(const CoreCityModel* model)
    : DataImportConfig(model)
    , m_noHeightValues(std::numeric_limits<float>::quiet_NaN())
{
}

RasterDataImportConfig::RasterType RasterDataImportConfig::getType() const
{
    if (m_targetClassName == TerrainTexture::ClassName())
        return Texture;
    if (m_targetClassName == TerrainSurface::ClassName())
        return Terrain;
    return Neither;
}

// A target class that is neither terrain nor texture gets the same value as a texture.
int RasterDataImportConfig::getGeoLocationCapabilities() const
{
    return getType() == Terrain ? 89 : 9;
}

bool RasterDataImportConfig::sourceAvailable() const
{
    // One existing file is enough: with "a.tif;b.tif" and only b.tif on disk the source counts as
    // available.
    for (const std::wstring& path : SplitPaths(m_connectionString)) {
        if (File::Exists(path))
            return true;
    }
    return false;
}

void RasterDataImportConfig::removeFeatures(BBox<2, double>* affected, uint64_t* removed)
{
    // The tiles go only together with the features that point into them.
    const bool withFeatures = m_id >= 0 && isComplete();
    // The id and completeness are read before this call, so nothing it changes in them can affect
    // whether the folder goes.
    DataImportConfig::removeFeatures(affected, removed);
    if (!withFeatures)
        return;
    const std::wstring folder = rasterFolder(true);
    // The path is empty when there is no database, and the folder may never have been written;
    // both cases leave nothing to delete.
    if (!folder.empty() && File::IsDir(folder))
        File::DeleteFolder(folder, true);
}

void RasterDataImportConfig::getSourceFiles(IEnumerate<const wchar_t*>& sink) const
{
    StringUtils::Split(m_connectionString, L";", sink);
}

void RasterDataImportConfig::setSourceFiles(IEnumeration<const wchar_t*>& files)
{
    std::wstring text;
    const wchar_t* path = nullptr;
    bool first = true;
    while (files.next(path)) {
        // A flag, not a test for empty text, decides on the separator, so a null entry keeps its
        // place: "a.tif", null, "b.tif" give "a.tif;;b.tif".
        if (!first)
            text += L";";
        text += path ? path : L"";
        first = false;
    }
    m_connectionString = text;
}

// The order of the result is the channel order: colour first, alpha last. An empty result means
// that a needed colour band is negative (unset) or the colour mode is not one of the four handled.
void RasterDataImportConfig::getBands(std::vector<uint64_t>& bands) const
{
    bands.clear();
    if (!isTexture()) {
        bands.push_back(static_cast<uint64_t>(m_heightBand));
        return;
    }
    switch (m_colorMode) {
    case GrayColorMode:
    case GrayAlphaColorMode:
        if (m_grayBand < 0)
            return;
        // The gray band is repeated to fill three colour channels: gray band 0 gives {0, 0, 0},
        // and with alpha band 1 in the gray-alpha mode {0, 0, 0, 1}.
        bands.assign(3, static_cast<uint64_t>(m_grayBand));
        break;
    case RgbColorMode:
    case RgbaColorMode:
        if (m_redBand < 0 || m_greenBand < 0 || m_blueBand < 0)
            return;
        bands = {static_cast<uint64_t>(m_redBand), static_cast<uint64_t>(m_greenBand),
                 static_cast<uint64_t>(m_blueBand)};
        break;
    default: return;
    }
    // A missing alpha band is no failure: the RGBA mode with bands 0, 1, 2 and alpha -1 gives {0,
    // 1, 2}.
    if ((m_colorMode == GrayAlphaColorMode || m_colorMode == RgbaColorMode) && m_alphaBand >= 0)
        bands.push_back(static_cast<uint64_t>(m_alphaBand));
}

// The configuration's guid names the last folder, which keeps the tiles of different
// configurations apart. The absolute form needs the database and is empty without one.
std::wstring RasterDataImportConfig::rasterFolder(bool absolute) const
{
    const std::wstring relative =
        std::wstring(L"Rasters/") + (isTexture() ? L"Textures/" : L"Surfaces/") + m_guid + L"/";
    if (!absolute)
        return relative;
    const Database* db = sharedDb().get();
    return db ? db->ResolveInternalResourcePath(relative) : std::wstring();
}

bool RasterDataImportConfig::ownWriteFolders() const
{
    if (!DataImportConfig::ownWriteFolders())
        return false;
    const Database* db = sharedDb().get();
    std::wstring problem;
    // An empty return signals failure, with the cause in problem. Without a database this check is
    // passed over and the base class's answer stands.
    if (db && db->OwnInternalResourceFolder(rasterFolder(false), &problem).empty()) {
        ZYL_LOG_ERROR(L"The import of " << m_name << L" cannot write into the model's folder " << rasterFolder(false)
                                        << L": " << problem << L".");
        return false;
    }
    return true;
}

void RasterDataImportConfig::potentialTargetClassesImpl(IEnumerate<const wchar_t*>& sink) const
{
    // A false answer from the sink ends the listing. Grid files are offered as terrain only.
    if (!sink(TerrainSurface::ClassName()))
        return;
    if (!RasterDataProvider::IsGridFile(m_connectionString))
        sink(TerrainTexture::ClassName());
}

std::shared_ptr<DataImporter> RasterDataImportConfig::createImporter() const
{
    return std::make_shared<RasterDataImporter>(this);
}

void RasterDataImportConfig::encode(PropertyBag& bag) const
{
    bag.SetValue(L"clipToModelExtent", m_clipToModelExtent);
    bag.SetValue(L"heightBand", m_heightBand);
    bag.SetValue(L"imageClassification", m_imageClassification);
    bag.SetValue(L"colorMode", m_colorMode);
    bag.SetValue(L"colorMask", m_colorMask);
    bag.SetValue(L"redBand", m_redBand);
    bag.SetValue(L"greenBand", m_greenBand);
    bag.SetValue(L"blueBand", m_blueBand);
    bag.SetValue(L"grayBand", m_grayBand);
    bag.SetValue(L"alphaBand", m_alphaBand);
    bag.SetValue(L"bandDescriptions",
                 IDataArray<std::wstring const>(m_bandDescriptions.data(), m_bandDescriptions.size()));
    // NaN is stored by leaving the key out, which decode turns back into NaN; a value such as
    // -9999 is written as it is.
    if (!std::isnan(m_noHeightValues))
        bag.SetValue(L"noHeightValues", m_noHeightValues);
}

// Reading stops at the first key that fails, but members read before it keep their new values, so
// after a false return the object holds a mix of old and new settings.
bool RasterDataImportConfig::decode(const PropertyBag& bag)
{
    bool ok = true;
    // An absent key means true and is no error; a key that is there but cannot be read fails the
    // decode.
    if (!bag.Contains(L"clipToModelExtent"))
        m_clipToModelExtent = true;
    else if (!bag.GetValue(L"clipToModelExtent", m_clipToModelExtent))
        ok = false;
    int* const ints[] = {&m_heightBand, &m_imageClassification, &m_colorMode};
    const wchar_t* const intKeys[] = {L"heightBand", L"imageClassification", L"colorMode"};
    for (int i = 0; ok && i < 3; ++i)
        ok = bag.GetValue(intKeys[i], *ints[i]);
    if (ok)
        ok = bag.GetValue(L"colorMask", m_colorMask);
    int* const bands[] = {&m_redBand, &m_greenBand, &m_blueBand, &m_grayBand, &m_alphaBand};
    const wchar_t* const bandKeys[] = {L"redBand", L"greenBand", L"blueBand", L"grayBand", L"alphaBand"};
    for (int i = 0; ok && i < 5; ++i)
        ok = bag.GetValue(bandKeys[i], *bands[i]);
    // Cleared even after a failure, and needed before a good read too, since the collector
    // appends.
    m_bandDescriptions.clear();
    if (ok) {
        EnumerateIntoStdWStringPushBackContainer<std::vector<std::wstring>> collect(m_bandDescriptions);
        ok = bag.GetValue(L"bandDescriptions", collect);
        // An empty list is stored as the empty text (one empty element).
        if (m_bandDescriptions.size() == 1 && m_bandDescriptions[0].empty())
            m_bandDescriptions.clear();
    }
    // Absence is tested first, apart from ok, so a no-height value from earlier use never outlives
    // a bag without one.
    if (!bag.Contains(L"noHeightValues"))
        m_noHeightValues = std::numeric_limits<float>::quiet_NaN();
    else if (ok)
        ok = bag.GetValue(L"noHeightValues", m_noHeightValues);
    return ok;
}

} // namespace api
} // namespace zyl
