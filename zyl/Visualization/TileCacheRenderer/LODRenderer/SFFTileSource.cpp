/*
 * Serves tiles, models and textures from a tile cache on disk and writes tiles back to it. A
 * tile's coordinates and a name prefix give its file, whose state decides between no tile, a known
 * empty tile and one that SFF2TileData reads. File references inside loaded records are resolved
 * against an ordered list of folders, and saving makes them relative again against the same list,
 * so both sides must be changed together.
 */
#include "SFFTileSource.h"

#include <exception>

#include "BuiltInResources.h"
#include "BuiltInStyles.h"
#include "DDSFileUtil.h"
#include "File.h"
#include "Log.h"
#include "ReversePathResolver.h"
#include "SFF2TileData.h"
#include "SharedModelData.h"
#include "TileData.h"
#include "TileData2SFF.h"
#include "TileDataPathUtil.h"
#include "TileSetInfo.h"

namespace zyl {

// The tile set must not be null: the body already reads its cache folder through tileCacheRoot().
SFFTileSource::SFFTileSource(const std::shared_ptr<const TileSetInfo>& tileSet, const std::wstring& cityFilePath,
                             const std::wstring& resourcePath, const std::vector<TileCoords>& rootTiles,
                             const std::shared_ptr<const EffectManager>& effects, bool bgraTextures)
    : m_cityFilePath(cityFilePath)
    , m_resourcePath(resourcePath)
    , m_rootTiles(rootTiles)
    , m_bgraTextures(bgraTextures)
    , m_effects(effects)
    , m_tileSet(tileSet)
{
    // Looked up from the last pushed: the tile's own folder (pushed per
    // read), the cache root, the city's files, the assets, the resources.
    m_resolver.push(m_resourcePath);
    m_resolver.push(assetsFolder());
    m_resolver.push(m_cityFilePath);
    m_resolver.push(tileCacheRoot());
    // Used by loadTexture only; tile and model references go through m_resolver.
    m_cacheFolders = TileCacheFileUtil::DefaultRendererCachePaths(assetsFolder(), m_cityFilePath);
}

const std::wstring& SFFTileSource::tileCacheRoot() const
{
    return m_tileSet->m_cacheFolder;
}

const std::wstring& SFFTileSource::namePrefix() const
{
    return m_tileSet->m_namePrefix;
}

std::wstring SFFTileSource::assetsFolder() const
{
    return File::ConcatPaths(m_resourcePath, L"assets");
}

// Returns an empty string when no file name can be formed for the tile. Callers test for that
// before they touch the disk.
std::wstring SFFTileSource::tileFile(const TileCoords& tile, const std::wstring& prefix) const
{
    std::wstring file;
    if (!TileCacheFileUtil::GetTileFile(file, tileCacheRoot(), prefix, tile))
        file.clear();
    return file;
}

void SFFTileSource::getRootTiles(std::vector<TileCoords>& out) const
{
    out = m_rootTiles;
}

double SFFTileSource::getRootTileSize() const
{
    return m_tileSet->m_tile0Size;
}

std::shared_ptr<TileData> SFFTileSource::loadTileData(const TileCoords& tile, bool disableWarnings) const
{
    return loadTileData(tile, disableWarnings, namePrefix());
}

// Has three outcomes: null when there is no usable file, a record with isEmpty set for a tile
// known to have no content, and the loaded data with its paths resolved.
std::shared_ptr<TileData> SFFTileSource::loadTileData(const TileCoords& tile, bool disableWarnings,
                                                      const std::wstring& prefix) const
{
    const std::wstring file = tileFile(tile, prefix);
    if (file.empty())
        return {};
    switch (TileCacheFileUtil::GetSffFileState(file.c_str())) {
    case TileCacheFileUtil::SffMissing: return {};
    // Kept apart from a missing file: the caller gets a real record and can tell that the tile
    // exists but holds nothing.
    case TileCacheFileUtil::SffNull: {
        auto empty = std::make_shared<TileData>();
        empty->isEmpty = true;
        return empty;
    }
    case TileCacheFileUtil::SffHasContent: break;
    }

    SFF2TileData::Failure failure;
    std::shared_ptr<TileData> data = SFF2TileData::LoadTileData(file, m_bgraTextures, disableWarnings, &failure);
    if (data) {
        // The tile's folder is pushed on a copy, so the shared resolver keeps its four folders and
        // this const method changes no member. Pushed last, the folder is searched first.
        PathResolver resolver(m_resolver);
        resolver.push(File::PathName(file));
        TileDataPathUtil::ResolveTilePaths(*data, resolver);
        return data;
    }
    // Only a file whose content is unusable goes: one that vanished, could
    // not be opened or met a shortage of memory is left for the next try.
    if (failure.damaged) {
        ZYL_LOG_ERROR(L"Damaged tile file removed, to be generated again: " << file << L" (" << failure.reason << L")");
        File::Remove(file);
    }
    return {};
}

std::shared_ptr<const IImage> SFFTileSource::loadTexture(const std::wstring& path)
{
    return TileData::LoadTexture(path, m_bgraTextures, &m_cacheFolders);
}

std::shared_ptr<SharedModelData> SFFTileSource::loadModel(const std::wstring& path)
{
    // Built-in models are created in memory, so their names must be caught before anything is read
    // from disk.
    if (BuiltInStyles::IsModel(path))
        return BuiltInResources::CreateBuiltInModel(path, m_effects);
    std::shared_ptr<SharedModelData> model = SFF2TileData::LoadSharedModel(path, m_bgraTextures, false);
    if (model) {
        // The model's own folder is searched first for its references, and only for this model.
        // Push and pop must stay paired, or later loads would search this folder too. As
        // m_resolver itself changes here, calls on one object must not overlap with each other or
        // with loadTileData.
        m_resolver.push(File::PathName(path));
        TileDataPathUtil::ResolveModelPaths(*model, m_resolver);
        m_resolver.pop();
    }
    return model;
}

bool SFFTileSource::isWritable() const
{
    return true;
}

void SFFTileSource::saveTileTexture(const TileCoords& tile, const std::wstring& fileName,
                                    const std::shared_ptr<const IImage>& image)
{
    const std::wstring file = TileCacheFileUtil::GetTileFolder(tileCacheRoot(), tile) + L"/" + fileName;
    if (!image)
        ZYL_LOG_WARN(L"image is null. No texture file created for: " << file);
    std::wstring reason;
    // The folder has to exist before the texture is written; when it cannot be made, the reason is
    // logged and nothing is saved.
    if (!TileCacheFileUtil::MakeTileFolder(tileCacheRoot(), tile, &reason)) {
        ZYL_LOG_WARN(L"The texture " << file << L" cannot be written: " << reason);
        return;
    }
    DDSFileUtil::SaveTexture(image, file);
}

void SFFTileSource::saveTileData(const TileCoords& tile, const std::shared_ptr<TileData>& data)
{
    const std::wstring file = tileFile(tile, namePrefix());
    if (file.empty())
        return;
    if (!data) {
        ZYL_LOG_WARN(L"Unexpected null pointer. TileData file could not be saved: " << file);
        return;
    }
    std::wstring reason;
    if (!TileCacheFileUtil::MakeTileFolder(tileCacheRoot(), tile, &reason)) {
        ZYL_LOG_WARN(L"The tile " << file << L" cannot be written: " << reason);
        return;
    }
    // The same folders in the same order as the constructor pushes them, with the tile's own
    // folder last. ReversePathResolver tries the last one first, so a texture beside the tile is
    // written as its bare file name, not as a longer path from the cache root.
    ReversePathResolver visitor(
        {m_resourcePath, assetsFolder(), m_cityFilePath, tileCacheRoot(), File::PathName(file)});
    TileData2SFF::SaveTile(*data, file, &visitor);
}

// The prefix comes from the caller, so files stored under another prefix than the tile set's own
// can be removed. A tile without a file name is skipped.
void SFFTileSource::deleteTileData(const TileCoords& tile, const std::wstring& prefix)
{
    const std::wstring file = tileFile(tile, prefix);
    if (!file.empty() && TileCacheFileUtil::MakeTileFolder(tileCacheRoot(), tile))
        File::Remove(file);
}

} // namespace zyl
