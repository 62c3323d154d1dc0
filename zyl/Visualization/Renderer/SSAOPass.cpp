/*
 * Adapts SSAORenderer to the interface that MainRenderer calls for ambient occlusion, forwarding
 * each render unchanged.
 */
#include "SSAOPass.h"

#include "AVirtualDevice.h"

namespace zyl {

void SSAOPass::render(Grafo::Devices::ATarget* colour, Grafo::Devices::ATarget* target, Grafo::Devices::ATarget* depth,
                      Grafo::Devices::IRenderCamera* camera, Grafo::Objects::IWorld* world,
                      Grafo::Devices::GraphicScheme* scheme)
{
    renderer.render(colour, target, depth, camera, world, scheme);
}

MainRenderer::AmbientOcclusionFactory SSAOPass::Factory()
{
    // Captures nothing, so the returned factory may outlive its creator; device and quality arrive
    // with each call.
    return [](const Grafo::Objects::AutoPtr<Grafo::Devices::AVirtualDevice>& device,
              int quality) -> std::shared_ptr<MainRenderer::AmbientOcclusionPass> {
        return std::make_shared<SSAOPass>(device.get(), quality);
    };
}

} // namespace zyl
