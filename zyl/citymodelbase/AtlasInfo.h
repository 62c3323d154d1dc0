#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "IDataArray.h"
#include "Vec.h"
#include "pvcitymodelbase_export.h"

namespace zyl {

// Where the textures of one texture folder lie in that folder's shared atlas
// images, and the atlas info file ("atlasInfo.xml") that keeps it.
//
// The file is a Boost serialization archive; its kind follows the last three
// characters of the path, letter case ignored: "xml" a wide XML archive,
// "txt" a wide text archive, anything else a binary archive. Content: the
// AtlasInfo (XML root "TileInfoPackage") holding the map object
// "TexName2TextureReplacement": "Size" (unsigned 32-bit), then per entry in
// key order "K" (the texture's file name) and "V" (a TextureReplacement:
// "AtlasFile", "TexCoordScale" and "TexCoordOffset", each of the last two
// with "x" and "y"). Every type is a class of version 0, untracked. An
// atlasFile in the file is a bare file name of an image beside the file.
//
// Static operations keep no shared state and may run on any thread.
struct PVCITYMODELBASE_EXPORT AtlasInfo {
    struct TextureReplacement {
        // Empty: the texture is in no atlas.
        std::wstring atlasFile;
        Vec<2, float> texCoordScale;
        Vec<2, float> texCoordOffset;

        friend bool operator==(const TextureReplacement& a, const TextureReplacement& b)
        {
            return a.atlasFile == b.atlasFile && a.texCoordScale == b.texCoordScale &&
                   a.texCoordOffset == b.texCoordOffset;
        }
        friend bool operator!=(const TextureReplacement& a, const TextureReplacement& b) { return !(a == b); }
    };

    AtlasInfo();
    AtlasInfo(const AtlasInfo& other);
    AtlasInfo& operator=(const AtlasInfo& other);
    ~AtlasInfo();

    // Key: a texture's file name without folder.
    std::map<std::wstring, TextureReplacement> texName2TextureReplacement;

    // Writes a temporary file beside path and renames it over path, so a
    // failed save leaves an older file intact. False when the file was not
    // written (WARN logged, except when an XML or text file cannot be
    // created).
    static bool SaveAtlasInfo(const AtlasInfo& info, const std::wstring& path);
    // Empty when the file cannot be opened (no log) or is not a whole,
    // well-formed atlas info file (WARN "failed to read AtlasInfo file: ").
    static std::shared_ptr<AtlasInfo> LoadAtlasInfo(const std::wstring& path);

    // The atlas builder: loads the DDS, JPEG and PNG files of the folders,
    // sorts those of at most maxTextureSize pixels a side into an opaque
    // and an alpha group, packs each group into atlases written as
    // "__atlasImage__<n>.dds" into atlasFolder (opaque ones first, DXT1 with
    // mips; then alpha ones, BGRA with mips) and saves "atlasInfo.xml"
    // there. Every listed texture gets an entry; those in no atlas an empty
    // one. Empty, and nothing written, when both groups have fewer than
    // minTextureCount textures. Throws wexception when an atlas image
    // cannot be written.
    static std::shared_ptr<AtlasInfo> ProcessTextureFolders(const IDataArray<const std::wstring>& folders,
                                                            const std::wstring& atlasFolder, uint32_t maxTextureSize,
                                                            uint32_t minTextureCount);
};

inline bool operator==(const AtlasInfo& a, const AtlasInfo& b)
{
    return a.texName2TextureReplacement == b.texName2TextureReplacement;
}
inline bool operator!=(const AtlasInfo& a, const AtlasInfo& b)
{
    return !(a == b);
}

} // namespace zyl
