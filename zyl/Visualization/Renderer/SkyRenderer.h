#pragma once

#include <string>

#include "AutoPtr.h"
#include "GraphicsContext.h"
#include "Vectors.h"
#include "pvvisualization_export.h"

namespace Grafo::Devices {
class ABlendState;
class ARenderCamera;
class ASimpleTexture;
class ATarget;
class AVirtualDevice;
class IRenderCamera;
} // namespace Grafo::Devices
namespace Grafo::Graphics {
class ARenderList;
class BaseStage;
} // namespace Grafo::Graphics

namespace zyl {

class ISkyNode;

// The first drawing of every frame: clears the scene's colour target to the
// background colour and, when a sky is chosen, draws the sky node around the
// viewer with a camera that has the view's orientation but sits at the
// origin, so the sky never comes nearer when the view moves. GUI thread
// only, inside the DrawLock.
class PVVISUALIZATION_EXPORT SkyRenderer {
public:
    SkyRenderer(const Grafo::Objects::AutoPtr<Grafo::Devices::AVirtualDevice>& device,
                const Grafo::vec4<float>& clearColour);
    SkyRenderer(const SkyRenderer&) = delete;
    SkyRenderer& operator=(const SkyRenderer&) = delete;
    ~SkyRenderer();

    void render(const Grafo::Objects::AutoPtr<Grafo::Devices::ATarget>& target,
                const Grafo::Objects::AutoPtr<Grafo::Devices::IRenderCamera>& camera);

    // Shows the kind of sky with the image file; true when the sky now
    // shows that kind. A failed load of a known kind leaves no sky (the
    // background colour only). A kind other than none, sphere and box is
    // refused and changes nothing.
    bool initialize(SkyType type, const std::wstring& file);
    SkyType skyType() const;
    Grafo::Objects::AutoPtr<ISkyNode> getSkyNode() const;
    Grafo::Objects::AutoPtr<Grafo::Devices::ASimpleTexture> getEnvironmentTexture() const;

    void setClearColor(const Grafo::vec4<float>& colour) { m_clearColour = colour; }
    const Grafo::vec4<float>& clearColor() const { return m_clearColour; }

    // The camera of the last sky drawn (for tests).
    const Grafo::Objects::AutoPtr<Grafo::Devices::ARenderCamera>& skyCamera() const { return m_skyCamera; }

private:
    Grafo::Objects::AutoPtr<Grafo::Devices::AVirtualDevice> m_device;
    Grafo::Objects::AutoPtr<Grafo::Graphics::ARenderList> m_skyList;
    Grafo::Objects::AutoPtr<Grafo::Devices::ARenderCamera> m_skyCamera;
    Grafo::Objects::AutoPtr<ISkyNode> m_skyNode;
    Grafo::Objects::AutoPtr<Grafo::Graphics::BaseStage> m_skyStage;
    Grafo::Objects::AutoPtr<Grafo::Devices::ABlendState> m_skyBlendState;
    Grafo::vec4<float> m_clearColour;
};

} // namespace zyl
