#pragma once

#include <string>

#include "AutoPtr.h"
#include "Vectors.h"
#include "pvvisualization_export.h"

namespace Grafo::Devices {
class ADepthStencilState;
class ADrawContext;
class ATarget;
class AVirtualDevice;
class GraphicScheme;
class IRenderCamera;
} // namespace Grafo::Devices
namespace Grafo::Objects {
class IWorld;
}
namespace Grafo::Graphics {
class APipeline;
}

namespace zyl {

// Draws one world into a colour and depth-stencil target with a pipeline of
// agents: the opaque parts during the traversal, then the transparent parts
// that the list's transparency agent set aside, in two alpha-tested passes
// (texels above alpha 0.9 with depth writes, the rest blended over them).
// The main renderer draws the scene with one; the gizmo renderer draws its
// gizmos with another and a list of its own. GUI thread only, inside the
// DrawLock.
class PVVISUALIZATION_EXPORT DefaultSceneRenderer {
public:
    static const wchar_t* DefaultAgentList();

    explicit DefaultSceneRenderer(const Grafo::Objects::AutoPtr<Grafo::Devices::AVirtualDevice>& device);
    DefaultSceneRenderer(const DefaultSceneRenderer&) = delete;
    DefaultSceneRenderer& operator=(const DefaultSceneRenderer&) = delete;
    virtual ~DefaultSceneRenderer();

    // Comma-separated agent names; an empty text stands for the default
    // list.
    void setCustomAgentList(const std::wstring& agents);
    int transparencyAgentIndex() const { return m_transparencyAgentIndex; }
    void enableClearColorBuffer(bool on) { m_clearColorBuffer = on; }
    bool clearColorBufferEnabled() const { return m_clearColorBuffer; }
    void setClearColor(const Grafo::vec4<float>& colour) { m_clearColor = colour; }
    // Null stands for a new ZLessEqual (main pass) or ZLessNoW (blend pass).
    void setMainPassDepthStencil(Grafo::Devices::ADepthStencilState* state);
    void setBlendPassDepthStencil(Grafo::Devices::ADepthStencilState* state);

    // The rasterizer state's name for the switches.
    static const wchar_t* rasterizerStateName(bool multisampling, bool wireframe, bool showBackFaces);

    void render(const Grafo::Objects::AutoPtr<Grafo::Devices::ATarget>& colour,
                const Grafo::Objects::AutoPtr<Grafo::Devices::ATarget>& depth,
                const Grafo::Objects::AutoPtr<Grafo::Devices::IRenderCamera>& camera, Grafo::Objects::IWorld* world,
                const Grafo::Objects::AutoPtr<Grafo::Devices::GraphicScheme>& scheme, bool wireframe,
                bool showBackFaces, bool multisampling);

    // Items drawn by the last render (statistics for tests and benchmarks).
    uint64_t itemsDrawn() const;

private:
    Grafo::Objects::AutoPtr<Grafo::Devices::AVirtualDevice> m_device;
    Grafo::Objects::AutoPtr<Grafo::Devices::ADrawContext> m_drawContext;
    Grafo::Objects::AutoPtr<Grafo::Graphics::APipeline> m_pipeline;
    bool m_clearColorBuffer = true;
    Grafo::vec4<float> m_clearColor{0, 0, 0, 0};
    int m_transparencyAgentIndex = -1;
    Grafo::Objects::AutoPtr<Grafo::Devices::ADepthStencilState> m_mainPassDepthStencil;
    Grafo::Objects::AutoPtr<Grafo::Devices::ADepthStencilState> m_blendPassDepthStencil;
};

} // namespace zyl
