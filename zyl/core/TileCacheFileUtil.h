#pragma once

#include <string>
#include <utility>
#include <vector>

#include "TileCoords.h"
#include "pvcore_export.h"

namespace zyl {

// Layout of the tile cache and the resource files beside it:
//   <cache folder>/<level>/<row>/<prefix>_<level>_<row>_<column>.sff
//   SharedResources/Facades/<folder>/atlasInfo.xml, __atlasImage__<i>.dds,
//   SharedResources/Colors/, terrain_impostor_texture_<l>_<r>_<c>.dds,
//   <city>/RendererCache/{app,city}/... for converted texture copies.
// A zero-length tile file is a null tile; a file holding only an empty model
// group is an empty tile. Stateless and safe on any thread; exclusion
// between writers and readers of one tile is the callers' (tile locks).
class PVCORE_EXPORT TileCacheFileUtil {
public:
    enum SffFileState { SffMissing = 0, SffNull = 2, SffHasContent = 3 };

    // Maps files under source folders to mirrored files under cache folders;
    // the first registered pair that holds a file wins.
    // The cache folders lie below an own root (the model's files folder):
    // makeFolderOf makes a cache file's folder the root's own before it is
    // read or written (ModelFile::OwnFolder), false when it cannot be had.
    class PVCORE_EXPORT CacheFolderUtil {
    public:
        void registerPaths(const std::wstring& sourceFolder, const std::wstring& cacheFolder);
        bool getCacheFile(std::wstring& out, const std::wstring& file) const;
        void setOwnRoot(const std::wstring& root) { m_ownRoot = root; }
        bool makeFolderOf(const std::wstring& cacheFile) const;

    private:
        std::vector<std::pair<std::wstring, std::wstring>> m_pairs;
        std::wstring m_ownRoot;
    };

    static std::wstring GetLevelName(const TileCoords& key, wchar_t separator);
    static void GetLevelRowName(std::wstring& out, const TileCoords& key, wchar_t separator);
    static void GetLevelRowColumnName(std::wstring& out, const TileCoords& key, wchar_t separator);

    static std::wstring GetTileFolder(const std::wstring& base, const TileCoords& key);
    // The folder relative (parts below the cache folder base, "/" between
    // them: a tile's level and row, a folder of tiles made ahead, of
    // atlases, of converted textures) for writing, as base's own: a link on
    // its way that leads out of base, or anything but a folder, is set aside
    // first (ModelFile::OwnFolder), so that nothing is written through a link
    // out of the cache; with make the missing parts are made. False, with
    // the reason in error, when it cannot be had.
    static bool OwnCacheFolder(const std::wstring& base, const std::wstring& relative, bool make,
                               std::wstring* error = nullptr);
    // OwnCacheFolder (made) for the level and row folder of a tile.
    static bool MakeTileFolder(const std::wstring& base, const TileCoords& key, std::wstring* error = nullptr);
    // False (out emptied, ERROR logged) when the name prefix holds "/", "\"
    // or ".." or when the path would exceed 259 characters: a path cut short
    // or leading elsewhere would name another tile's file.
    static bool GetTileFile(std::wstring& out, const std::wstring& base, const std::wstring& namePrefix,
                            const TileCoords& key);
    // Whether GetTileFile would give the path, without logging.
    static bool TileFileFits(const std::wstring& base, const std::wstring& namePrefix, const TileCoords& key);

    static std::wstring GetAtlasInfoFileName();
    static std::wstring GetCitySharedResourceFolder();
    static std::wstring GetAtlasFolderName();
    static std::wstring GetColorTexFolderName();
    static void GetAtlasInfoFile(std::wstring& out, const std::wstring& folder, const std::wstring& root);
    static std::wstring GetSharedAtlasFileName(uint32_t index);
    static std::wstring GetTerrainLODImpostorTextureFile(const TileCoords& key);

    // Missing (or not a regular file), null (length 0) or with content.
    static SffFileState GetSffFileState(const wchar_t* path);
    // The 9-byte empty tile, written to a temporary file beside the target
    // and renamed into place; false on failure, the target untouched, and
    // the system's reason in error when given.
    static bool CreateEmptySff(const wchar_t* path, std::wstring* error = nullptr);
    // A zero-length file; false with an ERROR line on failure, and the
    // system's reason in error when given.
    static bool CreateNullSff(const wchar_t* path, std::wstring* error = nullptr);

    static bool CacheFileUsable(const std::wstring& sourceFile, const std::wstring& cachedFile);
    static CacheFolderUtil DefaultRendererCachePaths(const std::wstring& applicationFolder,
                                                     const std::wstring& cityFolder);
};

} // namespace zyl
