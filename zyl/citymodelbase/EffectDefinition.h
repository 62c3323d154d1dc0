#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Color4B.h"
#include "pvcitymodelbase_export.h"

namespace zyl {

class IImage;

// The material of one mesh: the render effect that draws it, its texture
// slots and its colours. A plain value; texture images are shared between
// copies, never duplicated.
//
// operator< is a strict weak order over everything a renderer sees; auxName,
// auxAttributes and a texture's alphaFlag take no part in it, so definitions
// that differ only there are one material to every user.
class PVCITYMODELBASE_EXPORT EffectDefinition {
public:
    // The Direct3D texture address modes, in Direct3D order. The graphics
    // side maps any other value to Wrap.
    enum TextureAddressMode : int32_t { Wrap = 0, Mirror = 1, Clamp = 2, Border = 3, MirrorOnce = 4 };

    struct TextureSampler {
        TextureAddressMode addressModeU = Wrap;
        TextureAddressMode addressModeV = Wrap;
        Color4B borderColor;
        // 0 or less: plain linear filtering; above 0: anisotropic with this maximum.
        int32_t maxAnisotropy = 16;
    };

    struct Texture {
        std::wstring fileName;
        // The image itself when it is held in memory (e.g. embedded in a tile).
        std::shared_ptr<const IImage> image;
        TextureSampler sampler;
        bool alphaFlag = true;
        // 1 selects the renderer's alternative texture blending.
        int32_t blendMode = 0;
    };

    EffectDefinition();
    EffectDefinition(const EffectDefinition&);
    EffectDefinition& operator=(const EffectDefinition&);
    virtual ~EffectDefinition();

    bool operator<(const EffectDefinition& other) const;

    std::wstring auxName;
    std::wstring effectName;
    std::vector<Texture> textures;
    Color4B ambientColor;
    Color4B diffuseColor;
    Color4B emissiveColor;
    Color4B specularColor;
    float glossiness = 0.0f;
    std::map<std::wstring, std::wstring> auxAttributes;
};

} // namespace zyl
