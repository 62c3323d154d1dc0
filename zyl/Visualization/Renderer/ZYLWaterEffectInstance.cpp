/*
 * Pairs the rasters handed to a water effect instance with sampling settings and keeps the results
 * for the getters.
 */
#include "ZYLWaterEffectInstance.h"

#include "ASamplerState.h"

namespace zyl {

ZYLWaterEffectInstance::ZYLWaterEffectInstance(Grafo::Devices::IRenderEffect& effect, unsigned serial)
    : EffectInstance(&effect, serial)
{
}

ZYLWaterEffectInstance::~ZYLWaterEffectInstance() = default;

void ZYLWaterEffectInstance::setTextures(const Grafo::Objects::AutoPtr<Grafo::Devices::IBaseRaster>& impostor,
                                         const Grafo::Objects::AutoPtr<Grafo::Devices::IBaseRaster>& waterMask)
{
    Grafo::Objects::AutoPtr<Grafo::Devices::ASamplerState> sampler(new Grafo::Devices::ASamplerState);
    sampler->SetFilter(85); // anisotropic
    sampler->SetMaxAnisotropy(16);
    // Clamping keeps filtering at a border from blending in texels of the opposite edge.
    sampler->SetAddressU(3); // clamp
    sampler->SetAddressV(3);
    sampler->SetAddressW(1); // wrap
    // A repeated call replaces both texture instances, so pointers fetched earlier from the
    // getters no longer name the current ones.
    m_impostorTexture = new Grafo::Devices::TextureInstance(impostor.get(), sampler.get());
    m_waterMaskTexture = new Grafo::Devices::TextureInstance(waterMask.get(), sampler.get());
}

} // namespace zyl
