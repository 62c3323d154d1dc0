#pragma once

#include <memory>
#include <string>

#include "AutoPtr.h"
#include "Vectors.h"
#include "pvvisualization_export.h"

namespace Grafo::Devices {
class ADrawContext;
class AFragment;
class ARenderCamera;
class ATarget;
class AVirtualDevice;
class FragmentGraph;
class IRenderCamera;
} // namespace Grafo::Devices
namespace Grafo::Graphics {
class FragmentManager;
class ScriptInterpreter;
} // namespace Grafo::Graphics
namespace Grafo::Objects {
class IWorld;
class Name;
} // namespace Grafo::Objects

namespace zyl {

// Soft shadows of one directional light, drawn entirely through fragment
// scripts: the program's script "VE_SoftShadows_Map_Fixed" renders a
// 1024 x 1024 shadow map of the scene from a light camera fitted to the
// scene's box and blurs it in two passes; the library fragment
// "VE_SoftShadows_Render" (from the fragment library file) darkens the
// final image where the map says the light is blocked.
//
// No frame of the program draws with it: a client that wants shadows owns
// one and calls render with its final target after the scene is drawn.
// Drawing thread, under the DrawLock. Not copied.
class PVVISUALIZATION_EXPORT ShadowRenderer {
public:
    static constexpr uint32_t kShadowMapSize = 1024;
    static constexpr int kSoftness = 6;
    static constexpr float kIntensity = 0.6f;

    // The fragment library file. Empty (the default): "GrafoFragments.lib"
    // in the shader folders. Read by renderers made afterwards.
    static void setFragmentLibraryPath(const std::wstring& path);
    static std::wstring fragmentLibraryPath();

    explicit ShadowRenderer(const Grafo::Objects::AutoPtr<Grafo::Devices::AVirtualDevice>& device);
    virtual ~ShadowRenderer();
    ShadowRenderer(const ShadowRenderer&) = delete;
    ShadowRenderer& operator=(const ShadowRenderer&) = delete;

    // The way the light travels; (-1, -1, -1) until set.
    void setLightDirection(const Grafo::vec3<float>& direction) { m_lightDirection = direction; }
    const Grafo::vec3<float>& lightDirection() const { return m_lightDirection; }

    // Shadows of the scene, seen by the camera, into the final target over
    // its depth-stencil target (which holds the scene's depths).
    void render(const Grafo::Objects::AutoPtr<Grafo::Devices::ATarget>& finalTarget,
                const Grafo::Objects::AutoPtr<Grafo::Devices::ATarget>& depthStencil,
                const Grafo::Objects::AutoPtr<Grafo::Devices::IRenderCamera>& camera,
                const Grafo::Objects::AutoPtr<Grafo::Objects::IWorld>& scene);

    Grafo::Objects::AutoPtr<Grafo::Devices::ARenderCamera> getShadowCamera() const;
    // Null when construction found no fragments.
    Grafo::Objects::AutoPtr<Grafo::Devices::ATarget> getShadowMap() const;
    // Whether both fragments were found and the graph was built.
    bool hasGraph() const;

    // The program's shadow-map script, as registered in the object factory.
    static Grafo::Objects::AutoPtr<Grafo::Devices::AFragment> CreateShadowMapFragment();

private:
    void initFragmentManager();
    Grafo::Objects::AutoPtr<Grafo::Devices::AFragment> acquireFragment(const Grafo::Objects::Name* name);

    Grafo::Objects::AutoPtr<Grafo::Devices::AVirtualDevice> m_device;
    std::unique_ptr<Grafo::Graphics::ScriptInterpreter> m_scriptInterpreter;
    Grafo::Objects::AutoPtr<Grafo::Devices::FragmentGraph> m_fragmentGraph;
    Grafo::Objects::AutoPtr<Grafo::Devices::ARenderCamera> m_shadowCamera;
    Grafo::Objects::AutoPtr<Grafo::Devices::ADrawContext> m_drawContext;
    Grafo::Objects::AutoPtr<Grafo::Devices::ATarget> m_shadowMap;
    Grafo::Objects::AutoPtr<Grafo::Devices::ATarget> m_localTarget;
    Grafo::vec3<float> m_lightDirection{-1, -1, -1};
    std::unique_ptr<Grafo::Graphics::FragmentManager> m_fragmentManager;
};

} // namespace zyl
