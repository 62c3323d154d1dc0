#pragma once

#include "Box2.h"
#include "Renderer.h"
#include "ResourceIcon2D.h"
#include "ToolbarButton.h"
#include "ToolbarButtonList.h"
#include "TweenSequence.h"
#include "Vector2.h"
#include "pvnavoraui_export.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace Navora {

class CameraOperations;
class ToolbarObserver;

// The animated strip of buttons over the 3D view. It docks at the middle of
// one edge of the view (layout modes 0 left, 1 top, 2 right, 3 bottom) or
// hangs next to the orientation cube at one of the cube's corners (modes 4
// to 7); the user drags it by its grip to another edge. Each layout pass
// measures the buttons, drops those that do not fit behind the overflow
// button, keeps clear of the cube and of the reserved corner, and places
// them; the strip's centre and size glide to their new values, and its
// opacity follows the pointer's distance. Coordinates are overlay pixels,
// origin at the lower left, y up. GUI thread only.
//
// Files: Toolbar.cpp (configuration and layout), ToolbarInteraction.cpp
// (pointer, looks, notifications, buttons by id), ToolbarDrawing.cpp
// (drawing, opacity, textures).
class PVNAVORAUI_EXPORT Toolbar {
public:
    enum LayoutMode : std::int32_t {
        LayoutLeft = 0,
        LayoutTop = 1,
        LayoutRight = 2,
        LayoutBottom = 3,
        // Hanging at the cube; the cube's corner decides which.
        LayoutCubeTopLeft = 4,
        LayoutCubeTopRight = 5,
        LayoutCubeBottomRight = 6,
        LayoutCubeBottomLeft = 7,
    };

    // Indices of colors.
    enum Colour : int {
        ColourBackground = 0,
        ColourEdge = 1,
        ColourHighlight = 2,
        ColourHover = 3,
        ColourPressed = 4,
        ColourOutline = 5,
        ColourToggled = 6,
        ColourGripStrip = 7,
        ColourSeparator = 8,
        kColourCount = 9,
    };

    struct Rgba {
        double red;
        double green;
        double blue;
        double alpha;
    };

    static constexpr double kGlideSeconds = 0.2;
    static constexpr double kFadeSeconds = 0.5;
    // The catchment box is the strip grown by this on every side.
    static constexpr int kCatchmentMargin = 4;

    Toolbar();
    // Releases no texture reference (the owner calls Shutdown first) and
    // owns neither observers, renderer nor camera operations.
    virtual ~Toolbar();
    Toolbar(const Toolbar&) = delete;
    Toolbar& operator=(const Toolbar&) = delete;

    // Textures: collected from every button, sub-button and strip icon.
    virtual bool RefreshTextures();
    virtual bool Initialize();
    virtual bool Shutdown();
    // Clears layoutDirty; once initialized runs the layout pass and the
    // hover update.
    virtual void UpdateLayout();
    virtual void Draw();

    // Pointer input (overlay pixels, y up). While locked all refuse.
    virtual bool OnPointerMove(int x, int y);
    virtual bool OnPointerDown(int x, int y);
    virtual bool OnPointerUp(int x, int y);
    virtual bool OnContextRequest(int x, int y);
    // Answers for the last hover update; does not recompute it.
    virtual bool IsOverButton(int x, int y);

    virtual void NotifyButtonClicked(ToolbarButton& button);
    virtual bool NotifyButtonPressed(ToolbarButton& button);
    virtual void NotifyHoverEntered(ToolbarButton& button);
    virtual void NotifyHoverLeft(ToolbarButton& button);
    virtual bool NotifyFlyoutRequested(ToolbarButton& button);
    virtual bool NotifyContextRequested(ToolbarButton& button);
    virtual void NotifyOverflowChanged(ToolbarButton& button);
    virtual void NotifyLayoutModeChanged();
    virtual void NotifyMoved();

    // Configuration.
    void SetFlyoutIcon(TextureID texture, int width, int height);
    // orientation 1: the icon of a horizontal strip; anything else: vertical.
    void SetGripIcon(int orientation, TextureID texture, int width, int height);
    void SetMoreIcon(int orientation, TextureID texture, int width, int height);
    void SetCornerIcons(TextureID topLeft, TextureID topRight, TextureID bottomLeft, TextureID bottomRight, int width,
                        int height);
    void SetStripCornerIcons(TextureID topLeft, TextureID topRight, TextureID bottomLeft, TextureID bottomRight,
                             int width, int height);
    void SetLayoutMode(int mode);
    void SetHorizontal(int value);
    void SetVisible(bool value);
    bool IsVisible() const { return visible; }
    void Resize(int width, int height);
    void SetMaximumSize(int width, int height);
    void SetReservedCorner(int width, int height);
    void SetObstacleBox(const Box2& box) { obstacleBox = box; }
    // A strip hanging at the cube moves to the left or right edge where it
    // is; false (and nothing changes) in an edge mode.
    bool UnlinkFromObstacle();
    // Minimum inclusive, maximum exclusive.
    bool IsPointInside(int x, int y);
    // The strip's box as it is now.
    Box2 GetBox();

    // Observers and host state.
    bool AddObserver(ToolbarObserver* observer);
    std::size_t RemoveObserver(ToolbarObserver* observer);
    void SetLocked(bool value);
    bool IsLocked() const { return locked; }
    const std::wstring& GetHoverButtonName() const;
    int GetHoverButtonId() const;

    // Buttons by id: a top-level id matches its button, a sub-button id the
    // flyout that holds it.
    bool HasButton(int id) const;
    bool IsButtonEnabled(int id) const;
    bool IsButtonHidden(int id) const;
    bool IsButtonOverflowed(int id) const;
    bool IsButtonToggled(int id) const;
    bool SetButtonEnabled(int id, bool value);
    bool SetButtonHidden(int id, bool value);
    bool SelectSubButton(int id);
    bool SetButtonToggled(int id, bool value);

    // Process-wide: how far (in multiples of the strip's smaller half
    // extent) the pointer keeps the strip opaque, and the smallest opacity
    // change the strip follows. Each returns the value now in force.
    static double SetProximityFactor(double value);
    static double SetOpacityThreshold(double value);
    static double GetProximityFactor();
    static double GetOpacityThreshold();

    // The opacity the pointer's place asks for.
    double ProximityOpacity();

    // Collaborators, not owned.
    CameraOperations* cameraOperations = nullptr;
    Renderer* renderer = nullptr;

    ResourceIcon2D flyoutArrowIcon;
    ResourceIcon2D gripIcons[2];   // horizontal strip, vertical strip
    ResourceIcon2D moreIcons[2];   // horizontal strip, vertical strip
    ResourceIcon2D cornerIcons[4]; // top left, top right, bottom left, bottom right
    ResourceIcon2D stripCornerIcons[4];
    Rgba colors[kColourCount];

    std::int32_t layoutMode = LayoutRight;
    std::int32_t horizontal = 0;
    Vector2 linkOffset;
    Vector2 dockOffset;
    float minOpacity = 0.3f;
    float maxOpacity = 1.0f;
    std::int32_t borderWidth = 2;
    std::int32_t lineWidth = 1;
    std::int32_t innerMargin = 2;
    std::int32_t spacing = 5;
    std::int32_t viewWidth = 0;
    std::int32_t viewHeight = 0;
    std::int32_t reservedWidth = 0;
    std::int32_t reservedHeight = 0;
    std::int32_t maxWidth = -1;
    std::int32_t maxHeight = -1;
    Box2 obstacleBox;
    // The cube's corner: 0 top right, 1 bottom right, 2 top left, 3 bottom left.
    std::int32_t obstacleCorner = 0;
    bool initialized = false;
    bool visible = false;
    bool locked = false;
    bool layoutDirty = false;

    TweenSequence centerX;
    TweenSequence centerY;
    TweenSequence halfWidth;
    TweenSequence halfHeight;
    TweenSequence hitCenterX;
    TweenSequence hitCenterY;
    TweenSequence hitHalfWidth;
    TweenSequence hitHalfHeight;
    TweenSequence opacity{1.0};

    // Pointer state.
    std::int32_t pointerX = 0;
    std::int32_t pointerY = 0;
    std::int32_t pressX = 0;
    std::int32_t pressY = 0;
    bool pointerDown = false;
    bool pressed = false;
    std::int64_t pressedIndex = -1;
    bool hovering = false;
    std::int64_t hoverIndex = -1;
    bool insideStrip = false;
    bool insideCatchment = false;
    bool dragging = false;
    Vector2 dragStartOffset;

    ToolbarButtonList buttons;
    std::vector<TextureID> heldTextures;
    std::wstring emptyName;
    std::set<ToolbarObserver*> observers;

    bool animate = false;
    bool animatePosition = false;
    bool animateSize = false;
    bool positionGliding = false;
    bool sizeGliding = false;
    bool fading = false;

private:
    // Sets layoutDirty and asks for a frame, once per pending request.
    void RequestRepaint();
    // Asks for a frame at once.
    void RequestUpdate();
    void LayoutPass();
    double AvailableLength(double thickness) const;
    void ClampDockOffset();
    void GlideTo(TweenSequence& sequence, double target, bool animated);
    bool UpdateLook(std::size_t index, bool& claimed);
    void HoverUpdate();
    void ReportHoverChange(bool wasHovering, std::int64_t oldIndex);
    void Drop();
    bool RefreshOpacityTarget();
    bool CollectTextures(bool releaseOnly);
    ToolbarButton* FindMatch(int id);
    const ToolbarButton* FindMatch(int id) const;
    ToolbarButton* FindFlyoutHolding(int id);
    static void TakeSubButton(ToolbarButton& flyout, const ToolbarButton& sub);
    bool IsLaidOut(const ToolbarButton* button) const;
    const ToolbarButton* FirstOfKind(std::int32_t kind) const;

    void DrawPanel(double stripOpacity);
    void DrawButton(ToolbarButton& button, double stripOpacity);
    void DrawQuad(double minX, double minY, double maxX, double maxY, int colour, Renderer::DrawMode mode,
                  double stripOpacity);
    void DrawLine(double x0, double y0, double x1, double y1, int colour, float width, double stripOpacity);
    void DrawIconAt(ResourceIcon2D& icon, const Vector2& centre, double opacity);
};

} // namespace Navora
