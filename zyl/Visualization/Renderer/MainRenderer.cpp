/*
 * Runs a frame in two halves around the caller's 3D overlay. beginRendering picks m_sceneTarget
 * and m_sceneDepth from the multisampling, highlighting and post-processing settings, draws sky
 * and scene into them, and publishes the overlay's target. applyPostProcessing turns the scene
 * target into the final image by copy or by blend; it runs in the first half, or in the second
 * when the overlay has to be resolved together with a multisampled scene. Both halves read the
 * settings afresh, so these must not change in between.
 */
#include "MainRenderer.h"

#include "ADrawContext.h"
#include "ATarget.h"
#include "AVirtualDevice.h"
#include "BlendRenderer.h"
#include "BlendStates.h"
#include "BlurRenderer.h"
#include "ContextLock.h"
#include "DefaultSceneRenderer.h"
#include "DepthStencilStates.h"
#include "Drawing.h"
#include "EffectInstance.h"
#include "GrafoDefaultStates.h"
#include "GrafoUtil.h"
#include "GraphicScheme.h"
#include "HighlightingMaskRenderer.h"
#include "IRenderCamera.h"
#include "IWorld.h"
#include "RasterizerStates.h"
#include "SkyRenderer.h"
#include "TextureInstance.h"
#include "ZYLSolidEffect.h"
#include "ZYLSolidEffectInstance.h"

namespace zyl {

using Grafo::Objects::AutoPtr;
namespace GD = Grafo::Devices;

MainRenderer::MainRenderer(const AutoPtr<GD::AVirtualDevice>& device, const Grafo::vec4<float>& background)
    : m_device(device)
{
    m_sceneRenderer = std::make_shared<DefaultSceneRenderer>(m_device);
    m_skyRenderer = std::make_shared<SkyRenderer>(m_device, background);
    m_blendRenderer = std::make_shared<BlendRenderer>(m_device, BlendRenderer::AlphaOver);
    m_overlayDrawContext = new GD::ADrawContext(m_device.get());
    // Without a device the overlay instance stays null, which finishRendering checks before
    // compositing.
    if (m_device) {
        AutoPtr<ZYLSolidEffect> overlayEffect(new ZYLSolidEffect(*m_device, false));
        m_overlayEffectInstance = overlayEffect->NewInstance();
    }
}

MainRenderer::~MainRenderer() = default;

bool MainRenderer::highlighting() const
{
    // False until activateHighlighting has been called, so the mask renderer can be used without a
    // null check wherever this returned true.
    return m_highlightingMaskRenderer && m_highlightingMaskRenderer->highlightingActive();
}

bool MainRenderer::postProcessing() const
{
    return m_blendRenderer && m_blendRenderer->postProcessingActive();
}

void MainRenderer::beginRendering(const AutoPtr<GD::ATarget>& target, const AutoPtr<GD::ATarget>& depth,
                                  const AutoPtr<GD::IRenderCamera>& camera, const AutoPtr<GD::GraphicScheme>& scheme,
                                  const AutoPtr<Grafo::Objects::IWorld>& world, bool wireframe, bool showBackFaces)
{
    GD::ContextLock lock;
    m_finalTarget = target;
    m_finalDepth = depth;
    m_camera = camera;
    m_world = world;
    m_showBackFaces = showBackFaces;
    m_graphicScheme = scheme;

    // The previous target is passed in so that it can be reused. It is fetched for every frame,
    // since it serves as the scene target without multisampling and as the resolve target when a
    // multisampled frame has highlights.
    m_offscreenTarget = GrafoUtil::GetCompatibleOffscreenTarget(m_finalTarget, m_device, m_offscreenTarget);

    const bool msaa = multisampling();
    const bool highlight = highlighting();
    const bool post = postProcessing();

    if (msaa) {
        m_msaaColorTarget = GrafoUtil::GetCompatibleOffscreenTarget(m_finalTarget, m_device, m_msaaColorTarget,
                                                                    m_multiSampleType, m_multiSampleQuality);
        // Colour and depth are made with the same sample type and quality, because targets bound
        // together must agree in their sample counts.
        m_msaaDepthTarget = GrafoUtil::GetCompatibleOffscreenTarget(m_finalDepth, m_device, m_msaaDepthTarget,
                                                                    m_multiSampleType, m_multiSampleQuality);
        m_sceneTarget = m_msaaColorTarget;
        m_sceneDepth = m_msaaDepthTarget;
    } else if (highlight || post) {
        // The blend reads the scene while writing the final target, so the scene cannot be drawn
        // into the final target itself. The depth is not blended and can stay the caller's.
        m_sceneTarget = m_offscreenTarget;
        m_sceneDepth = m_finalDepth;
    } else {
        m_sceneTarget = m_finalTarget;
        m_sceneDepth = m_finalDepth;
    }

    GrafoUtil::SetTargets(m_device, m_sceneTarget, m_sceneDepth);
    if (m_device)
        m_device->Clear(GD::CLEAR_DEPTH | GD::CLEAR_STENCIL, Grafo::vec4<float>(0, 0, 0, 0), 1.0f, 0);

    m_skyRenderer->render(m_sceneTarget, m_camera);

    // The sky has just been drawn into the same colour target; a colour clear by the scene
    // renderer would wipe it out.
    m_sceneRenderer->enableClearColorBuffer(false);
    if (m_occlusionQueryManager)
        m_occlusionQueryManager->onBeginScene();
    m_sceneRenderer->render(m_sceneTarget, m_sceneDepth, m_camera, m_world.get(), m_graphicScheme, wireframe,
                            showBackFaces, msaa);
    if (m_occlusionQueryManager)
        m_occlusionQueryManager->onEndScene();

    if (m_ssaoRenderer)
        m_ssaoRenderer->render(m_sceneTarget.get(), m_sceneTarget.get(), m_finalDepth.get(), m_camera.get(),
                               m_world.get(), m_graphicScheme.get());

    if (!msaa) {
        applyPostProcessing();
        // The final image is already blended here, so the overlay goes straight on top and is not
        // altered by highlighting or post-processing.
        m_overlay3DTarget = m_finalTarget;
    } else if (!post) {
        // Nothing is resolved yet: the overlay joins the multisampled scene, gets its edges
        // smoothed with it, and finishRendering calls applyPostProcessing for both.
        m_overlay3DTarget = m_sceneTarget;
    } else {
        // The scene is blended into the final target first, which frees the multisampled colour
        // target for use as a transparent layer for the overlay. Only colour is cleared, so the
        // scene's depth survives in m_sceneDepth and can still hide overlay parts behind objects.
        applyPostProcessing();
        GrafoUtil::SetTargets(m_device, m_msaaColorTarget, nullptr);
        if (m_device)
            m_device->Clear(GD::CLEAR_TARGET, Grafo::vec4<float>(0, 0, 0, 0), 1.0f, 0);
        m_overlay3DTarget = m_msaaColorTarget;
    }
}

void MainRenderer::applyPostProcessing()
{
    const bool highlight = highlighting();
    const bool msaa = multisampling();
    const bool post = postProcessing();
    if (!post && !highlight) {
        // With multisampling this copy is the resolve. Without it the scene was drawn directly
        // into the final target, the two pointers are equal, and there is nothing to copy.
        if (m_sceneTarget != m_finalTarget && m_device)
            m_device->CopyTarget(m_sceneTarget.get(), m_finalTarget.get());
        return;
    }
    AutoPtr<GD::ATarget> mask;
    if (highlight) {
        if (msaa) {
            // The multisampled scene (with the overlay drawn into it) is
            // resolved before its target is reused for the mask; the blend
            // then reads the mask resolved by the layer.
            if (m_device)
                m_device->CopyTarget(m_sceneTarget.get(), m_offscreenTarget.get());
            // The mask is drawn with m_sceneDepth, which is multisampled here, so it needs a
            // colour target with the same samples. After the swap m_sceneTarget is the resolved
            // copy, and the blend reads that instead of the target the mask overwrites.
            mask = m_sceneTarget;
            m_sceneTarget = m_offscreenTarget;
        } else {
            // The depth is single-sampled in this case, so a mask matching the final target fits
            // it. The scene stays untouched in m_offscreenTarget.
            m_highlightMaskTarget =
                GrafoUtil::GetCompatibleOffscreenTarget(m_finalTarget, m_device, m_highlightMaskTarget);
            mask = m_highlightMaskTarget;
        }
        m_highlightingMaskRenderer->render(mask, m_sceneDepth, m_camera, m_world, m_showBackFaces);
    }
    // The mask is null when only post-processing is active.
    m_blendRenderer->render(m_sceneTarget, mask, m_finalTarget);
}

void MainRenderer::finishRendering()
{
    GD::ContextLock lock;
    // Without multisampling beginRendering has already completed the image and the overlay was
    // drawn onto it, so only the references remain to be dropped.
    if (multisampling()) {
        if (!postProcessing()) {
            applyPostProcessing();
        } else if (m_device && m_overlayEffectInstance) {
            // The overlay target holds premultiplied colours and the unlit
            // effect multiplies by the texel's alpha once more: opaque
            // overlay pixels come out exact, partly transparent ones darker
            // than drawn.
            auto* overlay = dynamic_cast<ZYLSolidEffectInstance*>(m_overlayEffectInstance.get());
            GrafoDefaultStates::Scope saved(m_device);
            GrafoDefaultStates::setBlendState<GD::BlendMultOver>(m_device);
            // The screen quad must cover every pixel whatever its winding or depth, hence no
            // culling and no depth test; blending keeps the finished scene visible where the
            // overlay layer is transparent.
            GrafoDefaultStates::setRasterizerState<GD::FillNoCull>(m_device);
            GrafoDefaultStates::setDepthStencilState<GD::ZOff>(m_device);
            GrafoUtil::SetTargets(m_device, m_finalTarget, nullptr);
            if (overlay) {
                overlay->Texture(AutoPtr<GD::TextureInstance>(new GD::TextureInstance(m_msaaColorTarget.get())).get());
                overlay->TextureAlphaFlag(true);
            }
            m_device->BeginDrawing();
            GD::Drawing::ScreenQuad(m_overlayDrawContext.get(), true, m_overlayEffectInstance.get(), 0.0f, false);
            m_device->EndDrawing();
            // The instance must not keep the target alive between frames.
            if (overlay)
                overlay->Texture(nullptr);
        }
    }
    // These are the frame's aliases and the caller's targets. The intermediate targets live on
    // through their own members, ready for the next frame.
    m_sceneTarget = nullptr;
    m_sceneDepth = nullptr;
    m_finalTarget = nullptr;
    m_finalDepth = nullptr;
    m_graphicScheme = nullptr;
    m_overlay3DTarget = nullptr;
}

void MainRenderer::render(const AutoPtr<GD::ATarget>& target, const AutoPtr<GD::ATarget>& depth,
                          const AutoPtr<GD::IRenderCamera>& camera, const AutoPtr<GD::GraphicScheme>& scheme,
                          const AutoPtr<Grafo::Objects::IWorld>& world, bool wireframe, bool showBackFaces)
{
    beginRendering(target, depth, camera, scheme, world, wireframe, showBackFaces);
    finishRendering();
}

void MainRenderer::setSSAOQuality(int quality)
{
    // The old pass goes first, so a quality of 0 or a missing factory leaves ambient occlusion
    // off. A factory set later takes effect only with the next call.
    m_ssaoRenderer = nullptr;
    if (quality > 0 && m_ssaoFactory)
        m_ssaoRenderer = m_ssaoFactory(m_device, quality);
}

int MainRenderer::getSSAOQuality() const
{
    // Reports the pass's own sample count, which need not equal the quality passed to
    // setSSAOQuality.
    return m_ssaoRenderer ? m_ssaoRenderer->sampleCount() : 0;
}

void MainRenderer::setHighlightingGlowEnabled(bool on)
{
    // Switching on twice keeps the existing blur renderer.
    if (!on)
        m_glowBlurRenderer = nullptr;
    else if (!m_glowBlurRenderer)
        m_glowBlurRenderer = std::make_shared<BlurRenderer>(m_device, BlurRenderer::BrightKernel);
}

void MainRenderer::setMultiSampling(GD::_EMultiSampleType type, int quality)
{
    m_multiSampleType = type;
    m_multiSampleQuality = quality;
    // Each mode drops the targets only the other one uses: multisampled frames draw the mask into
    // the multisampled colour target and need no separate one. A change from one multisampled type
    // to another is picked up by the compatibility check in beginRendering.
    if (type <= 1) {
        m_msaaColorTarget = nullptr;
        m_msaaDepthTarget = nullptr;
    } else {
        m_highlightMaskTarget = nullptr;
    }
}

void MainRenderer::activateHighlighting(const std::shared_ptr<ObjectInfoManager>& manager)
{
    m_highlightingMaskRenderer = std::make_shared<HighlightingMaskRenderer>(m_device, manager);
}

} // namespace zyl
