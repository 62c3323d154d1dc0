/*
 * Combines one or two images into a target with a screen-filling quad. The current filter,
 * contrast and brightness, plus whether a second image exists, form a four-bit key; the key
 * selects an effect variant that is compiled on first use and cached. render then sets the weights
 * and textures on that cached instance, draws, and takes the textures off again. The cache is
 * shared between copies of a renderer while the settings are not, so render writes the parameters
 * its variant needs on every draw.
 */
#include "BlendRenderer.h"

#include "ADrawContext.h"
#include "ATarget.h"
#include "AVirtualDevice.h"
#include "BlendStates.h"
#include "ContextLock.h"
#include "Drawing.h"
#include "EffectInstance.h"
#include "GrafoDefaultStates.h"
#include "GrafoUtil.h"
#include "IRenderEffect.h"

namespace zyl {

namespace {

using Grafo::Objects::AutoPtr;
namespace GD = Grafo::Devices;

// The macros of the key bits, in bit order.
const char* const kBlendMacros[4] = {"ZYL_NO_SECOND_TEXTURE", "ZYL_APPLY_GRAYSCALE", "ZYL_APPLY_SEPIA",
                                     "ZYL_APPLY_BRIGHTNESSCONTRAST"};

} // namespace

BlendRenderer::BlendRenderer(const AutoPtr<GD::AVirtualDevice>& device, BlendMode mode)
    : m_device(device)
    , m_effectMap(std::make_shared<EffectMap>())
    , m_blendMode(mode)
{
    m_drawContext = new GD::ADrawContext(m_device.get());
}

BlendRenderer::~BlendRenderer() = default;

bool BlendRenderer::postProcessingActive() const
{
    // Tests the same three settings as variantKey; a second image alone does not count as
    // post-processing.
    return m_brightness != 0.f || m_contrast != 0.f || m_colorFilter != VisOptions::NoFilter;
}

int BlendRenderer::variantKey(bool secondImage) const
{
    // The bits add up: greyscale with contrast 0.2 and no second image gives 1 + 2 + 8 = 11. The
    // filter holds a single value, so the greyscale and sepia bits never appear together in a key
    // built here.
    int key = secondImage ? 0 : NoSecondTexture;
    if (m_colorFilter == VisOptions::Greyscale)
        key |= ApplyGrayscale;
    if (m_colorFilter == VisOptions::Sepia)
        key |= ApplySepia;
    if (m_contrast != 0.f || m_brightness != 0.f)
        key |= ApplyBrightnessContrast;
    return key;
}

GD::EffectInstance* BlendRenderer::variant(int key) const
{
    // A key outside the four bits is refused before the map is touched, so it does not count in
    // compiledVariants.
    if (key < 0 || key > 15 || !m_device)
        return nullptr;
    auto it = m_effectMap->find(key);
    if (it != m_effectMap->end())
        return it->second.get();
    GrafoUtil::MacroList macros;
    // Bit n of the key switches on entry n of kBlendMacros, so that table and KeyBit must keep the
    // same order. Key 11 defines entries 0, 1 and 3.
    for (int bit = 0; bit < 4; ++bit)
        if (key & (1 << bit))
            macros.emplace_back(kBlendMacros[bit], std::string());
    AutoPtr<GD::IRenderEffect> effect = GrafoUtil::LoadFXEffect(*m_device, L"PV_BlendTextures9.fx",
                                                                L"PV_BlendTextures10.fx", std::wstring(), macros, true);
    // A failed load is stored as a null entry too. The next call finds it and returns null instead
    // of loading the effect file again in every frame. The map keeps ownership of what is
    // returned.
    AutoPtr<GD::EffectInstance> instance = effect ? AutoPtr<GD::EffectInstance>(effect->NewInstance()) : nullptr;
    (*m_effectMap)[key] = instance;
    return instance.get();
}

void BlendRenderer::render(const AutoPtr<GD::ATarget>& source1, const AutoPtr<GD::ATarget>& source2,
                           const AutoPtr<GD::ATarget>& target)
{
    const int key = variantKey(bool(source2));
    GD::ContextLock lock;
    AutoPtr<GD::EffectInstance> instance(variant(key));
    if (!instance || !m_device)
        return;
    GrafoUtil::SetTargets(m_device, target, nullptr);
    // Both branches set all four parameters, because the instance may still carry the values of an
    // earlier draw in the other mode.
    if (m_blendMode == AlphaOver) {
        GrafoUtil::SetEffectParameter(*instance, L"gWeight1", 1.0f);
        GrafoUtil::SetEffectParameter(*instance, L"gUseAlpha1", 0.0f);
        GrafoUtil::SetEffectParameter(*instance, L"gWeight2", 0.0f);
        GrafoUtil::SetEffectParameter(*instance, L"gUseAlpha2", 1.0f);
    } else {
        GrafoUtil::SetEffectParameter(*instance, L"gWeight1", 0.5f);
        GrafoUtil::SetEffectParameter(*instance, L"gWeight2", 0.5f);
        GrafoUtil::SetEffectParameter(*instance, L"gUseAlpha1", 0.0f);
        GrafoUtil::SetEffectParameter(*instance, L"gUseAlpha2", 0.0f);
    }
    GrafoUtil::SetEffectParameter(*instance, L"gTexture1", static_cast<GD::IBaseRaster*>(source1.get()));
    GrafoUtil::SetEffectParameter(*instance, L"gTexture2", static_cast<GD::IBaseRaster*>(source2.get()));
    // One bit covers both values, so with contrast 0.2 and brightness 0 both are still sent.
    if (key & ApplyBrightnessContrast) {
        GrafoUtil::SetEffectParameter(*instance, L"gContrast", m_contrast);
        GrafoUtil::SetEffectParameter(*instance, L"gBrightness", m_brightness);
    }
    {
        // The quad replaces the target's pixels: the passes before may have
        // left blending (or depth testing) on.
        GrafoDefaultStates::Scope saved(m_device);
        GrafoDefaultStates::setBlendState<GD::BlendOff>(m_device);
        GrafoDefaultStates::setDepthStencilState<GD::ZOff>(m_device);
        GrafoDefaultStates::setRasterizerState<GD::FillNoCull>(m_device);
        m_device->BeginDrawing();
        GD::Drawing::ScreenQuad(m_drawContext.get(), true, instance.get(), 0.0f, true);
        m_device->EndDrawing();
    }
    // The cached instance outlives this call; clearing its textures keeps it from referring to
    // images that a later pass may draw into.
    GrafoUtil::SetEffectParameter(*instance, L"gTexture1", static_cast<GD::IBaseRaster*>(nullptr));
    GrafoUtil::SetEffectParameter(*instance, L"gTexture2", static_cast<GD::IBaseRaster*>(nullptr));
}

} // namespace zyl
