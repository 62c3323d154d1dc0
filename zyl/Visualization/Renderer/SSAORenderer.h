#pragma once

#include <array>
#include <memory>

#include "AutoPtr.h"
#include "pvvisualization_export.h"

namespace Grafo::Devices {
class ADrawContext;
class ATarget;
class AVirtualDevice;
class EffectInstance;
class GraphicScheme;
class IRenderCamera;
} // namespace Grafo::Devices
namespace Grafo::Graphics {
class APipeline;
}
namespace Grafo::Objects {
class IWorld;
}

namespace zyl {

// Screen-space ambient occlusion: after the scene pass the visible world is
// drawn again into a normal/depth buffer (two targets at once), an
// occlusion term is computed per pixel from it with the quality's number of
// samples, smoothed by a depth-aware blur in two directions and multiplied
// into the scene's colour target.
//
// Every effect variant is compiled at construction; the screen-size targets
// are made at the first render and again when the size changes. The
// normal/depth pass is single-sampled; under a multisampled frame it uses a
// depth-stencil target of its own.
//
// GUI thread, inside the frame under the DrawLock. Not copied.
class PVVISUALIZATION_EXPORT SSAORenderer {
public:
    // The effect files, Direct3D 9 style first.
    static const wchar_t* const NormalDepthFiles[2];
    static const wchar_t* const MainFiles[2];
    static const wchar_t* const BlurFiles[2];
    static const wchar_t* const CompositeFiles[2];

    SSAORenderer(Grafo::Devices::AVirtualDevice* device, int quality);
    virtual ~SSAORenderer();
    SSAORenderer(const SSAORenderer&) = delete;
    SSAORenderer& operator=(const SSAORenderer&) = delete;

    int sampleCount() const { return m_numSamples; }

    // Multiplies the occlusion of the visible world into target. With a
    // sceneTexture other than target, target receives sceneTexture times
    // the occlusion instead. scheme is not consulted. Leaves the blend
    // state BlendMultOver (or BlendOff) and the depth-stencil state ZOff
    // set on the device.
    void render(Grafo::Devices::ATarget* sceneTexture, Grafo::Devices::ATarget* target,
                Grafo::Devices::ATarget* depthStencil, Grafo::Devices::IRenderCamera* camera,
                Grafo::Objects::IWorld* world, Grafo::Devices::GraphicScheme* scheme);

    // For tests and diagnosis: the buffers of the last render.
    Grafo::Devices::ATarget* normalTarget() const { return m_normalTarget.get(); }
    Grafo::Devices::ATarget* depthTarget() const { return m_depthTarget.get(); }
    Grafo::Devices::ATarget* aoTarget() const { return m_aoTarget.get(); }
    Grafo::Devices::ATarget* ownDepthStencil() const { return m_ownDepthStencil.get(); }
    // Whether every effect variant compiled.
    bool isComplete() const;

private:
    void updateOffscreenTargets(Grafo::Devices::ATarget* target, Grafo::Devices::ATarget* depthStencil);
    void renderNDBuffer(Grafo::Devices::ATarget* normal, Grafo::Devices::ATarget* depth,
                        Grafo::Devices::ATarget* depthStencil, Grafo::Devices::IRenderCamera* camera,
                        Grafo::Objects::IWorld* world, Grafo::Devices::GraphicScheme* scheme, bool cullBack);
    void drawQuad(Grafo::Devices::EffectInstance* instance, bool flag);

    int m_numSamples;
    Grafo::Objects::AutoPtr<Grafo::Devices::AVirtualDevice> m_device;
    Grafo::Objects::AutoPtr<Grafo::Devices::ADrawContext> m_drawContext;
    Grafo::Objects::AutoPtr<Grafo::Graphics::APipeline> m_pipeline;
    Grafo::Objects::AutoPtr<Grafo::Devices::ATarget> m_normalTarget;
    Grafo::Objects::AutoPtr<Grafo::Devices::ATarget> m_depthTarget;
    Grafo::Objects::AutoPtr<Grafo::Devices::ATarget> m_aoTarget;
    Grafo::Objects::AutoPtr<Grafo::Devices::ATarget> m_aoBlurTarget;
    Grafo::Objects::AutoPtr<Grafo::Devices::ATarget> m_ownDepthStencil;
    Grafo::Objects::AutoPtr<Grafo::Devices::EffectInstance> m_ndEffect;
    Grafo::Objects::AutoPtr<Grafo::Devices::EffectInstance> m_ndInstancedEffect;
    Grafo::Objects::AutoPtr<Grafo::Devices::EffectInstance> m_ndAlphaMapEffect;
    Grafo::Objects::AutoPtr<Grafo::Devices::EffectInstance> m_ndAlphaMapInstancedEffect;
    Grafo::Objects::AutoPtr<Grafo::Devices::EffectInstance> m_mainEffect;
    Grafo::Objects::AutoPtr<Grafo::Devices::EffectInstance> m_blurEffect;
    std::array<Grafo::Objects::AutoPtr<Grafo::Devices::EffectInstance>, 2> m_compositeEffects;
};

} // namespace zyl
