#pragma once

#include "Box2.h"
#include "CameraParameters.h"
#include "Vector2.h"
#include "Vector3.h"
#include "pvnavoraui_export.h"

#include <cstdint>
#include <map>
#include <string>

namespace Navora {

class DynamicIcon2D;
class PixelIcon2D;
class ResourceIcon2D;
class ResourceIcon3D;

// Resource images 0..191 of the library's texture table; kTextureNone means
// no texture.
using TextureID = int;
constexpr TextureID kTextureNone = 193;

// The renderer's cursors.
enum CursorID : int {
    CursorBlank = 0,
    CursorOrbit = 1,
    CursorZoom = 2,
    CursorPan = 3,
    CursorLook = 4,
    CursorLookAtSurface = 5,
    CursorWalk = 6,
    CursorWalkForward = 7,      // 7..14: forward, back, right, left, then the diagonals
    CursorWalkFastForward = 15, // 15..22: the same in fast mode
    CursorInvalidArea = 23,
    CursorCubePointer = 24,
    CursorArrow = 26,
    CursorNone = 27, // no cursor requested
};

// Context menus the host opens for a widget.
enum MenuID : int {
    MenuWheelFirst = 0, // 0..3 the wheels' menus
    MenuCube = 4,
    MenuShot = 5,
    MenuSequence = 6,
};

// The string id that means no label.
constexpr int kStringNone = 107;

// Everything the navigation library needs from its host to appear on screen:
// drawing of the widgets, text labels, cursors, menus, scene queries and
// hit tests of the library's own widgets. The library holds one renderer and
// never owns it. The base keeps what every renderer shares: texture
// reference counts, a cache of text labels by string id, the deferral of
// cursor changes during a gesture, and ray picking of widget quads.
// GUI thread only.
class PVNAVORAUI_EXPORT Renderer {
public:
    enum RenderMode : int {
        Overlay = 0, // 2D in view pixels, y up
        Widget = 1,  // 3D through the given camera, own depth
        Scene = 2,   // the scene's own camera and depth
    };

    enum DrawMode : int {
        Filled = 0,
        Outline = 1,
        FilledOnTop = 2,
        OutlineOnTop = 3,
        FilledNoDepthWrite = 4,
        FilledNoDepth = 5,
        Icon = 6,
    };

    struct MaterialParams {
        float red = 1.0f;
        float green = 1.0f;
        float blue = 1.0f;
        float opacity = 1.0f;
        TextureID texture = kTextureNone;
        DrawMode drawMode = Filled;
        float lineWidth = 1.0f; // carried for the toolbar; not read here
    };

    Renderer() = default;
    virtual ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    virtual bool Create() = 0;
    virtual bool Destroy() = 0;
    // Releases textures and labels nobody references, then loads referenced
    // textures that are not loaded yet.
    virtual void UpdateResources();
    virtual bool LoadTexture(TextureID id) = 0;
    virtual void ReleaseTexture(TextureID id) = 0;
    virtual bool BeginRender(const Box2& viewport, const CameraParameters& camera, RenderMode mode) = 0;
    virtual bool EndRender() = 0;
    virtual bool RenderGeometry(unsigned vertexCount, const float* positions, const float* texCoords,
                                const MaterialParams* material) = 0;
    virtual bool BeginPick(const Vector2& point, const Box2& viewport, const CameraParameters& camera, RenderMode mode);
    virtual bool EndPick() { return true; }
    virtual bool PickGeometry(unsigned vertexCount, const float* positions, int id);
    virtual int GetPickedID() { return pickedId; }
    virtual bool Render(ResourceIcon3D* icon) = 0;
    virtual bool Render(DynamicIcon2D* icon) = 0;
    virtual bool Render(ResourceIcon2D* icon) = 0;
    virtual std::wstring LoadStringResource(int stringId) = 0;
    virtual PixelIcon2D* CreateImageData(TextureID id) = 0;
    virtual DynamicIcon2D* CreateSceneScreenshot(int width, int height, const CameraParameters& camera) = 0;
    virtual DynamicIcon2D* CreateTextLabel(const wchar_t* text, float pixelSize, int width, int height) = 0;
    virtual DynamicIcon2D* CreateTooltip(const wchar_t* text) = 0;
    virtual DynamicIcon2D* CreateTooltipHUD(const wchar_t* text) = 0;
    virtual DynamicIcon2D* CreateMessageHUD(const wchar_t* text) = 0;
    virtual DynamicIcon2D* CreatePivotLabel(const wchar_t* text) = 0;
    virtual DynamicIcon2D* CreateMiniWheelLabel(const wchar_t* text) = 0;
    virtual DynamicIcon2D* CreateUCSMenuLabel(const wchar_t* text, const wchar_t* badge, bool highlighted,
                                              int width) = 0;
    // Deletes the icon and nulls the pointer.
    virtual bool DestroyIcon(DynamicIcon2D*& icon) = 0;
    virtual bool QueryRaySceneIntersection(const Vector3& origin, const Vector3& direction, Vector3& hit) = 0;
    // The base ignores the pixel and casts the given ray.
    virtual bool QueryMouseRaySceneIntersection(int x, int y, const Vector3& origin, const Vector3& direction,
                                                Vector3& hit);
    virtual bool QueryRectSceneIntersection(int left, int bottom, int right, int top, Vector3& point);
    virtual bool BeginMouseoverComponent(bool highlight);
    virtual bool GetMouseoverComponent(Vector2 cursor, Vector3& point, Vector3& normal);
    virtual bool EndMouseoverComponent();
    // While deferred only remembered; otherwise applied, even when unchanged.
    virtual bool SetCursor(CursorID id);
    virtual bool SetCursorPosition(int x, int y) = 0;
    virtual bool OpenMenu(MenuID id) = 0;
    virtual bool OpenUCSMenu(int x, int y) = 0;
    virtual bool ProjectToScreen(Vector3 point, Vector2& screen);

    void AddTextureReference(TextureID id);
    void RemoveTextureReference(TextureID id);
    void ReferenceTexture(TextureID id, bool add);
    // The cached label of a string id with one more reference; made on first
    // use from the string's text. Null for kStringNone and ids without a
    // label kind.
    DynamicIcon2D* AcquireLabel(int stringId);
    // Drops one reference; always null so callers can clear their pointer.
    // The icon goes at the next UpdateResources.
    DynamicIcon2D* ReleaseLabel(int stringId);
    DynamicIcon2D* CreateTooltipForString(int stringId);
    DynamicIcon2D* CreateTooltipHUDForString(int stringId);
    DynamicIcon2D* CreateMessageHUDForString(int stringId);
    DynamicIcon2D* CreatePivotLabelForString(int stringId);
    DynamicIcon2D* CreateMiniWheelLabelForString(int stringId);
    void SetCursorDeferred(bool deferred);

    CursorID GetCurrentCursor() const { return currentCursor; }

protected:
    // Actually sets the host's cursor.
    virtual bool SetCursorIcon(CursorID id) = 0;

private:
    double bestPickDistance = 1.7976931348623157e308;
    int pickedId = -1;
    Vector3 rayOrigin;
    Vector3 rayDirection;
    CursorID currentCursor = CursorArrow;
    bool cursorDeferred = false;
    CursorID deferredCursor = CursorNone;
    std::map<TextureID, std::int64_t> textureCounts;
    std::map<TextureID, bool> textureLoaded;
    std::map<int, DynamicIcon2D*> labelCache;
    std::map<int, std::int64_t> labelCounts;
};

} // namespace Navora
