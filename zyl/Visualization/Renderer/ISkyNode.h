#pragma once

#include <string>

#include "AutoPtr.h"
#include "GeometryNode.h"
#include "GraphicsContext.h"
#include "pvvisualization_export.h"

namespace Grafo::Devices {
class ASimpleTexture;
class AVirtualDevice;
class EffectInstance;
} // namespace Grafo::Devices

namespace zyl {

// A sky drawn around the viewer: a geometry node whose mesh and effect
// instance show an image file (a cube map for the box, an ordinary image for
// the dome). The sky renderer draws it with a camera that turns with the
// view but never moves. GUI thread only.
class PVVISUALIZATION_EXPORT ISkyNode : public Grafo::Graphics::GeometryNode {
public:
    virtual SkyType type() const = 0;
    // Loads the image file and builds the effect instance; false (with a
    // WARN or ERROR line) when the file or the effect cannot be had.
    virtual bool createSkyTextureEffect(const std::wstring& file) = 0;
    // The world matrix from a position and a scale.
    virtual void updateWorldMatrix(float x, float y, float z, float scale) = 0;
    // Builds the mesh.
    virtual void createGeometry() = 0;
    // The image file's name without folder and extension.
    virtual std::wstring getName() const = 0;
    // The sky's texture (may be null); the water effect reflects it.
    virtual Grafo::Objects::AutoPtr<Grafo::Devices::ASimpleTexture> getEnvMapTexture() const;

    Grafo::Devices::EffectInstance* effectInstance() const { return m_effectInstance.get(); }

protected:
    explicit ISkyNode(Grafo::Devices::AVirtualDevice* device) : m_device(device) {}
    ~ISkyNode() override;

    // The texture of the file from the device's texture cache, loaded anew
    // from disk when it is the one this kind of sky loaded last (a file
    // replaced under the same name shows its new pixels); lastTexture is the
    // class's mark. Null when it cannot be loaded.
    Grafo::Objects::AutoPtr<Grafo::Devices::ASimpleTexture> acquireTexture(const std::wstring& file,
                                                                           const void*& lastTexture);
    // Ends a geometry: device buffers, a triangle-list mesh, the effect
    // instance, never culled, identity world matrix.
    void finishGeometry(const Grafo::Objects::AutoPtr<Grafo::Devices::VertexFormat>& format,
                        const std::vector<float>& vertices, const std::vector<uint32_t>& indices);
    // Sets the scale and position on the world matrix; zScale is the sign
    // of M33.
    void setWorldMatrix(float x, float y, float z, float scale, float zSign);

    Grafo::Devices::AVirtualDevice* m_device; // not counted: the device outlives every sky
    Grafo::Objects::AutoPtr<Grafo::Devices::EffectInstance> m_effectInstance;
    Grafo::Objects::AutoPtr<Grafo::Devices::ASimpleTexture> m_envTexture;
};

} // namespace zyl
