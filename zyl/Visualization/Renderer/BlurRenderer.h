#pragma once

#include "AutoPtr.h"
#include "pvvisualization_export.h"

namespace Grafo::Devices {
class ADrawContext;
class ATarget;
class AVirtualDevice;
class EffectInstance;
} // namespace Grafo::Devices

namespace zyl {

// Blurs an image into a target with a separable filter: a horizontal pass
// into an intermediate target of the image's kind (kept and reused while it
// matches the source), then a vertical pass into the target. The bright
// kernel serves the glow of highlighted objects. GUI thread only, inside the
// DrawLock.
class PVVISUALIZATION_EXPORT BlurRenderer {
public:
    enum BlurMode : int { StandardKernel = 0, BrightKernel = 1 };

    BlurRenderer(const Grafo::Objects::AutoPtr<Grafo::Devices::AVirtualDevice>& device, BlurMode mode);
    BlurRenderer(const BlurRenderer&) = default;
    BlurRenderer& operator=(const BlurRenderer&) = default;
    virtual ~BlurRenderer();

    // Draws source blurred into target; nothing when a pass's effect did not
    // load (the load was reported) or either target is missing.
    void render(const Grafo::Objects::AutoPtr<Grafo::Devices::ATarget>& source,
                const Grafo::Objects::AutoPtr<Grafo::Devices::ATarget>& target);

    const Grafo::Objects::AutoPtr<Grafo::Devices::ATarget>& intermediateTarget() const { return m_intermediate; }
    bool ready() const { return m_horizontal && m_vertical; }

private:
    void drawPass(Grafo::Devices::EffectInstance& pass, Grafo::Devices::ATarget* image);

    Grafo::Objects::AutoPtr<Grafo::Devices::AVirtualDevice> m_device;
    Grafo::Objects::AutoPtr<Grafo::Devices::EffectInstance> m_horizontal;
    Grafo::Objects::AutoPtr<Grafo::Devices::EffectInstance> m_vertical;
    Grafo::Objects::AutoPtr<Grafo::Devices::ADrawContext> m_drawContext;
    Grafo::Objects::AutoPtr<Grafo::Devices::ATarget> m_intermediate;
};

} // namespace zyl
