#pragma once

#include "BBox.h"
#include "Renderer.h"
#include "pvnavoraui_export.h"

#include <map>
#include <set>
#include <memory>
#include <string>

namespace Grafo::Devices {
class ADrawContext;
class AVirtualDevice;
class ContextLock;
class IRenderCamera;
class SimpleMesh;
class TextureInstance;
class ARenderState;
} // namespace Grafo::Devices

namespace Navora {

class Icon2D;
class OverlaySolidEffect;

// Draws the navigation widgets on the graphics device: keeps their device
// resources (resource textures, run-time textures of labels and
// thumbnails, the two stock meshes of the 3D icons), turns each render pass
// into device states, matrices and a viewport, and draws quads, outlines,
// icons and 3D icons. Everything the host must answer (strings, cursors,
// menus, scene queries, the camera hand-over) is left to subclasses.
//
// A pass holds the graphics layer's context lock from BeginRender to
// EndRender and gives the device its rasterizer, depth-stencil and blend
// states and its viewport back at the end. GUI thread only (the thread that
// draws).
class PVNAVORAUI_EXPORT GrafoRenderer : public Renderer {
public:
    ~GrafoRenderer() override;

    bool Create() override;
    bool Destroy() override;
    bool LoadTexture(TextureID id) override;
    void ReleaseTexture(TextureID id) override;
    bool BeginRender(const Box2& viewport, const CameraParameters& camera, RenderMode mode) override;
    bool EndRender() override;
    bool RenderGeometry(unsigned vertexCount, const float* positions, const float* texCoords,
                        const MaterialParams* material) override;
    bool Render(ResourceIcon3D* icon) override;
    bool Render(DynamicIcon2D* icon) override;
    bool Render(ResourceIcon2D* icon) override;
    bool DestroyIcon(DynamicIcon2D*& icon) override;
    bool ProjectToScreen(Vector3 point, Vector2& screen) override;

    virtual void SetSceneCamera(Grafo::Devices::IRenderCamera* camera);
    virtual void ShowTooltip(int x, int y, const wchar_t* text) {}
    virtual void HideTooltip() {}
    // Asks the host for a repaint.
    virtual void postUpdate() {}
    virtual void suspendAnimation(bool suspend) {}
    // The scene's bounding box.
    virtual void worldExtent(zyl::BBox<3, float>& box) {}
    // The camera the library moved to.
    virtual void ApplyCamera(const CameraParameters& camera) {}
    // The host's current camera.
    virtual void QueryCamera(CameraParameters& camera) {}

    Grafo::Devices::IRenderCamera* GetSceneCamera() const;
    Grafo::Devices::AVirtualDevice* GetDevice() const { return device; }

    // Null for kTextureNone, a texture that is not loaded or one without
    // images. A loaded texture's images are acquired (decoded and uploaded)
    // on its first lookup, which drawing does.
    Grafo::Devices::TextureInstance* LookupResourceTexture(TextureID id) const;
    Grafo::Devices::TextureInstance* LookupDynamicTexture(int id) const;

    bool IsRendering() const { return rendering; }
    // The level of detail the last textured draw asked of its texture.
    int LastTextureLevel() const { return lastTextureLevel; }
    // Draw calls that reached the device since construction.
    int DrawCount() const { return drawCount; }
    // The overlay offsets of the current device (half a pixel on devices
    // that address pixel corners, 0 here).
    float HalfPixelOffsetX() const { return halfPixelX; }
    float HalfPixelOffsetY() const { return halfPixelY; }

    // The level of detail of a texture size in pixels: floor(log2(size)),
    // 0 below 2. Levels of a multi-size texture are numbered by it.
    static int SizeToLOD(int size);

    // Device notifications. The graphics layer's context is never lost, so
    // nothing calls these today; they forward to the hooks when the device
    // is this renderer's.
    static void DeviceLostCallback(void* user, Grafo::Devices::AVirtualDevice* device);
    static void DeviceRestoredCallback(void* user, Grafo::Devices::AVirtualDevice* device);

    // The closed outlines of quads as screen-facing ribbons, four vertices
    // per edge; a quad whose first triangle faces away is skipped. Returns
    // the number of vertices written (outPositions: 16 floats x 3 per quad).
    unsigned CalculateLineQuads(unsigned vertexCount, const float* positions, const float* texCoords, float width,
                                float* outPositions, float* outTexCoords) const;

protected:
    GrafoRenderer(Grafo::Devices::AVirtualDevice* device, bool premultiplied);

    // One resource texture with one reference for the caller; null when it
    // has no images.
    virtual Grafo::Devices::TextureInstance* AcquireTexture(TextureID id) = 0;
    virtual void OnDeviceLost() {}
    virtual void OnDeviceRestored() {}

    // A new icon on the texture (one reference added), sized to its raster.
    DynamicIcon2D* CreateDynamicIcon(Grafo::Devices::TextureInstance* texture, bool flipped);
    bool RenderGeometry(unsigned vertexCount, const float* positions, const float* texCoords,
                        const MaterialParams* material, Grafo::Devices::TextureInstance* texture);
    bool RenderIcon2D(Icon2D* icon, Grafo::Devices::TextureInstance* texture, bool flipped);
    std::unique_ptr<OverlaySolidEffect> GetEffectFromMaterial(const MaterialParams* material,
                                                              Grafo::Devices::TextureInstance* texture);
    bool SetRenderStates(DrawMode mode, const OverlaySolidEffect* effect);
    bool SetMatrices(const CameraParameters& camera, float offsetX, float offsetY);
    bool InitGeometry();
    void FreeGeometry();
    void ReleaseResourceTextures();
    void ReleaseDynamicTextures();
    bool IsFrontFacingTriangle(const Vector3& a, const Vector3& b, const Vector3& c) const;
    bool IsFrontFacingTriangle(float ax, float ay, float az, float bx, float by, float bz, float cx, float cy,
                               float cz) const;
    bool IsFrontFacingTriangle(const float* a, const float* b, const float* c) const;

    // The device's state of a name: its own, or one made here for the names
    // the navigation widgets use that the device lacks.
    Grafo::Devices::ARenderState* StateNamed(const wchar_t* name);
    bool IsPremultiplied() const { return premultiplied; }

private:
    Grafo::Devices::AVirtualDevice* device;
    bool premultiplied;
    Grafo::Devices::IRenderCamera* sceneCamera = nullptr;
    bool rendering = false;
    const wchar_t* lastRasterizer = nullptr;
    const wchar_t* lastDepthStencil = nullptr;
    const wchar_t* lastBlend = nullptr;
    int savedViewport[4] = {0, 0, 0, 0};
    Grafo::Devices::ADrawContext* drawContext = nullptr; // one reference while a pass is open
    std::unique_ptr<Grafo::Devices::ContextLock> passLock;
    float halfPixelX = 0.0f;
    float halfPixelY = 0.0f;
    Vector3 eye;
    int nextDynamicId = 1;
    Grafo::Devices::SimpleMesh* sphereMesh = nullptr;
    Grafo::Devices::SimpleMesh* ringsMesh = nullptr;
    // Null entries of texturesToAcquire wait for their first lookup.
    mutable std::map<TextureID, Grafo::Devices::TextureInstance*> resourceTextures;
    mutable std::set<TextureID> texturesToAcquire;
    std::map<int, Grafo::Devices::TextureInstance*> dynamicTextures;
    std::map<std::wstring, Grafo::Devices::ARenderState*> madeStates;
    int lastTextureLevel = -1;
    int drawCount = 0;
};

} // namespace Navora
