#pragma once

#include "AutoPtr.h"
#include "EffectInstance.h"
#include "IBaseRaster.h"
#include "TextureInstance.h"
#include "pvvisualization_export.h"

namespace zyl {

// An instance of the water effect. Terrain impostors give it their colour
// texture and their water mask; water styles give it nothing.
class PVVISUALIZATION_EXPORT ZYLWaterEffectInstance : public Grafo::Devices::EffectInstance {
public:
    ZYLWaterEffectInstance(Grafo::Devices::IRenderEffect& effect, unsigned serial);

    // Both textures share one new sampler: anisotropic (16), clamped in U
    // and V, wrapped in W. The values are not marked dirty: the textures
    // reach the effect when its nested data is made.
    void setTextures(const Grafo::Objects::AutoPtr<Grafo::Devices::IBaseRaster>& impostor,
                     const Grafo::Objects::AutoPtr<Grafo::Devices::IBaseRaster>& waterMask);

    Grafo::Devices::TextureInstance* impostorTexture() const { return m_impostorTexture.get(); }
    Grafo::Devices::TextureInstance* waterMaskTexture() const { return m_waterMaskTexture.get(); }

protected:
    ~ZYLWaterEffectInstance() override;

private:
    Grafo::Objects::AutoPtr<Grafo::Devices::TextureInstance> m_impostorTexture;
    Grafo::Objects::AutoPtr<Grafo::Devices::TextureInstance> m_waterMaskTexture;
};

} // namespace zyl
