#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "BBox.h"
#include "Color4B.h"
#include "GraphicsContext.h"
#include "IHighlightingContext.h"
#include "IImage.h"
#include "ObjectInfo.h"
#include "Ray.h"
#include "Vec.h"
#include "VisOptions.h"
#include "pvvisualization_export.h"

namespace Grafo::Devices {
class ARenderEffect;
class AVirtualDevice;
class ATarget;
class GraphicScheme;
class IRenderCamera;
class SimpleMesh;
} // namespace Grafo::Devices

namespace Grafo::Objects {
class ADevMatrix;
}

namespace Grafo::Graphics {
class ARenderList;
class ARenderNode;
class GroupNode;
class StandardObjectManager;
} // namespace Grafo::Graphics

namespace zyl {

class AGizmo;
class AGizmo2D;
class AGizmo3D;
class EffectManager;
class ICaptureFrame;
class IHighlighting;
class TileCacheRenderer;
class TileCoords;
class TileSetRegion;
struct TileSetSelection;

// Why no window can be drawn on this machine, or empty when an X server
// answers: `withoutDisplay` when DISPLAY is not set, otherwise "no display:
// the X server of DISPLAY=... does not answer". An X server refuses some
// connections of a burst of clients (Xvfb under parallel tests does), so
// a refused connection is tried again for about a second and a half.
PVVISUALIZATION_EXPORT std::string XDisplayProblem(const std::string& withoutDisplay);

// The renderer of one 3D window: binds the window to the process-wide
// graphics device, owns the camera, the world, gizmo and overlay lists, the
// scene lights, the frame passes, the debug console and (when created with
// tile caches) the tile cache runtime, and keeps the view's render settings.
//
// The window handle given to Initialize is the native window of a QWindow
// (an X11 window id), whose client area gives the size of the window
// targets; or null for an off-screen window of the size that Resize last
// gave (0 x 0 until then), used by tests, video export and scripts. The
// device never belongs to a window: closing one view leaves the others
// drawing.
//
// Threads: every operation runs on the thread that drives the window (the
// GUI thread), frames included; the device is used under the DrawLock.
// Only enableRendering may be called from another thread: switching
// rendering off there returns once the frame in progress has ended.
//
// Coordinates: world coordinates are doubles; scene coordinates (what is
// drawn) are floats, world minus the scene origin of the last loaded tile
// set; screen coordinates are pixels of the client area from the top left,
// with depth 0 at the near and 1 at the far plane.
class PVVISUALIZATION_EXPORT GrafoGraphicsContext : public GraphicsContext, public IHighlightingContext {
public:
    struct Impl;

    GrafoGraphicsContext();
    ~GrafoGraphicsContext() override;
    GrafoGraphicsContext(const GrafoGraphicsContext&) = delete;
    GrafoGraphicsContext& operator=(const GrafoGraphicsContext&) = delete;

    // --- GraphicsContext
    // Throws wexception "Failed to initialize DX10 Device" when the shared
    // device cannot be made (only the window and resource path are stored).
    void Initialize(void* windowHandle, const wchar_t* resourcePath, double lodQuality, bool tileCacheEnabled) override;
    // The client size, or the video size during video export.
    int DeviceWidth() const override;
    int DeviceHeight() const override;
    void SceneToScreen(const Vec<3, float>& scenePoint, Vec<3, float>& screenPoint) override;
    void ScreenToSceneRay(float x, float y, Vec<3, float>& direction) const override;
    void RayIntersection(const Vec<2, int>& pixel, bool nearestHint, std::vector<IntersectionInfo>& results) override;
    // Draws and presents one window frame.
    void Render() override;
    // Asks for a repaint of the whole client area (the 3D view's paint
    // handler then calls Render).
    void RenderLater() override;
    // Rebuilds the window targets for the client size (the arguments size
    // an off-screen window), refits the projection and the overlay.
    void Resize(int width, int height) override;
    void AddGizmo(AGizmo* gizmo) override;
    void RemoveGizmo(AGizmo* gizmo) override;
    void LoadTileCache(const std::shared_ptr<const TileSetInfo>& tileSet, const std::wstring& cityDataPath,
                       const std::shared_ptr<const TileCacheSync>& sync,
                       const std::shared_ptr<ITileSource>& source) override;
    void UnloadTileCache(const wchar_t* cacheFolder, const wchar_t* namePrefix) override;
    void UnloadAllTileCaches() override;
    ICamera* Camera() override;
    // The frame-rate estimate; during video export the export frame rate.
    double GetFPS() override;
    void SetLodStrategyEnabled(bool enabled) override;
    bool GetLodStrategyEnabled() const override;
    // Empties the world and removes the loaded tile sets from the runtime
    // (their entries stay in the table of loaded tile caches).
    void Clear() override;
    void ChangeSkyType(SkyType type, const std::wstring& texturePath) override;
    void OnKeyPressed(int key, KeyboardModifier modifiers) override;
    std::shared_ptr<ViewSync> getViewSync() override;
    void setLayerVisible(int64_t layer, bool visible) override;
    bool isLayerVisible(int64_t layer) const override;
    void setLayerLODEnabled(int64_t layer, bool enabled) override;
    bool getLayerLODEnabled(int64_t layer) override;
    bool AddRenderCallback(IGraphicsContextRenderCallback* callback) override;
    void RemoveRenderCallback(IGraphicsContextRenderCallback* callback) override;
    bool TileCacheExtentInitialized() const override;

    // --- Added by this class (virtual)
    virtual void modificationBegin();
    virtual void tilesModified(const TileSetRegion* region, const std::set<TileCoords>* tiles,
                               const std::set<int64_t>* layers);
    virtual void modificationEnd();
    // Frames are drawn only while enabled. Switching off while a frame is
    // being drawn waits (1 ms steps) until it has ended; never call it with
    // false from inside a frame on the drawing thread.
    virtual void enableRendering(bool enabled);
    // Switches to video frames of width x height at frameRate, drawn
    // off-screen by renderNextVideoFrame at times 0, 1 / frameRate, ... and
    // handed to receiver. False when the video targets cannot be made; the
    // context is then back in window mode with the size, frame rate and
    // loader mode it had.
    virtual bool startVideoExport(const std::shared_ptr<ICaptureFrame>& receiver, int width, int height,
                                  double frameRate);
    virtual void renderNextVideoFrame();
    virtual void stopVideoExport();
    // Draws one frame of the scene off-screen into small targets of its own
    // and drops it: the driver compiles the programs a frame uses and takes
    // its textures (the sky's) now rather than in the first frame that is
    // shown or saved. Once per context; nothing once a frame was drawn.
    virtual void PrepareFrame();
    bool FramePrepared() const;
    virtual void AddGizmo(AGizmo3D* gizmo);
    virtual void AddGizmo(AGizmo2D* gizmo);
    virtual void RemoveGizmo(AGizmo3D* gizmo);
    virtual void RemoveGizmo(AGizmo2D* gizmo);
    virtual void setHighlighting(const std::shared_ptr<IHighlighting>& highlighting);
    virtual void setGizmoHighlighting(const ObjectInfo& info, const Color4B& color);

    // Runs the debug console lines read since the last call (Control+Shift+K
    // asks for one without waiting for it); the count run. Every key press
    // runs them, and the frame should too.
    int runConsoleCommands();

    // --- Frames
    // One frame with camera (null: the context's). offscreen leaves out the
    // 3D gizmos and the 2D overlay and is passed to the render callbacks;
    // skipPresent leaves the frame in the colour target.
    void Render(bool offscreen, bool skipPresent, Grafo::Devices::IRenderCamera* camera);

    // --- Accessors
    Grafo::Devices::AVirtualDevice* Device() const;
    Grafo::Graphics::ARenderList* WorldRenderList() const;
    Grafo::Graphics::StandardObjectManager* ObjectManager() const;
    Grafo::Devices::GraphicScheme* GetSceneLighting() const;
    void* Handle() const;
    // Valid while the context lives.
    const wchar_t* ResourcePath() const;
    bool IsUsingDx9() const;
    // The world box; an empty one as minimum +inf, maximum -inf.
    BBox<3, float> worldExtent() const;
    std::shared_ptr<EffectManager> effectManager() const;

    // --- Render settings
    // Validates (an anti-aliasing type the device lacks becomes 1 and the
    // answer false), applies and stores the settings; options may be
    // corrected in place.
    bool setVisOptions(VisOptions& options);
    const VisOptions& getVisOptions() const;
    // The background where no sky is drawn; (-1, -1, -1, -1) and a WARN
    // before the renderers exist.
    void setClearColor(const Vec<4, float>& color);
    Vec<4, float> clearColor() const;

    // --- Tile caches and edits
    // The box of the loaded tiles in scene coordinates (empty without any).
    BBox<3, float> getTileCacheExtent() const;
    Grafo::Graphics::GroupNode* BeginEdit(const std::vector<ObjectInfo>& objects);
    void EndEdit();
    Grafo::Graphics::ARenderList* GetInstancedModel(const wchar_t* path);
    // The tile cache runtime (null without tile caches), for diagnostics and
    // the developer tools.
    std::shared_ptr<TileCacheRenderer> tileCacheRuntime() const;
    // After a frame: whether every visible tile is in the scene and current
    // and no tile is requested or uploading, with at least one tile shown
    // (true without tile caches: nothing to load).
    bool tilesComplete() const;
    // After a frame: whether a tile is requested, uploading, visible and not
    // in the scene yet, or shown while its newer version is being made
    // (false without tile caches, and for tile caches that hold no tile:
    // nothing is on its way).
    bool tilesPending() const;
    // After a frame: of the tiles the view shows, how many are drawn and
    // how many it wants, and whether anything is on its way (tilesPending),
    // for a display of the loading. The wanted count grows as coarse tiles
    // come in and their finer children become visible.
    struct TileLoading {
        int shown = 0;
        int wanted = 0;
        bool pending = false;
    };
    TileLoading tileLoading() const;

    // --- Conversions, rays and picking
    void TileToScene(Vec<3, float>& scene, const Vec<3, double>& world) const;
    void SceneToTile(Vec<3, double>& world, const Vec<3, float>& scene) const;
    void ScreenToScenePoint(float x, float y, float depth, Vec<3, float>& scene) const;
    bool RayIntersectBVH(Vec<3, float>& hit, const Ray<3, float>& ray, Vec<3, float>* normal);
    bool RayIntersectBVH(Vec<3, float>& hit, const Vec<3, double>& origin, const Vec<3, double>& direction);
    bool RayIntersectBVH(Vec<3, float>& hit, const Vec<2, int>& pixel, Vec<3, float>* normal);
    void FindElevation(Vec<3, double>& point);
    // FindElevation that also says whether the probe met the ground (a point
    // it misses keeps its z, which could otherwise be taken for a height).
    bool ProbeElevation(Vec<3, double>& point);
    void getIDsInRegion(const Vec<2, int>& corner0, const Vec<2, int>& corner1, std::vector<TileSetSelection>& results,
                        bool wholeFeatures);
    bool getIDAtPixel(Vec<2, int> pixel, ObjectInfo& out, bool wholeFeatures);
    // One frame with camera (null: the context's) into the window targets,
    // not presented, without gizmos and overlay; then the colour target.
    IImagePtr screenShot(Grafo::Devices::IRenderCamera* camera);
    // One frame as the window shows it (gizmos and overlay drawn),
    // presented; then the colour target, which holds what the window shows.
    // Null when the context draws nothing (rendering off, no device).
    IImagePtr windowFrame();

    // --- Gizmos
    ObjectInfo RegisterGizmo(Grafo::Graphics::ARenderNode* node);
    void UnregisterGizmo(Grafo::Graphics::ARenderNode* node);
    // Made on first request; valid while the context lives.
    Grafo::Devices::SimpleMesh* GetCubeMesh();
    Grafo::Devices::SimpleMesh* GetConeMesh();
    Grafo::Devices::ARenderEffect* GetGizmoEffect();

protected:
    virtual void updateHighlighting(int64_t layer);
    virtual void updateHighlighting(const std::map<ObjectInfo, Color4B>& colors);
    virtual void clearHighlighting(int64_t layer);

    void RenderInternal(bool offscreen, bool skipPresent, Grafo::Devices::IRenderCamera* camera);
    // What sets one frame apart from another: a window frame and a video
    // frame run the same sequence (DrawFrame) with these.
    struct FrameParams {
        // The camera drawn from (borrowed).
        Grafo::Devices::IRenderCamera* camera = nullptr;
        // The frame's time, as the render callbacks and animated effects get it.
        double time = 0.0;
        // Told to the render callbacks; an off-screen frame draws neither the
        // window's gizmos nor its 2D overlay.
        bool offscreen = false;
        // Where the frame is drawn (borrowed).
        Grafo::Devices::ATarget* color = nullptr;
        Grafo::Devices::ATarget* depth = nullptr;
        // Whether the colour target is presented in the window.
        bool present = false;
        // Gets the colour target at the end of the frame (a video frame's
        // receiver), or null.
        ICaptureFrame* capture = nullptr;
    };
    // One frame: callbacks before the world, scene changes, projection,
    // animated effects, the tile cache's frame (with the tile cache and scene
    // updates on), the world, markups, gizmos and overlay, callbacks after.
    void DrawFrame(const FrameParams& frame);
    // Fits near and far to the scene, sets the projection and, when asked,
    // stores view x projection.
    void UpdateCameraProjection(Grafo::Devices::IRenderCamera* camera, Grafo::Objects::ADevMatrix* viewProjection);
    void UpdateDefaultTargets();
    void SetTargets(Grafo::Devices::ATarget* color, Grafo::Devices::ATarget* depth);
    void SetStageOutputs(Grafo::Devices::ATarget* color, Grafo::Devices::ATarget* depth);
    void ConstructOverlayRenderer();
    void ConstructLights();
    // Light 1 follows the camera: at its eye, along its viewing direction.
    void UpdateLights(Grafo::Devices::IRenderCamera* camera);

    Impl& impl() { return *m_impl; }
    const Impl& impl() const { return *m_impl; }

private:
    // Reached through the console command "EnableSceneUpdates".
    void debug_enableSceneUpdates(bool enabled);
    // Registers the tile cache runtime's console commands.
    void registerDebugCommands();
    // The size of the window's client area (an off-screen window's last
    // Resize); false when it cannot be read.
    bool readClientArea(int& width, int& height) const;
    // Deletes the gizmos still added, each taken out of heldGizmos first
    // (a gizmo's destructor asks the context to remove it).
    void deleteHeldGizmos();

    std::unique_ptr<Impl> m_impl;
};

} // namespace zyl
