#pragma once

#include <functional>
#include <memory>
#include <string>

#include "IImage.h"
#include "pvvisualization_export.h"

namespace zyl {

// The textures of one SFF model file being written: texture files placed
// beside the target (converted to PNG or JPEG with power-of-two sides, as
// YbxMesh::createSffFile describes) and textures that live only in memory
// saved first as DDS files in a private temporary folder (mode 0700, removed
// with this object), named after the model file: "<model base
// name>_texture<n>.dds", n counting the textures saved in the order asked.
class PVVISUALIZATION_EXPORT YbxSffTextures {
public:
    YbxSffTextures(const std::wstring& target, const std::wstring& modelFile, bool keepTextureFolders);
    ~YbxSffTextures();
    YbxSffTextures(const YbxSffTextures&) = delete;
    YbxSffTextures& operator=(const YbxSffTextures&) = delete;

    // Places a texture file (relative to the model's folder, or absolute)
    // and returns its path relative to the target's folder, also when
    // loading or saving it failed (logged).
    std::wstring Place(const std::wstring& name);
    // The DDS file of the in-memory texture known by key: saved on the
    // first call for that key from what pixels gives (null when there are
    // none); empty when it could not be saved.
    std::wstring SaveEmbedded(const void* key, const std::function<IImagePtr()>& pixels);

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

} // namespace zyl
