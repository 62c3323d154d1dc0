#pragma once

#include "Box2.h"
#include "CameraParameters.h"
#include "GyrantParameters.h"
#include "GyrantTransitionShotObserver.h"
#include "Vector2.h"
#include "Vector3.h"
#include "pvnavoraui_export.h"

#include <set>
#include <string>

namespace Navora {

class ApplicationParameters;
class CameraOperations;
class DynamicIcon2D;
class GyrantObserver;
class Renderer;
class RewindHistory;

// The orientation cube in a corner of the 3D view: 26 parts (faces, edges,
// corners), a compass of 4 letters and 28 segments, and flat controls (roll
// arrows, home, lock, menu, coordinate-system label). A click on a part
// turns the camera to that side, a drag orbits; the cube fades in as the
// cursor comes near.
//
// Geometry is in the cube frame: x along the scene's front, y its up made
// perpendicular, z = front x up; the outer half-size is 0.095. Hit tests go
// through the renderer's ray picking. The view manager owns the cube and
// feeds it input; GUI thread only.
class PVNAVORAUI_EXPORT Gyrant {
public:
    static constexpr int kCubeParts = 26;
    static constexpr int kPartCount = 58;
    static constexpr int kFirstLetter = 26;
    static constexpr int kFirstSegment = 30;
    enum Control : int { RollCounterClockwise = 0, RollClockwise = 1, Home = 2, Lock = 3, Menu = 4, UcsLabel = 5 };

    Gyrant();
    Gyrant(const Gyrant&) = delete;
    Gyrant& operator=(const Gyrant&) = delete;

    virtual ~Gyrant();
    virtual void SetCameraOperations(CameraOperations* ops) { cameraOperations = ops; }
    virtual void SetRenderer(Renderer* r) { renderer = r; }
    virtual void SetRewindHistory(RewindHistory* history) { rewindHistory = history; }
    virtual bool CreateResources();
    virtual bool ReleaseResources();
    virtual void Render();
    // Positions with y up from the bottom of the view.
    virtual bool OnMouseMove(int x, int y);
    virtual bool OnMouseDown(int x, int y);
    virtual bool OnMouseUp();
    virtual bool OnRightMouseDown();
    virtual bool OnRightMouseUp(int x, int y);
    virtual bool OpenContextMenu();
    virtual void OpenUCSMenu();
    virtual void GoHome();
    virtual void Update(bool repaint);
    // Bracket the camera changes the cube starts, for the rewind history.
    virtual void BeginCameraChange();
    virtual void EndCameraChange();
    // The attached shot ended or was stopped.
    void OnTransitionShotEnded();

    // y from the top of the view; runs Update with repaint.
    void SetCursorPosition(int x, int yFromTop);
    void SetViewSize(int width, int height);
    void GetWidgetSize(int& width, int& height) const;
    void SetUCSName(const std::wstring& name, bool repaint);

    bool AddObserver(GyrantObserver* observer);
    int RemoveObserver(GyrantObserver* observer);

    GyrantParameters& GetParameters() { return parameters; }

    // Queries.
    bool IsHoverOnCube() const { return hoveredPart >= 0 && hoveredPart < kFirstSegment; }
    bool IsHoverOnCompass() const { return hoveredPart >= kFirstLetter && hoveredPart < kPartCount; }
    bool IsArrowHighlighted() const { return parameters.showControls && hoveredControl >= 0 && hoveredControl <= 5; }
    bool IsArrowPressed() const { return parameters.showControls && pressedControl >= 0 && pressedControl <= 5; }
    int GetHoveredControl() const { return parameters.showControls ? hoveredControl : -1; }
    bool IsHoverOnAnything() const;
    bool IsHighlighted() const { return highlighted; }
    bool IsCapturingInput() const { return dragging; }
    bool IsAlignedWithFace() const;
    bool IsAlignedWithPart() const;
    std::wstring GetToolTipText() const;
    std::string GetShownPartName() const;
    // A position query (y up): whether a part or a control is there.
    bool IsOverCube(int x, int y);

    int GetHoveredPart() const { return hoveredPart; }
    int GetShownPart() const { return shownPart; }
    int GetClosestPart() const { return closestPart; }
    float GetClosestCosine() const { return closestCosine; }
    int GetPixelSize() const { return pixelSize; }
    float GetOpacity() const { return opacity; }
    float GetProximity() const { return proximity; }
    bool IsFaceArrowShown(int face) const { return face >= 0 && face < 6 && faceArrowShown[face]; }
    bool AreRollArrowsShown() const { return rollArrowsShown; }

    // The part table.
    static Vector3 PartDirection(int part);
    static const char* PartName(int part);
    static const char* ControlName(int control);
    // Index of the part 0..25 whose direction is exactly d; -1 none.
    static int FindPart(const Vector3& d);

    // The cube frame of the scene (x front, y up, z front x up).
    void CubeFrame(Vector3& x, Vector3& y, Vector3& z) const;
    Vector3 ToCube(const Vector3& world) const;
    Vector3 FromCube(const Vector3& cube) const;

    // Part geometry in the cube frame; pick boxes grow on the silhouette.
    void PartBox(int part, bool forPick, Vector3& lo, Vector3& hi) const;
    // The 3D hit test at a point (y up) and the 2D test of the controls.
    int PickParts(const Vector2& point);
    int PickControls(const Vector2& point);
    // The cube's viewport and camera of the present view direction.
    Box2 RenderBox() const;
    CameraParameters CubeCamera() const;
    Vector2 ControlCentre(int control) const;
    double ControlHalfSize(int control, bool forPick) const;

private:
    struct Quad {
        float p[12];
        float uv[8];
    };
    int QuadsOfBox(const Vector3& lo, const Vector3& hi, Quad* out, bool allSides) const;
    bool ArrowRuleApplies() const;
    bool FaceArrowQuad(int face, bool forPick, Quad& quad) const;
    void CompassQuad(int part, Quad& quad) const;
    Vector3 TurnAboutUp(const Vector3& d) const;
    int NotificationId() const;
    void UpdateViewDirection();
    void UpdateClosestPart();
    bool UpdateHover();
    bool UpdateProximity(bool closestChanged);
    void UpdateCornerAndSize();
    void RebuildLabels(bool repaint);
    void ClearHover();
    void ChooseCompassSigns();
    void Click();
    void ToggleLock();
    void StartViewAlign(bool axes[6], double roll, double heading, bool keepUp, bool frameGiven,
                        const Vector3& direction, const Vector3& up, const Vector3& front);
    void AttachObserver();
    void DrawPart(int part, const float color[3], float alpha, int texture, int mode, bool withArrow);
    void DrawQuads(const Quad* quads, int count, const float color[3], float alpha, int texture, int mode,
                   float lineWidth);
    void DrawControls();
    bool ControlsActive() const;
    bool IsVerticalView() const;
    bool IsShotRunning() const;
    bool Locked() const;
    ApplicationParameters* AppParameters() const;

    GyrantParameters parameters;
    CameraOperations* cameraOperations = nullptr;
    Renderer* renderer = nullptr;
    RewindHistory* rewindHistory = nullptr;

    // Hit testing.
    int hoveredPart = -1;
    int shownPart = -1;
    int hoveredControl = -1;
    int pressedControl = -1;
    int controlAtPress = -1;
    int closestPart = -1;
    float closestCosine = -1.0f;
    bool faceArrowShown[6] = {};
    int cursorX = 0;
    int cursorY = 0; // from the top
    bool pickingSuppressed = false;
    Vector3 viewDirection; // cube frame
    Vector3 viewUp;        // cube frame
    Vector3 worldView;

    // Layout.
    int pixelSize = 0;
    int viewWidth = 0;
    int viewHeight = 0;
    float anchor[2] = {0, 0};
    float direction[2] = {1, 1};
    int lastScreenLocation = -1;
    float proximity = 0.0f;
    float opacity = 1.0f;
    bool highlighted = false;
    bool rollArrowsShown = false;
    bool lastCompassFlag = false;
    DynamicIcon2D* labels[2] = {nullptr, nullptr};
    std::wstring ucsName;
    std::wstring worldSpaceName;

    // Interaction.
    bool buttonDown = false;
    bool dragging = false;
    bool pressed = false;
    bool rightLatch = false;
    int pressX = 0;
    int pressY = 0;
    int lastX = 0;
    int lastY = 0;
    int accumulator[2] = {0, 0};
    bool horizontalSign = false;
    bool verticalSign = false;
    double savedOrbitSpeed = 5.0;
    bool savedKeepUpright = true;
    bool savedKeepUp = true;
    GyrantTransitionShotObserver transitionObserver;
    bool observerAttached = false; // the running shot holds transitionObserver
    std::set<GyrantObserver*> observers;
    std::wstring tooltips[6];
};

} // namespace Navora
