#pragma once

#include <memory>

#include "AutoPtr.h"
#include "pvvisualization_export.h"

namespace Grafo::Devices {
class ATarget;
class AVirtualDevice;
class IRenderCamera;
} // namespace Grafo::Devices
namespace Grafo::Objects {
class IWorld;
}
namespace Grafo::Graphics {
class BaseStage;
}

namespace zyl {

class ObjectInfoManager;

// Draws the highlight mask of a frame: the highlighted tiles' objects and
// gizmos with their highlighting values (through the highlighting agent,
// registered as "ZYL_HighlightingAgent"), everything else transparent black,
// depth-tested against the scene's depth so that hidden objects stay out.
// GUI thread only, inside the DrawLock; one renderer registers the agent
// name at a time.
class PVVISUALIZATION_EXPORT HighlightingMaskRenderer {
public:
    HighlightingMaskRenderer(const Grafo::Objects::AutoPtr<Grafo::Devices::AVirtualDevice>& device,
                             const std::shared_ptr<ObjectInfoManager>& manager);
    HighlightingMaskRenderer(const HighlightingMaskRenderer&) = delete;
    HighlightingMaskRenderer& operator=(const HighlightingMaskRenderer&) = delete;
    virtual ~HighlightingMaskRenderer();

    // Whether the manager has anything highlighted; false without one.
    bool highlightingActive() const;

    void render(const Grafo::Objects::AutoPtr<Grafo::Devices::ATarget>& mask,
                const Grafo::Objects::AutoPtr<Grafo::Devices::ATarget>& depth,
                const Grafo::Objects::AutoPtr<Grafo::Devices::IRenderCamera>& camera,
                const Grafo::Objects::AutoPtr<Grafo::Objects::IWorld>& world, bool showBackFaces);

private:
    Grafo::Objects::AutoPtr<Grafo::Devices::AVirtualDevice> m_device;
    Grafo::Objects::AutoPtr<Grafo::Graphics::BaseStage> m_stage;
    std::shared_ptr<ObjectInfoManager> m_manager;
};

} // namespace zyl
