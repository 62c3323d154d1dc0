#pragma once

#include <memory>

#include "AutoPtr.h"
#include "pvvisualization_export.h"

namespace Grafo::Devices {
class ATarget;
class AVirtualDevice;
class GraphicScheme;
class IRenderCamera;
} // namespace Grafo::Devices
namespace Grafo::Objects {
class IWorld;
}

namespace zyl {

class DefaultSceneRenderer;
class ObjectInfoManager;

// Draws a group of gizmo scene nodes over the scene of a frame, twice with
// the gizmo agent: first faint (opacity 0.33) without depth test, so that
// handles hidden behind buildings still show, then normally against the
// scene's depth. The gizmos are lit by a headlight that follows the camera.
// The agent is registered as "ZYL_GizmoAgent" in the class factory for the
// time of one render call. GUI thread only, inside the DrawLock.
class PVVISUALIZATION_EXPORT GizmoRenderer {
public:
    static const wchar_t* GizmoAgentList();

    GizmoRenderer(const Grafo::Objects::AutoPtr<Grafo::Devices::AVirtualDevice>& device,
                  const std::shared_ptr<ObjectInfoManager>& manager);
    GizmoRenderer(const GizmoRenderer&) = delete;
    GizmoRenderer& operator=(const GizmoRenderer&) = delete;
    virtual ~GizmoRenderer();

    void render(const Grafo::Objects::AutoPtr<Grafo::Devices::ATarget>& colour,
                const Grafo::Objects::AutoPtr<Grafo::Devices::ATarget>& depth,
                const Grafo::Objects::AutoPtr<Grafo::Devices::IRenderCamera>& camera, Grafo::Objects::IWorld* world,
                bool wireframe, bool showBackFaces, bool multisampling);

    const Grafo::Objects::AutoPtr<Grafo::Devices::GraphicScheme>& graphicScheme() const { return m_scheme; }

private:
    Grafo::Objects::AutoPtr<Grafo::Devices::AVirtualDevice> m_device;
    std::shared_ptr<DefaultSceneRenderer> m_sceneRenderer;
    Grafo::Objects::AutoPtr<Grafo::Devices::GraphicScheme> m_scheme;
    std::shared_ptr<ObjectInfoManager> m_manager;
};

} // namespace zyl
