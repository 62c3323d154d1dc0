/*
 * Blurs an image in two passes, horizontal and then vertical, with an intermediate target between
 * them. Both passes are techniques of one effect file, loaded at construction, when the kernel is
 * fixed as well. render sets up states and targets; drawPass only draws into whatever target is
 * bound.
 */
#include "BlurRenderer.h"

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

AutoPtr<GD::EffectInstance> LoadPass(GD::AVirtualDevice& device, const wchar_t* technique,
                                     const GrafoUtil::MacroList& macros)
{
    // A failed load yields an empty pointer, which makes ready() false and turns render into a
    // no-op.
    AutoPtr<GD::IRenderEffect> effect =
        GrafoUtil::LoadFXEffect(device, L"PV_BlurPostProcess9.fx", L"PV_BlurPostProcess10.fx", technique, macros, true);
    return effect ? AutoPtr<GD::EffectInstance>(effect->NewInstance()) : AutoPtr<GD::EffectInstance>();
}

} // namespace

BlurRenderer::BlurRenderer(const AutoPtr<GD::AVirtualDevice>& device, BlurMode mode) : m_device(device)
{
    GrafoUtil::MacroList macros;
    // The macro goes to both passes, so the two directions use the same kernel.
    if (mode == BrightKernel)
        macros.emplace_back("USE_BRIGHT_KERNEL", "true");
    if (m_device) {
        m_horizontal = LoadPass(*m_device, L"T_HBlur", macros);
        m_vertical = LoadPass(*m_device, L"T_VBlur", macros);
    }
    m_drawContext = new GD::ADrawContext(m_device.get());
}

BlurRenderer::~BlurRenderer() = default;

void BlurRenderer::drawPass(GD::EffectInstance& pass, GD::ATarget* image)
{
    GrafoUtil::SetEffectParameter(pass, L"gSceneTexture", static_cast<GD::IBaseRaster*>(image));
    m_device->BeginDrawing();
    GD::Drawing::ScreenQuad(m_drawContext.get(), true, &pass, 0.0f, true);
    m_device->EndDrawing();
    // The effect's texture slot 0 must not keep the image bound: the next
    // pass writes into it.
    m_device->SetTexture(0, nullptr);
}

void BlurRenderer::render(const AutoPtr<GD::ATarget>& source, const AutoPtr<GD::ATarget>& target)
{
    // ready() guards the two dereferences of the pass instances below.
    if (!m_device || !ready() || !source || !target)
        return;
    GD::ContextLock lock;
    // Handing in the previous intermediate lets it be reused while it still matches the source, so
    // a steady view size needs no new target per frame.
    m_intermediate = GrafoUtil::GetCompatibleOffscreenTarget(source, m_device, m_intermediate);
    if (!m_intermediate)
        return;
    GrafoDefaultStates::Scope saved(m_device);
    GrafoDefaultStates::setBlendState<GD::BlendOff>(m_device);
    GrafoDefaultStates::setDepthStencilState<GD::ZOff>(m_device);
    GrafoDefaultStates::setRasterizerState<GD::FillNoCull>(m_device);
    GrafoUtil::SetTargets(m_device, m_intermediate, nullptr);
    drawPass(*m_horizontal, source.get());
    GD::ATarget* targets[1] = {target.get()};
    // Binding the target also takes the intermediate off the output, which has to happen before
    // the second pass reads it as a texture.
    m_device->SetRenderTargets(1, targets, nullptr);
    drawPass(*m_vertical, m_intermediate.get());
}

} // namespace zyl
