#include "TileGenerator.h"

#include <cwctype>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>
#include <vector>

#include "AtlasReplacer.h"
#include "GenerationContext.h"
#include "Log.h"
#include "PathResolver.h"
#include "SffModelProcessor.h"
#include "SmartCityGenerator.h"
#include "StringConvert.h"
#include "TextureCache.h"
#include "TileCacheFileUtil.h"
#include "sff/sff_output_stream.h"
#include "wexception.h"

namespace zyl {

namespace {

// Textures loaded by the city generator, shared by every generation thread.
constexpr uint64_t TextureCacheBytes = 209715200;
// The scale handed to the city generator for one tile.
constexpr double TileSizeHint = 125.0;

std::wstring WithReason(const std::wstring& what, const std::string& reason)
{
    return reason.empty() ? what : what + L" (" + A2W_SLOW(reason) + L")";
}

// A file name prefix must name a file inside the row folder.
bool PrefixIsBare(const std::wstring& prefix)
{
    return prefix.find_first_of(L"/\\") == std::wstring::npos && prefix.find(L"..") == std::wstring::npos;
}

} // namespace

TileGenerator::TileGenerator(const std::shared_ptr<GenerationContext>& context) : m_context(context)
{
    const std::wstring assets = (context ? context->ResourcePath() : std::wstring()) + L"/assets";
    const std::wstring cityPath = context ? context->CityDataPath() : std::wstring();
    PathResolver withCity;
    withCity.push(assets);
    withCity.push(cityPath);
    m_atlasReplacer = std::make_shared<AtlasReplacer>(withCity, cityPath);
    PathResolver assetsOnly;
    assetsOnly.push(assets);
    m_textureCache = std::make_shared<TextureCache>(assetsOnly, TextureCacheBytes);
}

TileGenerator::TileGenerator(const TileGenerator& other)
    : m_context(other.m_context)
    , m_atlasReplacer(other.m_atlasReplacer)
    , m_textureCache(other.m_textureCache)
    , m_cancelFlag(other.m_cancelFlag.load())
{
}

TileGenerator& TileGenerator::operator=(const TileGenerator& other)
{
    m_context = other.m_context;
    m_atlasReplacer = other.m_atlasReplacer;
    m_textureCache = other.m_textureCache;
    m_cancelFlag.store(other.m_cancelFlag.load());
    return *this;
}

TileGenerator::~TileGenerator() = default;

void TileGenerator::reportWriteFailure(const std::wstring& what, bool log) const
{
    {
        std::lock_guard<std::mutex> guard(m_failureLock);
        if (m_writeFailed.load())
            return;
        m_writeFailure = what;
        m_writeFailed.store(true);
    }
    if (log)
        ZYL_LOG_ERROR(L"The generation stops: " << what << L".");
}

std::wstring TileGenerator::writeFailure() const
{
    std::lock_guard<std::mutex> guard(m_failureLock);
    return m_writeFailure;
}

void TileGenerator::reportTileFailure(const std::wstring& why) const
{
    std::lock_guard<std::mutex> guard(m_failureLock);
    if (m_tileFailures.count++ == 0)
        m_tileFailures.first = why;
}

std::wstring TileGenerator::TileFailures::text() const
{
    if (count == 0)
        return std::wstring();
    std::wstring why = first;
    while (!why.empty() && (why.back() == L'.' || std::iswspace(why.back())))
        why.pop_back();
    return std::to_wstring(count) +
           (count == 1 ? L" tile could not be made and is left empty"
                       : L" tiles could not be made and are left empty") +
           L" (the first: " + why + L")";
}

TileGenerator::TileFailures TileGenerator::tileFailures() const
{
    std::lock_guard<std::mutex> guard(m_failureLock);
    return m_tileFailures;
}

std::wstring TileGenerator::CreateBaseFilename(const TileSetInfo* tileSet, const TileCoords& tile,
                                               const wchar_t* namePrefix) const
{
    const std::wstring prefix = namePrefix ? namePrefix : tileSet->m_namePrefix;
    if (!PrefixIsBare(prefix))
        throw wexception(L"Invalid tile file name prefix: " + prefix);
    // The name the tile source reads the tile by; it refuses paths too long
    // for the tile cache, and so does the generator.
    std::wstring tileFile;
    if (!TileCacheFileUtil::GetTileFile(tileFile, tileSet->m_cacheFolder, prefix, tile))
        throw wexception(L"Invalid tile file path in " + tileSet->m_cacheFolder);
    // The level and row folders, the cache's own; the cache folder must
    // exist. A folder that cannot be had is a write failure of the cache.
    std::wstring reason;
    if (!TileCacheFileUtil::MakeTileFolder(tileSet->m_cacheFolder, tile, &reason))
        throw sff_write_error(W2A_SLOW(L"Failed to create destination directory: " +
                                       TileCacheFileUtil::GetTileFolder(tileSet->m_cacheFolder, tile))
                                  .c_str(),
                              W2A_SLOW(reason));
    return tileFile.substr(0, tileFile.size() - 4);
}

bool TileGenerator::GenerateOneTile(const TileSetInfo* tileSet, const TileCoords& tile, BBox<3, double>& box,
                                    TileSetInfo::GeneratorLOD lod, const wchar_t* dateText, const wchar_t* namePrefix,
                                    const std::shared_ptr<vexa::bvh>& groundBVH,
                                    const std::shared_ptr<vexa::bvh_primitive_intersector>& groundIntersector) const
{
    if (!tileSet || !m_context) {
        ZYL_LOG_ERROR(L"Tile generation without a tile set or generation context.");
        return false;
    }
    std::wstring baseName;
    try {
        const BBox<2, double> region = tileSet->getTileRegion(tile);
        BBox<2, double> clip;
        clip.min = Vec<2, double>(std::max(region.min.x, tileSet->m_region.min.x),
                                  std::max(region.min.y, tileSet->m_region.min.y));
        clip.max = Vec<2, double>(std::min(region.max.x, tileSet->m_region.max.x),
                                  std::min(region.max.y, tileSet->m_region.max.y));

        baseName = CreateBaseFilename(tileSet, tile, namePrefix);
        // A tile that meets the tile set's region only along an edge, or
        // not at all, has nothing to generate; its empty tile tells the
        // updater that it is done.
        if (!(clip.max.x - clip.min.x > 0) || !(clip.max.y - clip.min.y > 0)) {
            std::wstring reason;
            if (!TileCacheFileUtil::CreateEmptySff((baseName + L".sff").c_str(), &reason)) {
                reportWriteFailure(L"the empty tile " + baseName + L".sff cannot be written" +
                                   (reason.empty() ? L"" : L" (" + reason + L")"));
                return false;
            }
            return true;
        }

        // Objects belong to the tile whose region holds them in [min, max);
        // on the tile set's far edges no tile follows, so the last one
        // reaches just past the edge and what lies on it is not lost.
        const double beyond = std::numeric_limits<double>::infinity();
        if (clip.max.x == tileSet->m_region.max.x)
            clip.max.x = std::nextafter(clip.max.x, beyond);
        if (clip.max.y == tileSet->m_region.max.y)
            clip.max.y = std::nextafter(clip.max.y, beyond);

        std::wstring levelRowColumn;
        TileCacheFileUtil::GetLevelRowColumnName(levelRowColumn, tile, L'_');
        const std::wstring suffix = L"_" + levelRowColumn;

        SmartCity::SmartCityGenerator::Settings settings;
        settings.featureDb = m_context->FeatureDb();
        settings.setResourcePath(m_context->ResourcePath());
        settings.setCityPath(m_context->CityDataPath());
        settings.setSrs(m_context->DatabaseSRS(), tileSet->m_coordSys);
        settings.lod = int(lod);
        settings.sizeHint = TileSizeHint;
        settings.textureCache = m_textureCache;
        settings.groundBVH = groundBVH;
        settings.groundIntersector = groundIntersector;
        settings.atlasReplacer = m_atlasReplacer;
        settings.origin = tileSet->m_origin;
        settings.cancelFlag = &m_cancelFlag;

        SffModelProcessor processor(baseName.c_str(), suffix.c_str(), tileSet->m_origin, clip);
        SmartCity::SmartCityGenerator::generate(processor, settings, clip, dateText ? dateText : L"",
                                                tileSet->m_classIDs);
        // A cancelled run may stop before its model ends; the task deals
        // with the tile then.
        if (!processor.isComplete() && !getCancelFlag())
            throw std::runtime_error("The city generator did not complete the tile's model.");
        box = processor.getBBox();
        return true;
    } catch (const sff_write_error& e) {
        // The disk, not the tile: nothing more can be written.
        reportWriteFailure(baseName.empty()
                               ? WithReason(A2W_SLOW(e.what()), e.reason())
                               : WithReason(L"the tile " + baseName + L".sff cannot be written", e.reason()));
        return false;
    } catch (const std::exception& e) {
        ZYL_LOG_ERROR(L"exception during generation of SmartCity tile: " << ExceptionMessage(e));
        reportTileFailure(ExceptionMessage(e));
    }
    // A failed tile is not tried again and again: it gets an empty tile.
    std::wstring reason;
    if (!baseName.empty() && !TileCacheFileUtil::CreateEmptySff((baseName + L".sff").c_str(), &reason))
        reportWriteFailure(L"the empty tile " + baseName + L".sff cannot be written" +
                           (reason.empty() ? L"" : L" (" + reason + L")"));
    return false;
}

} // namespace zyl
