/*
 * Copies tile records and fills them with the textures and shared models they name.
 * ResolveResources drives the work: it makes the tile's paths absolute first, because the stores
 * are keyed by full path, then gives the mesh materials their images and the placements their
 * models. Both are looked up in a store first and loaded from file or built in when it has none;
 * the stores are only read here, never added to. LoadTexture can also keep a converted copy on
 * disk.
 */
#include "TileData.h"

#include <exception>

#include "BuiltInResources.h"
#include "BuiltInStyles.h"
#include "DDSFileUtil.h"
#include "EffectDefinition.h"
#include "File.h"
#include "GrafoImageUtil.h"
#include "ImageUtil.h"
#include "PathResolver.h"
#include "SFF2TileData.h"
#include "TileDataPathUtil.h"
#include "TileIDData.h"
#include "TileWorkloadTracker.h"

namespace zyl {

namespace {

// The two formats differ only in the order of red and blue, so LoadTexture can turn one into the
// other by a swap.
bool IsUncompressed32(IImage::Format format)
{
    return format == IImage::RGBA || format == IImage::BGRA;
}

bool Opaque(const IImage& image)
{
    return ImageUtil::ComputeAlphaHint(image) == ImageUtil::AlphaOpaque;
}

} // namespace

TileData::TileData() = default;

// Written out because std::atomic cannot be copied: a member added to the record must be added
// here and in the assignment too. The copy shares the workload, the identity table and the placed
// models with its source, as these are shared pointers.
TileData::TileData(const TileData& other)
    : meshes(other.meshes)
    , instancedModels(other.instancedModels)
    , workload(other.workload)
    , idData(other.idData)
    , isEmpty(other.isEmpty)
    , m_updateState(other.m_updateState.load())
{
}

TileData& TileData::operator=(const TileData& other)
{
    if (this == &other)
        return *this;
    meshes = other.meshes;
    instancedModels = other.instancedModels;
    workload = other.workload;
    idData = other.idData;
    isEmpty = other.isEmpty;
    m_updateState.store(other.m_updateState.load());
    return *this;
}

TileData::~TileData() = default;

std::shared_ptr<const IImage> TileData::LoadTexture(const std::wstring& path, bool bgraTextures,
                                                    const TileCacheFileUtil::CacheFolderUtil* cacheFolders)
{
    if (BuiltInStyles::IsEffect(path))
        return {};

    std::wstring cacheFile;
    // Governs reading as well as writing: while it is false, the source is loaded and converted on
    // every call.
    bool writeCache = false;
    // The converted copy lives in the model's own cache folder (a link out
    // of the model on its way is set aside first), or nowhere.
    if (cacheFolders && cacheFolders->getCacheFile(cacheFile, path)) {
        cacheFile = File::ReplaceExtensionName(cacheFile, L".dds");
        writeCache = cacheFolders->makeFolderOf(cacheFile);
    }

    if (writeCache && TileCacheFileUtil::CacheFileUsable(path, cacheFile)) {
        IImageConstPtr cached;
        try {
            cached = DDSFileUtil::LoadTexture(cacheFile);
        } catch (const std::exception&) {
            // A damaged cache file is as good as none: the source is read
            // and the copy written again.
            cached.reset();
        }
        if (cached) {
            // An uncompressed copy has the byte order of the call that wrote it, which may be the
            // other one; DXT1 copies need no swap.
            const IImage::Format wanted = bgraTextures ? IImage::BGRA : IImage::RGBA;
            if (IsUncompressed32(cached->format()) && cached->format() != wanted)
                cached = ImageUtil::SwizzleRBChannels(cached);
            return cached;
        }
    }

    IImageConstPtr image = GrafoImageUtil::LoadImageW(path, bgraTextures ? GrafoImageUtil::DX9 : GrafoImageUtil::DX10);
    // Images that bring their own mip levels or are compressed are used as loaded, and no copy is
    // written.
    if (!image || image->mipLevels() != 1 || !IsUncompressed32(image->format()))
        return image;

    // Opaque images become DXT1, 4 bits per pixel instead of 32: 1024 x 1024 pixels shrink from 4
    // MB to 512 KB before mip levels. Others keep their format.
    const bool transparent = !Opaque(*image);
    IImageConstPtr converted =
        ImageUtil::CreateMipmaps(image, transparent ? image->format() : IImage::DXT1, transparent);
    if (!converted)
        return image;
    if (writeCache) {
        try {
            DDSFileUtil::SaveTexture(converted, cacheFile);
        } catch (const std::exception&) {
            // The copy is an optimisation: the converted image is still
            // good when the cache folder is not writable.
        }
    }
    return converted;
}

std::shared_ptr<SharedModelData> TileData::LoadModel(const std::wstring& path,
                                                     std::shared_ptr<const EffectManager> effects, bool bgraTextures)
{
    if (BuiltInStyles::IsModel(path))
        return BuiltInResources::CreateBuiltInModel(path, effects);
    return SFF2TileData::LoadSharedModel(path, bgraTextures, false);
}

void TileData::ResolveTextures(EffectDefinition& material, bool bgraTextures, const TextureStore* textures,
                               const TileCacheFileUtil::CacheFolderUtil* cacheFolders)
{
    for (auto& texture : material.textures) {
        if (texture.image || texture.fileName.empty())
            return;
        std::shared_ptr<const IImage> image;
        if (textures && textures->lookup(image, texture.fileName))
            texture.image = image;
        // Also covers a store that holds the path with an empty image.
        if (!texture.image)
            texture.image = LoadTexture(texture.fileName, bgraTextures, cacheFolders);
        if (texture.image)
            texture.alphaFlag = !Opaque(*texture.image);
    }
}

void TileData::ResolveResources(TileData& tile, PathResolver& resolver, std::shared_ptr<const EffectManager> effects,
                                bool bgraTextures, const TextureStore* textures, const ModelStore* models,
                                const TileCacheFileUtil::CacheFolderUtil* cacheFolders)
{
    TileDataPathUtil::ResolveTilePaths(tile, resolver);
    for (ModelData& mesh : tile.meshes)
        ResolveTextures(mesh.material, bgraTextures, textures, cacheFolders);
    for (InstancedModelEntry& entry : tile.instancedModels) {
        if (entry.model || entry.modelPath.empty())
            continue;
        std::shared_ptr<SharedModelData> model;
        if (models && models->lookup(model, entry.modelPath)) {
            // A stored model was resolved before it was stored, and other
            // threads may be reading it: it is shared as it is.
            entry.model = model;
            continue;
        }
        entry.model = LoadModel(entry.modelPath, effects, bgraTextures);
        // The entry stays without a model, so a later call tries to load it again.
        if (!entry.model)
            continue;
        // Paths inside the model are resolved against the model's own location; the pop restores
        // the resolver for the next entry.
        resolver.push(File::PathName(entry.modelPath));
        TileDataPathUtil::ResolveModelPaths(*entry.model, resolver);
        resolver.pop();
        // Model textures never use the DDS cache.
        for (ModelData& mesh : entry.model->meshes)
            ResolveTextures(mesh.material, bgraTextures, textures, nullptr);
    }
}

} // namespace zyl
