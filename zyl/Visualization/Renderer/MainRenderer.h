#pragma once

#include <functional>
#include <memory>

#include "AutoPtr.h"
#include "Formats.h"
#include "Vectors.h"
#include "pvvisualization_export.h"

namespace Grafo::Devices {
class ADrawContext;
class ATarget;
class AVirtualDevice;
class EffectInstance;
class GraphicScheme;
class IRenderCamera;
} // namespace Grafo::Devices
namespace Grafo::Objects {
class IWorld;
}

namespace zyl {

class BlendRenderer;
class BlurRenderer;
class DefaultSceneRenderer;
class HighlightingMaskRenderer;
class ObjectInfoManager;
class SkyRenderer;

// Orchestrates the passes of one frame of a 3D view. beginRendering draws
// the sky, the scene, ambient occlusion and, depending on the settings, the
// post-processing into the right targets; the caller then draws the 3D
// overlay (gizmos, markups) into currentOverlay3DTarget and
// currentSceneDepth; finishRendering completes post-processing, resolves
// multisampling, composites the overlay and lets go of the frame's
// references. Per frame it decides where the scene goes:
//
//   settings                          scene into      final image made by
//   no MSAA, no highlight, no post    final           the scene pass itself
//   no MSAA, highlight or post        offscreen       blend (+ mask) into final
//   MSAA, no post, no highlight       MSAA            resolve into final
//   MSAA, no post, highlight          MSAA            resolve, mask, blend
//   MSAA, post                        MSAA            blend, then the overlay
//                                                     composited over it
//
// Intermediate targets are kept between frames while they match the final
// target's size and format and the multisampling. GUI thread only; the
// caller holds the DrawLock from beginRendering to finishRendering.
class PVVISUALIZATION_EXPORT MainRenderer {
public:
    // Where the ambient-occlusion pass plugs in: the SSAO renderer meets
    // this interface. Without a factory, setSSAOQuality keeps the pass off.
    class AmbientOcclusionPass {
    public:
        virtual ~AmbientOcclusionPass() = default;
        virtual int sampleCount() const = 0;
        virtual void render(Grafo::Devices::ATarget* colour, Grafo::Devices::ATarget* target,
                            Grafo::Devices::ATarget* depth, Grafo::Devices::IRenderCamera* camera,
                            Grafo::Objects::IWorld* world, Grafo::Devices::GraphicScheme* scheme) = 0;
    };
    using AmbientOcclusionFactory = std::function<std::shared_ptr<AmbientOcclusionPass>(
        const Grafo::Objects::AutoPtr<Grafo::Devices::AVirtualDevice>& device, int quality)>;

    // The brackets around the scene pass of the tile cache runtime's
    // occlusion query manager.
    class SceneQueries {
    public:
        virtual ~SceneQueries() = default;
        virtual void onBeginScene() = 0;
        virtual void onEndScene() = 0;
    };

    MainRenderer(const Grafo::Objects::AutoPtr<Grafo::Devices::AVirtualDevice>& device,
                 const Grafo::vec4<float>& background);
    MainRenderer(const MainRenderer&) = delete;
    MainRenderer& operator=(const MainRenderer&) = delete;
    virtual ~MainRenderer();

    void beginRendering(const Grafo::Objects::AutoPtr<Grafo::Devices::ATarget>& target,
                        const Grafo::Objects::AutoPtr<Grafo::Devices::ATarget>& depth,
                        const Grafo::Objects::AutoPtr<Grafo::Devices::IRenderCamera>& camera,
                        const Grafo::Objects::AutoPtr<Grafo::Devices::GraphicScheme>& scheme,
                        const Grafo::Objects::AutoPtr<Grafo::Objects::IWorld>& world, bool wireframe,
                        bool showBackFaces);
    void finishRendering();
    // beginRendering then finishRendering (frames without a 3D overlay).
    void render(const Grafo::Objects::AutoPtr<Grafo::Devices::ATarget>& target,
                const Grafo::Objects::AutoPtr<Grafo::Devices::ATarget>& depth,
                const Grafo::Objects::AutoPtr<Grafo::Devices::IRenderCamera>& camera,
                const Grafo::Objects::AutoPtr<Grafo::Devices::GraphicScheme>& scheme,
                const Grafo::Objects::AutoPtr<Grafo::Objects::IWorld>& world, bool wireframe, bool showBackFaces);

    // Where the 3D overlay is drawn between the two halves; null outside a
    // frame.
    Grafo::Objects::AutoPtr<Grafo::Devices::ATarget> currentOverlay3DTarget() const { return m_overlay3DTarget; }
    Grafo::Objects::AutoPtr<Grafo::Devices::ATarget> currentSceneDepth() const { return m_sceneDepth; }

    // 0 or less turns ambient occlusion off; a positive quality makes a new
    // pass through the factory (none without one).
    void setSSAOQuality(int quality);
    int getSSAOQuality() const;
    void setAmbientOcclusionFactory(AmbientOcclusionFactory factory) { m_ssaoFactory = std::move(factory); }

    void setHighlightingGlowEnabled(bool on);
    bool getHighlightingGlowEnabled() const { return bool(m_glowBlurRenderer); }
    // Type 1 is no multisampling (and drops the MSAA targets); any other
    // type drops the highlight mask target.
    void setMultiSampling(Grafo::Devices::_EMultiSampleType type, int quality);
    Grafo::Devices::_EMultiSampleType multiSampleType() const { return m_multiSampleType; }
    void activateHighlighting(const std::shared_ptr<ObjectInfoManager>& manager);
    void setOcclusionQueryManager(const std::shared_ptr<SceneQueries>& manager) { m_occlusionQueryManager = manager; }

    std::shared_ptr<SkyRenderer> getSkyRenderer() const { return m_skyRenderer; }
    std::shared_ptr<BlendRenderer> getBlendRenderer() const { return m_blendRenderer; }
    std::shared_ptr<DefaultSceneRenderer> getSceneRenderer() const { return m_sceneRenderer; }

    // The kept targets (for tests: reuse and drops).
    const Grafo::Objects::AutoPtr<Grafo::Devices::ATarget>& offscreenTarget() const { return m_offscreenTarget; }
    const Grafo::Objects::AutoPtr<Grafo::Devices::ATarget>& highlightMaskTarget() const
    {
        return m_highlightMaskTarget;
    }
    const Grafo::Objects::AutoPtr<Grafo::Devices::ATarget>& msaaColorTarget() const { return m_msaaColorTarget; }
    const Grafo::Objects::AutoPtr<Grafo::Devices::ATarget>& msaaDepthTarget() const { return m_msaaDepthTarget; }

private:
    bool multisampling() const { return m_multiSampleType > 1; }
    bool highlighting() const;
    bool postProcessing() const;
    void applyPostProcessing();

    Grafo::Objects::AutoPtr<Grafo::Devices::AVirtualDevice> m_device;
    Grafo::Objects::AutoPtr<Grafo::Devices::ATarget> m_offscreenTarget;
    Grafo::Objects::AutoPtr<Grafo::Devices::ATarget> m_highlightMaskTarget;
    Grafo::Objects::AutoPtr<Grafo::Devices::ATarget> m_msaaColorTarget;
    Grafo::Objects::AutoPtr<Grafo::Devices::ATarget> m_msaaDepthTarget;
    Grafo::Objects::AutoPtr<Grafo::Devices::ATarget> m_sceneTarget;
    Grafo::Objects::AutoPtr<Grafo::Devices::ATarget> m_sceneDepth;
    Grafo::Objects::AutoPtr<Grafo::Devices::ATarget> m_finalTarget;
    Grafo::Objects::AutoPtr<Grafo::Devices::ATarget> m_finalDepth;
    Grafo::Objects::AutoPtr<Grafo::Devices::ATarget> m_overlay3DTarget;
    Grafo::Objects::AutoPtr<Grafo::Devices::IRenderCamera> m_camera;
    Grafo::Objects::AutoPtr<Grafo::Objects::IWorld> m_world;
    Grafo::Objects::AutoPtr<Grafo::Devices::GraphicScheme> m_graphicScheme;
    bool m_showBackFaces = false;
    std::shared_ptr<DefaultSceneRenderer> m_sceneRenderer;
    std::shared_ptr<HighlightingMaskRenderer> m_highlightingMaskRenderer;
    std::shared_ptr<BlurRenderer> m_glowBlurRenderer;
    std::shared_ptr<SkyRenderer> m_skyRenderer;
    std::shared_ptr<BlendRenderer> m_blendRenderer;
    std::shared_ptr<AmbientOcclusionPass> m_ssaoRenderer;
    AmbientOcclusionFactory m_ssaoFactory;
    Grafo::Objects::AutoPtr<Grafo::Devices::ADrawContext> m_overlayDrawContext;
    Grafo::Objects::AutoPtr<Grafo::Devices::EffectInstance> m_overlayEffectInstance;
    std::shared_ptr<SceneQueries> m_occlusionQueryManager;
    Grafo::Devices::_EMultiSampleType m_multiSampleType = 1;
    int m_multiSampleQuality = 0;
};

} // namespace zyl
