#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ObjectInfo.h"
#include "IGraphicsContextRenderCallback.h"
#include "Vec.h"
#include "pvvisualization_export.h"

namespace zyl {

class AGizmo;
class ICamera;
class ITileSource;
class TileCacheSync;
class TileSetInfo;
class ViewSync;

// The background of a view: 0 the background colour only, 1 a textured
// dome, 2 a cube-mapped box. Scoped: the sky node classes are named SkyDome
// and SkyBox.
enum class SkyType : int { None = 0, Sphere = 1, Box = 2 };

// The rendering interface of one 3D view: a window-bound renderer that draws
// the scene, the tile caches of a city model, gizmos and the sky, answers
// picking and projection questions, and calls its render callbacks around
// every frame. Every operation runs on the GUI thread; Render takes the
// DrawLock around the device work of a frame.
class PVVISUALIZATION_EXPORT GraphicsContext {
public:
    // One hit of RayIntersection.
    struct IntersectionInfo {
        Vec<3, float> position;
        Vec<3, float> normal; // (0, 0, 0) where the picking path has none
        ObjectInfo object;    // invalid when not resolved
    };

    // Qt's modifier bits; more than one may be set.
    enum KeyboardModifier : int { ShiftModifier = 0x02000000, ControlModifier = 0x04000000 };

    GraphicsContext() = default;
    GraphicsContext(const GraphicsContext&) {}
    GraphicsContext& operator=(const GraphicsContext&) { return *this; }
    virtual ~GraphicsContext();

    virtual void Initialize(void* windowHandle, const wchar_t* resourceFolder, double lodQuality,
                            bool tileCachesEnabled) = 0;
    virtual int DeviceWidth() const = 0;
    virtual int DeviceHeight() const = 0;
    virtual void SceneToScreen(const Vec<3, float>& scenePoint, Vec<3, float>& screenPoint) = 0;
    virtual void ScreenToSceneRay(float x, float y, Vec<3, float>& direction) const = 0;
    virtual void RayIntersection(const Vec<2, int>& pixel, bool hint, std::vector<IntersectionInfo>& hits) = 0;
    virtual void Render() = 0;
    virtual void RenderLater() = 0;
    virtual void Resize(int width, int height) = 0;
    virtual void AddGizmo(AGizmo* gizmo) = 0;
    virtual void RemoveGizmo(AGizmo* gizmo) = 0;
    virtual void LoadTileCache(const std::shared_ptr<const TileSetInfo>& tileSet, const std::wstring& dataFolder,
                               const std::shared_ptr<const TileCacheSync>& sync,
                               const std::shared_ptr<ITileSource>& source) = 0;
    virtual void UnloadTileCache(const wchar_t* cacheFolder, const wchar_t* name) = 0;
    virtual void UnloadAllTileCaches() = 0;
    virtual ICamera* Camera() = 0;
    virtual double GetFPS() = 0;
    virtual void SetLodStrategyEnabled(bool enabled) = 0;
    virtual bool GetLodStrategyEnabled() const = 0;
    virtual void Clear() = 0;
    virtual void ChangeSkyType(SkyType type, const std::wstring& texturePath) = 0;
    virtual void OnKeyPressed(int key, KeyboardModifier modifiers) = 0;
    virtual std::shared_ptr<ViewSync> getViewSync() = 0;
    virtual void setLayerVisible(int64_t layer, bool visible) = 0;
    virtual bool isLayerVisible(int64_t layer) const = 0;
    virtual void setLayerLODEnabled(int64_t layer, bool enabled) = 0;
    virtual bool getLayerLODEnabled(int64_t layer) = 0;
    // False for null or for a callback already registered.
    virtual bool AddRenderCallback(IGraphicsContextRenderCallback* callback) = 0;
    virtual void RemoveRenderCallback(IGraphicsContextRenderCallback* callback) = 0;
    virtual bool TileCacheExtentInitialized() const = 0;
};

} // namespace zyl
