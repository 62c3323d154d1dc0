/*
 * Darkens a finished colour target by ambient occlusion in steps that feed one another:
 * renderNDBuffer redraws the world into the normal and depth targets, a full-screen quad turns
 * these into an occlusion term, two blur quads smooth it, and a last quad composites it into the
 * caller's target. The constructor loads the effects and builds the agent pipeline; render first
 * brings the off-screen targets to the size of the frame, since the later steps write into them.
 * The steps share one draw context, and the effect instances have their texture inputs cleared
 * after use.
 */
#include "SSAORenderer.h"

#include <string>

#include "ADrawContext.h"
#include "APipeline.h"
#include "ASamplerState.h"
#include "ATarget.h"
#include "AVirtualDevice.h"
#include "DeviceCaches.h"
#include "Drawing.h"
#include "EffectInstance.h"
#include "GrafoDefaultStates.h"
#include "GrafoUtil.h"
#include "IRenderCamera.h"
#include "IRenderEffect.h"
#include "IWorld.h"
#include "ListOfAgents.h"
#include "SSAOAgent.h"
#include "TraversalState.h"

namespace zyl {

namespace GD = Grafo::Devices;
namespace GG = Grafo::Graphics;
using Grafo::Objects::AutoPtr;
using Grafo::Objects::Intern;

const wchar_t* const SSAORenderer::NormalDepthFiles[2] = {L"PV_SSAO_NormalDepth9_Instanced.fx",
                                                          L"PV_SSAO_NormalDepth10_Instanced.fx"};
const wchar_t* const SSAORenderer::MainFiles[2] = {L"SSAO_Main.fx", L"SSAO_Main10.fx"};
const wchar_t* const SSAORenderer::BlurFiles[2] = {L"SSAO_Blur.fx", L"SSAO_Blur10.fx"};
const wchar_t* const SSAORenderer::CompositeFiles[2] = {L"SSAO_Composite.fx", L"SSAO_Composite10.fx"};

namespace {

// The graphics layer's codes for the screen-size targets: single-sampled,
// one level, readable and writable.
constexpr int kSingleSample = 1, kQuality = 0, kLevels = 1, kAccess = 3;

// Null when the effect fails to load; the constructor carries on with the rest and isComplete
// reports the gap later.
AutoPtr<GD::EffectInstance> LoadInstance(GD::AVirtualDevice& device, const wchar_t* const files[2],
                                         const GrafoUtil::MacroList& macros)
{
    AutoPtr<GD::IRenderEffect> effect = GrafoUtil::LoadFXEffect(device, files[0], files[1], L"", macros, true);
    return AutoPtr<GD::EffectInstance>(effect ? effect->NewInstance() : nullptr);
}

} // namespace

SSAORenderer::SSAORenderer(GD::AVirtualDevice* device, int quality)
    : m_numSamples(quality)
    , m_device(device)
    , m_pipeline(new GG::APipeline)
{
    if (!m_device)
        return;
    GD::AVirtualDevice& d = *m_device;
    m_ndEffect = LoadInstance(d, NormalDepthFiles, {});
    // Two switches, instancing and alpha map, give four builds of the same files; SSAOAgent picks
    // among them per node.
    m_ndInstancedEffect = LoadInstance(d, NormalDepthFiles, {{"ZYL_USE_INSTANCING", ""}});
    m_ndAlphaMapEffect = LoadInstance(d, NormalDepthFiles, {{"ZYL_USE_ALPHA_MAP", ""}});
    m_ndAlphaMapInstancedEffect =
        LoadInstance(d, NormalDepthFiles, {{"ZYL_USE_ALPHA_MAP", ""}, {"ZYL_USE_INSTANCING", ""}});
    // The sample count is compiled into the shader, for instance quality 16 becomes
    // NUM_SAMPLES=16, so another count needs another SSAORenderer.
    m_mainEffect = LoadInstance(d, MainFiles, {{"NUM_SAMPLES", std::to_string(quality)}, {"DOUBLE_LAYER", "false"}});
    m_blurEffect = LoadInstance(d, BlurFiles, {});
    // Index 0 leaves the multiplication to the blend state, index 1 reads the scene as a texture;
    // render selects with the same indices.
    m_compositeEffects[0] = LoadInstance(d, CompositeFiles, {});
    m_compositeEffects[1] = LoadInstance(d, CompositeFiles, {{"USE_SCENE_BUFFER", "true"}});
    m_drawContext = new GD::ADrawContext(device);

    AutoPtr<GG::ListOfAgents> agents(new GG::ListOfAgents);
    agents->AddAgent(Intern(L"RealizeBoxAgent"), nullptr);
    agents->AddAgent(Intern(L"FrustumAgent"), nullptr);
    // The agent is listed ahead of DrawAgent because its override effect has to be in the context
    // before the node is drawn. The temporary AutoPtr keeps it alive until AddAgent has returned.
    agents->AddAgent(AutoPtr<SSAOAgent>(new SSAOAgent(m_ndEffect.get(), m_ndInstancedEffect.get(),
                                                      m_ndAlphaMapEffect.get(), m_ndAlphaMapInstancedEffect.get()))
                         .get());
    agents->AddAgent(Intern(L"SwapAgent"), nullptr);
    agents->AddAgent(Intern(L"TextureAgent"), nullptr);
    agents->AddAgent(Intern(L"DrawAgent"), nullptr);
    m_pipeline->Agents(agents.get());
}

SSAORenderer::~SSAORenderer() = default;

// Also false after construction with a null device, since no effect is loaded then.
bool SSAORenderer::isComplete() const
{
    return m_ndEffect && m_ndInstancedEffect && m_ndAlphaMapEffect && m_ndAlphaMapInstancedEffect && m_mainEffect &&
           m_blurEffect && m_compositeEffects[0] && m_compositeEffects[1];
}

void SSAORenderer::render(GD::ATarget* sceneTexture, GD::ATarget* target, GD::ATarget* depthStencil,
                          GD::IRenderCamera* camera, Grafo::Objects::IWorld* world, GD::GraphicScheme* scheme)
{
    // A renderer whose effects did not all compile draws nothing rather
    // than darkening the frame with half a pipeline (the loader has said
    // which file failed).
    if (!m_device || !target || !camera || !isComplete())
        return;
    // A target cannot be sampled while it is being written, so when both arguments are the same
    // one the composite has to rely on blending instead of reading the scene.
    const bool sceneBuffer = sceneTexture != target;
    updateOffscreenTargets(target, depthStencil);
    if (!m_normalTarget || !m_depthTarget || !m_aoTarget || !m_aoBlurTarget)
        return;
    // A multisampled depth-stencil cannot be bound beside the single-sampled colour targets, hence
    // the renderer's own one when it exists. Otherwise the caller's depthStencil is used, and its
    // contents are cleared and redrawn.
    renderNDBuffer(m_normalTarget.get(), m_depthTarget.get(),
                   m_ownDepthStencil ? m_ownDepthStencil.get() : depthStencil, camera, world, scheme, true);

    const Grafo::mat4<float> projection = camera->ProjectionMatrix();
    const bool perspective = !camera->IsOrthographic();
    const AutoPtr<GD::ASamplerState> pointClamp = GD::ASamplerState::PointClamp();
    const AutoPtr<GD::ASamplerState> pointWrap = GD::ASamplerState::PointWrap();

    // Occlusion term.
    GD::EffectInstance& main = *m_mainEffect;
    GrafoUtil::SetEffectParameter(main, L"gProjection", projection);
    GrafoUtil::SetEffectParameter(main, L"gPerspectiveFlag", perspective);
    GrafoUtil::SetEffectParameter(main, L"gRandomSamp", pointWrap.get());
    GrafoUtil::SetEffectParameter(main, L"gNormalTex", m_normalTarget.get());
    GrafoUtil::SetEffectParameter(main, L"gNormalSamp", pointClamp.get());
    GrafoUtil::SetEffectParameter(main, L"gDepthTex", m_depthTarget.get());
    GrafoUtil::SetEffectParameter(main, L"gDepthSamp", pointClamp.get());
    GrafoUtil::SetTargets(m_device, m_aoTarget, nullptr);
    drawQuad(&main, true);
    // Direct3D does not allow a texture to be input and render target at once, so the inputs are
    // dropped before the next frame draws into them.
    GrafoUtil::SetEffectParameter(main, L"gNormalTex", static_cast<GD::IBaseRaster*>(nullptr));
    GrafoUtil::SetEffectParameter(main, L"gDepthTex", static_cast<GD::IBaseRaster*>(nullptr));

    // The separable blur: across into the intermediate, then down back.
    GD::EffectInstance& blur = *m_blurEffect;
    GrafoUtil::SetEffectParameter(blur, L"gProjection", projection);
    GrafoUtil::SetEffectParameter(blur, L"gPerspectiveFlag", perspective);
    GrafoUtil::SetEffectParameter(blur, L"gBlurDirection", Grafo::vec2<float>(1, 0));
    GrafoUtil::SetEffectParameter(blur, L"gSourceTex", m_aoTarget.get());
    GrafoUtil::SetEffectParameter(blur, L"gSourceSamp", pointClamp.get());
    GrafoUtil::SetEffectParameter(blur, L"gDepthTex", m_normalTarget.get());
    GrafoUtil::SetEffectParameter(blur, L"gDepthSamp", pointClamp.get());
    GrafoUtil::SetTargets(m_device, m_aoBlurTarget, nullptr);
    drawQuad(&blur, true);
    // The source changes to the intermediate before m_aoTarget becomes the target again, so
    // neither pass reads what it writes, and the smoothed result ends up where the composite looks
    // for it.
    GrafoUtil::SetEffectParameter(blur, L"gBlurDirection", Grafo::vec2<float>(0, 1));
    GrafoUtil::SetEffectParameter(blur, L"gSourceTex", m_aoBlurTarget.get());
    GrafoUtil::SetTargets(m_device, m_aoTarget, nullptr);
    drawQuad(&blur, true);
    GrafoUtil::SetEffectParameter(blur, L"gSourceTex", static_cast<GD::IBaseRaster*>(nullptr));
    GrafoUtil::SetEffectParameter(blur, L"gDepthTex", static_cast<GD::IBaseRaster*>(nullptr));

    // Composite into the target.
    GD::EffectInstance& composite = *m_compositeEffects[sceneBuffer ? 1 : 0];
    GrafoUtil::SetEffectParameter(composite, L"gCompositeFactor", 2.0f);
    GrafoUtil::SetEffectParameter(composite, L"gSourceTex", m_aoTarget.get());
    GrafoUtil::SetEffectParameter(composite, L"gSourceSamp", pointClamp.get());
    if (sceneBuffer) {
        GrafoUtil::SetEffectParameter(composite, L"gSceneTex", sceneTexture);
        GrafoDefaultStates::setBlendState<GD::BlendOff>(m_device);
    } else {
        GrafoDefaultStates::setBlendState<GD::BlendMultOver>(m_device);
    }
    GrafoDefaultStates::setDepthStencilState<GD::ZOff>(m_device);
    // The layer has no "no rasterizer state": the caller's comes back.
    m_device->PushRasterizerState();
    AutoPtr<GD::ARasterizerState> rasterizer(new GD::FillNoCull(m_device.get()));
    rasterizer->SetColorInterpolationEnable(true);
    m_device->SetRasterizerState(rasterizer.get());
    GrafoUtil::SetTargets(m_device, AutoPtr<GD::ATarget>(target), nullptr);
    drawQuad(&composite, false);
    m_device->PopRasterizerState();
    // The scene texture belongs to the caller and may be its next render target, so the instance
    // lets go of it.
    if (sceneBuffer)
        GrafoUtil::SetEffectParameter(composite, L"gSceneTex", static_cast<GD::IBaseRaster*>(nullptr));
    GrafoUtil::SetEffectParameter(composite, L"gSourceTex", static_cast<GD::IBaseRaster*>(nullptr));
}

void SSAORenderer::drawQuad(GD::EffectInstance* instance, bool flag)
{
    GD::Drawing::ScreenQuad(m_drawContext.get(), true, instance, 0.0f, flag);
}

void SSAORenderer::updateOffscreenTargets(GD::ATarget* target, GD::ATarget* depthStencil)
{
    const uint32_t width = target->Width(), height = target->Height();
    // Settled before the size test below, because a frame can change between single-sampled and
    // multisampled while its size stays the same.
    if (!target->IsMultisampled())
        m_ownDepthStencil = nullptr;
    else
        m_ownDepthStencil = GrafoUtil::GetCompatibleOffscreenTarget(AutoPtr<GD::ATarget>(depthStencil), m_device,
                                                                    m_ownDepthStencil, kSingleSample, kQuality);
    // The normal target stands for all four, which are made together at one size. A second frame
    // of 800 x 600 returns here; a change to 1024 x 768 replaces them all.
    if (m_normalTarget && m_normalTarget->Width() == width && m_normalTarget->Height() == height)
        return;
    GD::TargetCache& cache = m_device->Caches().Targets();
    for (AutoPtr<GD::ATarget>* t : {&m_normalTarget, &m_depthTarget, &m_aoTarget, &m_aoBlurTarget}) {
        if (*t)
            cache.GiveBack(t->get());
        *t = nullptr;
    }
    GD::AVirtualDevice* d = m_device.get();
    const int format = target->Format();
    // Half floats can hold the negative components of normals, which an unsigned 8-bit format
    // would cut off; the occlusion targets take the frame's own format.
    m_normalTarget =
        GD::AcquireTarget(d, width, height, GD::FORMAT_RGBA16F, kSingleSample, kQuality, kLevels, false, kAccess);
    m_depthTarget =
        GD::AcquireTarget(d, width, height, GD::FORMAT_R32F, kSingleSample, kQuality, kLevels, false, kAccess);
    m_aoTarget = GD::AcquireTarget(d, width, height, format, kSingleSample, kQuality, kLevels, false, kAccess);
    m_aoBlurTarget = GD::AcquireTarget(d, width, height, format, kSingleSample, kQuality, kLevels, false, kAccess);
}

void SSAORenderer::renderNDBuffer(GD::ATarget* normal, GD::ATarget* depth, GD::ATarget* depthStencil,
                                  GD::IRenderCamera* camera, Grafo::Objects::IWorld* world, GD::GraphicScheme*,
                                  bool cullBack)
{
    // BeginDrawing with EndDrawing and pushAll with popAll are pairs, so a return added between
    // them would leave the device's states unbalanced.
    m_device->BeginDrawing();
    GrafoDefaultStates::pushAll(m_device);
    m_drawContext->SetOverrideEffectInstance(m_ndEffect.get());
    GrafoDefaultStates::setBlendState<GD::BlendOff>(m_device);
    if (cullBack)
        GrafoDefaultStates::setRasterizerState<GD::FillCullBack>(m_device);
    else
        GrafoDefaultStates::setRasterizerState<GD::FillCullFront>(m_device);
    // With the depth cleared to 1 the nearest surface wins: after a pixel at 0.4, one at 0.6 is
    // rejected.
    GrafoDefaultStates::setDepthStencilState<GD::ZLess>(m_device);
    GrafoDefaultStates::setBlendState<GD::BlendOff>(m_device);
    camera->ApplyToDrawContext(*m_drawContext);
    // Normal at slot 0 and depth at slot 1 must match the output order of the normal/depth shader.
    GD::ATarget* targets[2] = {normal, depth};
    m_device->SetRenderTargets(2, targets, depthStencil);
    m_device->Clear(GD::CLEAR_TARGET | GD::CLEAR_DEPTH | GD::CLEAR_STENCIL, Grafo::vec4<float>(0, 0, 0, 0), 1.0f, 0);
    // Without a world both buffers keep the zeros of the clear, and the later steps still run.
    if (world) {
        AutoPtr<GG::TraversalState> state(GG::TraversalState::NewTraversalState(nullptr));
        m_pipeline->Run(*m_drawContext, state.get(), world);
    }
    GrafoDefaultStates::popAll(m_device);
    m_device->EndDrawing();
}

} // namespace zyl
