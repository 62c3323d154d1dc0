#pragma once

#include "RegionListenerState.h"
#include "Renderer.h"
#include "Stopwatch.h"
#include "Vector2.h"
#include "pvnavoraui_export.h"

#include <memory>
#include <vector>

namespace Navora {

class CameraOperations;
class PixelIcon2D;

// The interactive body of a navigation wheel: pictures stacked over an
// invisible, colour-coded region map. The region under the cursor is found
// by its colour; its pictures, caption and delayed tooltip are shown and the
// menu's input goes to its listener. While shown, the cursor cannot leave
// the map (the menu is pushed along); while hidden (a region acts), the map
// travels with the cursor so that the same region stays hot.
//
// Positions are overlay pixels, origin at the view's lower left, y up; the
// host lets the cursor run past the view's edges, so they may lie outside it.
// The menu owns its two region maps and every listener and picture that
// arrives in a region record; labels belong to the renderer's label cache.
// GUI thread only.
class PVNAVORAUI_EXPORT TrackMenu {
public:
    TrackMenu();
    TrackMenu(const TrackMenu&) = delete;
    TrackMenu& operator=(const TrackMenu&) = delete;

    // Destroys the two region maps; the regions' own objects are released
    // by ClearRegions, which the owner calls first.
    virtual ~TrackMenu();
    virtual void SetCameraOperations(CameraOperations* ops) { cameraOperations = ops; }
    virtual void SetRenderer(Renderer* r) { renderer = r; }
    virtual bool Create() { return true; }
    virtual bool ClearRegions();
    // The frame entry: tracks, hit-tests and draws.
    virtual void Render();
    virtual void MouseMove(int x, int y);
    virtual void MouseDown(int x, int y);
    virtual void MouseUp(int x, int y);
    // Key ids: 0 Shift, 1 Ctrl, others as the host sends them. The result is
    // whether the hot region's picture changed.
    virtual bool KeyDown(int key);
    virtual bool KeyUp(int key);
    virtual void SetViewSize(int width, int height);
    virtual void SetPosition(int x, int y);
    virtual bool OpenMenu();
    virtual bool AddRegion(const RegionListenerState& region);
    virtual bool SetDefaultRegion(const RegionListenerState& region);
    virtual bool SetImage(TextureID texture);
    virtual bool SetAlternateImage(TextureID texture);
    virtual void UseAlternateImage(bool alternate);
    virtual bool SetMenuID(MenuID id)
    {
        menuId = id;
        return true;
    }
    // Null past the end. The owner switches enabled through it.
    virtual RegionListenerState* GetRegion(unsigned index);
    // Copies the record; no listener is told.
    virtual void SetHotRegion(const RegionListenerState& region) { hotRegion = region; }
    // The hot record itself: listeners rewrite its cursor and cursor text
    // for the action they start.
    virtual RegionListenerState* GetHotRegion() { return &hotRegion; }
    virtual PixelIcon2D* GetCurrentImage() { return regionMap; }
    virtual void SetSize(int width, int height);
    virtual void SetOpacity(float opacity);
    virtual void Draw();
    virtual void Update();

    // Each tells whether something visible changed.
    bool UpdateHotRegion();
    bool TrackCursor();
    bool UpdateTooltip();

    void SetVisible(bool show);
    void SetInteractive(bool on);
    void SetResourcesLoaded(bool force);
    // Switches owned by the caller; a null pointer counts as on. The second
    // is kept for the listeners and not read by the menu.
    void SetDisplayFlags(const bool* tooltips, const bool* hudMessages, const bool* cursorText);
    void SetFixedPosition(bool on) { fixedPosition = on; }
    void SetTrackingSuspended(bool on) { trackingSuspended = on; }
    void SetLocked(bool on) { locked = on; }

    bool IsVisible() const { return visible; }
    bool IsInteractive() const { return interactive; }
    bool IsButtonDown() const { return buttonDown; }
    bool IsShiftDown() const { return shiftDown; }
    bool IsCtrlDown() const { return ctrlDown; }
    bool IsResourcesLoaded() const { return resourcesLoaded; }
    bool IsFixedPosition() const { return fixedPosition; }
    bool IsTrackingSuspended() const { return trackingSuspended; }
    bool IsLocked() const { return locked; }
    int GetWidth() const { return viewWidth; }
    int GetHeight() const { return viewHeight; }
    Vector2 GetCursorPosition() const { return Vector2(cursorX, cursorY); }
    CameraOperations* GetCameraOperations() const { return cameraOperations; }
    Renderer* GetRenderer() const { return renderer; }
    const bool* GetHudMessagesFlag() const { return showHudMessages; }
    MenuID GetMenuID() const { return menuId; }
    int GetRegionCount() const { return static_cast<int>(regions.size()); }
    RegionListenerState* GetDefaultRegion() { return &defaultRegion; }

    // The point of the map nearest to (x, y) on the line from the map's
    // centre: (x, y) itself when it lies on the map, else found by bisection
    // (region maps have an opaque pixel at their centre).
    static Vector2 FindNearestInside(const PixelIcon2D& map, double x, double y);
    // Colours match when their distance in red, green, blue is below 0.14.
    static bool ColorsMatch(const Vector3& a, const Vector3& b);

    // Written directly by the owning wheel.
    CursorID menuCursor = CursorArrow;
    bool clearOutside = false; // welcome mode
    ResourceIcon2D* clearOutsideImage = nullptr;
    bool sizeFixed = true;

private:
    void RequestUpdateWhenShown();
    bool ColorUnderCursor(Vector3& color) const;
    void CentreRegionPictures(const Vector2& centre);
    void LoadRegionResources(RegionListenerState& region, bool load);
    void SizeRegionPictures(RegionListenerState& region, double width, double height, double captionFactor);
    // Takes the listener and pictures of an arriving record into the menu's
    // keeping (each object once).
    void AdoptRegionObjects(const RegionListenerState& region);
    // Frees the listener and pictures of a record and clears its pointers.
    void DestroyRegionObjects(RegionListenerState& region);
    bool SetMap(std::unique_ptr<PixelIcon2D>& slot, TextureID texture);
    static bool FlagOn(const bool* flag) { return flag == nullptr || *flag; }

    PixelIcon2D* regionMap = nullptr; // primaryImage or alternateImage
    std::unique_ptr<PixelIcon2D> primaryImage;
    std::unique_ptr<PixelIcon2D> alternateImage;
    // What the region records brought; the records only point at them.
    std::vector<std::unique_ptr<RegionListener>> ownedListeners;
    std::vector<std::unique_ptr<ResourceIcon2D>> ownedPictures;
    std::vector<RegionListenerState> regions;
    RegionListenerState hotRegion;
    RegionListenerState defaultRegion;
    MenuID menuId = MenuWheelFirst;
    bool interactive = true;
    int viewWidth = 0;
    int viewHeight = 0;
    int cursorX = 0;
    int cursorY = 0;
    int dragOffsetX = 0;
    int dragOffsetY = 0;
    bool buttonDown = false;
    bool shiftDown = false;
    bool ctrlDown = false;
    bool visible = false;
    bool resourcesLoaded = false;
    bool fixedPosition = false;
    bool openingMenu = false;
    bool trackingSuspended = false;
    bool locked = false;
    int menuWidth = 128;
    int menuHeight = 128;
    CameraOperations* cameraOperations = nullptr;
    Renderer* renderer = nullptr;
    Stopwatch hoverTime;
    const bool* showTooltips = nullptr;
    const bool* showHudMessages = nullptr;
    const bool* showCursorText = nullptr;
};

} // namespace Navora
