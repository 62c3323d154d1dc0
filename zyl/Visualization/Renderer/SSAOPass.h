#pragma once

#include <memory>

#include "MainRenderer.h"
#include "SSAORenderer.h"
#include "pvvisualization_export.h"

namespace zyl {

// The screen-space ambient occlusion renderer in the main renderer's
// ambient-occlusion seam: a graphics context installs Factory() on its main
// renderer, which then makes a pass whenever the SSAO quality goes above 0.
// GUI thread, inside the frame under the DrawLock (as SSAORenderer).
struct PVVISUALIZATION_EXPORT SSAOPass : MainRenderer::AmbientOcclusionPass {
    SSAOPass(Grafo::Devices::AVirtualDevice* device, int quality) : renderer(device, quality) {}

    int sampleCount() const override { return renderer.sampleCount(); }
    void render(Grafo::Devices::ATarget* colour, Grafo::Devices::ATarget* target, Grafo::Devices::ATarget* depth,
                Grafo::Devices::IRenderCamera* camera, Grafo::Objects::IWorld* world,
                Grafo::Devices::GraphicScheme* scheme) override;

    // Makes a pass of the given quality (the number of samples).
    static MainRenderer::AmbientOcclusionFactory Factory();

    SSAORenderer renderer;
};

} // namespace zyl
