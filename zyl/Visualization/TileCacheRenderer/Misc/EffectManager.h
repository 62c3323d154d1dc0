#pragma once

#include <memory>
#include <string>
#include <vector>

#include "AVirtualDevice.h"
#include "AutoPtr.h"
#include "EffectInstance.h"
#include "IBaseRaster.h"
#include "IRenderEffect.h"
#include "TextureInstance.h"
#include "VertexFormat.h"
#include "pvvisualization_export.h"

namespace zyl {

class EffectDefinition;
class ZYLBasicMaterialEffect;
class ZYLSolidEffect;
class ZYLWaterEffect;

// The built-in effects that tiles, models and terrain impostors are drawn
// with, one set per process over the shared device: it turns a material
// (an EffectDefinition with the textures uploaded for it) into an effect
// instance, owns the vertex format of instance buffers, and forwards the
// frame time and the sky's environment texture to the water effects.
class PVVISUALIZATION_EXPORT EffectManager {
public:
    explicit EffectManager(const Grafo::Objects::AutoPtr<Grafo::Devices::AVirtualDevice>& device);
    EffectManager(const EffectManager&);
    EffectManager& operator=(const EffectManager&);
    ~EffectManager();

    // The built-in style of a mesh by its properties.
    static const std::wstring& ChooseEffect(bool textured, bool vertexColors, bool lit);
    static const std::wstring& ChooseEffect(const Grafo::Devices::VertexFormat& format);
    // The unlit counterpart of a lit style; any other name unchanged.
    static const std::wstring& GetUnlitType(const std::wstring& style);

    // A new instance for the material that nothing holds yet (count 0):
    // the caller's AutoPtr takes the first reference. textures: one entry per texture of the material, empty
    // where no raster was uploaded. instanced: drawn through an instance
    // buffer.
    Grafo::Devices::EffectInstance*
    createNewEffectInstance(const EffectDefinition& material,
                            std::vector<Grafo::Objects::AutoPtr<Grafo::Devices::IBaseRaster>> textures,
                            bool instanced) const;

    const Grafo::Devices::VertexFormat* getInstanceBufferFormat() const { return m_instanceFormat.get(); }
    // In 32-bit words.
    unsigned int getInstanceBufferIDFieldOffset() const { return m_idFieldOffset; }

    void setWaterEnvTexture(Grafo::Devices::TextureInstance* texture);
    void updateAnimatedEffects(float time);

    // The effects, for tests and the renderers that draw with them.
    ZYLSolidEffect* solidEffect() const { return m_solid.get(); }
    ZYLBasicMaterialEffect* basicMaterialEffect() const { return m_basic.get(); }
    Grafo::Devices::IRenderEffect* vertexColorEffect() const { return m_vertexColor.get(); }
    // Compiled when first asked for (a model's tiles use few of them).
    ZYLWaterEffect* waterEffect() const;
    ZYLWaterEffect* impostorEffect() const;
    Grafo::Devices::IRenderEffect* terrainEffect(size_t textureCount) const;
    Grafo::Devices::IRenderEffect* weightedAddEffect(size_t textureCount) const;

private:
    class Variants;
    class Water;

    void createEffects(const Grafo::Objects::AutoPtr<Grafo::Devices::AVirtualDevice>& device);

    std::vector<std::wstring> m_textureNames;
    std::vector<std::wstring> m_samplerNames;
    Grafo::Objects::AutoPtr<ZYLSolidEffect> m_solid;
    Grafo::Objects::AutoPtr<Grafo::Devices::IRenderEffect> m_vertexColor;
    Grafo::Objects::AutoPtr<ZYLBasicMaterialEffect> m_basic;
    // Shared by copies.
    std::shared_ptr<Variants> m_terrain;
    std::shared_ptr<Variants> m_weightedAdd;
    std::shared_ptr<Water> m_water;
    Grafo::Objects::AutoPtr<Grafo::Devices::VertexFormat> m_instanceFormat;
    unsigned int m_idFieldOffset = ~0u;
};

} // namespace zyl
