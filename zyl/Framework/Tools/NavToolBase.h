#pragma once

#include "Tools/Tool.h"
#include "pvframework_export.h"

#include "AGizmo.h"
#include "Color4B.h"
#include "ObjectInfo.h"
#include "Vec.h"
#include "ViewPoint.h"

#include <QList>
#include <QPoint>
#include <QString>
#include <QTimer>

#include <memory>
#include <utility>

class QWidget;

namespace zyl {

class Database;
class GrafoGraphicsContext;
class ISelector;
class SelectionSet;
class ZylView;

// The tool a user holds when no special tool is active, and the base of
// every tool that navigates: it flies the view's camera with mouse, wheel,
// keys and 3D mouse, selects features with a click (Control toggles),
// highlights the object under the pointer, shows feature tooltips, follows
// feature links (the view's links switch, or Control and Shift held), and
// lets its overlay gizmos take the mouse first.
//
// The camera model: the eye sits on a sphere (theta, phi, distance) about a
// target; gestures add to motion rates, and every animation step integrates
// the rates, lets them decay by exp(-20 dt) and writes the camera. While
// the eye is less than 60 degrees from the vertical over the target, the
// orbit centre follows the terrain point in the middle of the view.
//
// A view that is not a document view gets navigation only. The tool owns
// its selector and its overlay gizmos (deleted when the tool leaves its
// view or when a gizmo's Update answers false). GUI thread only.
class PVFRAMEWORK_EXPORT NavToolBase : public Tool {
    Q_OBJECT
public:
    // Navigation keys held, one bit each.
    enum HeldKey : int {
        KeyLeft = 0x001,
        KeyRight = 0x002,
        KeyUp = 0x004,
        KeyDown = 0x008,
        KeyZoomIn = 0x010,    // "="
        KeyZoomOut = 0x020,   // "-"
        KeyRise = 0x040,      // A
        KeySink = 0x080,      // Z
        KeyPitchDown = 0x100, // Page Down
        KeyPitchUp = 0x200,   // Page Up
    };

    explicit NavToolBase(QObject* parent = nullptr);
    ~NavToolBase() override;

    void setSuspended(bool suspended) override;
    void animate(double elapsed) override;

    // The pointer moved with a button held.
    virtual void drag(QMouseEvent* event);
    // The terrain point under a pixel in tile coordinates; false without a
    // hit or graphics context.
    virtual bool HitTestTerrain(float x, float y, Vec<3, double>& tilePoint);
    virtual void EnableSelection(bool on);
    virtual bool linksEnabled() const;
    virtual bool toolTipsEnabled() const;
    virtual bool SelectionEnabled() const;

    // Sets the camera's view point and takes the camera over from it.
    void SetViewPoint(const ViewPoint<float>& viewPoint);
    // The home view: the whole world from straight above, +Y up.
    void ResetViewPoint();
    float Cam_Phi() const;
    static MouseEvent ConvertToZylMouseEvent(QMouseEvent* event);

    bool OnMouseButtonDown(QMouseEvent* event) override;
    bool OnMouseButtonDoubleClick(QMouseEvent* event) override;
    bool OnMousePosition(QMouseEvent* event) override;
    bool OnMouseButtonUp(QMouseEvent* event) override;
    bool OnMouseWheel(QWheelEvent* event) override;
    bool OnKeyDown(QKeyEvent* event) override;
    bool OnKeyUp(QKeyEvent* event) override;
    void OnViewHasFocus() override;
    void OnViewLostFocus() override;
    void OnViewCursorEnter() override;
    void OnViewCursorLeave() override;
    bool OnMove3D(float* const motion) override;

    // Tooltip balloons are shown through this hook until the program's
    // tooltip window is there: the view widget, the feature (class id,
    // feature id) and the appearance (1 follows hovering, 2 pinned). Empty:
    // nothing is shown.
    static void (*ShowToolTipHook)(QWidget* view, const std::pair<short, int64_t>& feature, int appearance);

    // The camera state as the motion model keeps it (for the view and tests).
    struct CameraState {
        Vec<3, float> eye{0, 0, 0};
        Vec<3, float> target{0, 0, 0};
        float theta = 0, phi = 0, distance = 0;
        float orbitTheta = 0, orbitPhi = 0, zoom = 0;
        Vec<3, float> pan{0, 0, 0};
        float turn = 0, pitch = 0, elevation = 0;
        int heldKeys = 0;
    };
    const CameraState& cameraState() const { return m_cam; }
    // The hovered object and link as of the last pointer move.
    const ObjectInfo& hoveredObject() const { return m_hovered; }
    const QString& currentLink() const { return m_link; }
    ISelector* selector() const { return m_selector; }

public Q_SLOTS:
    virtual void OnSelectionChanged();

protected Q_SLOTS:
    void OnSelectableClassIDsHaveChanged();
    void ShowToolTip(bool fromTimer);
    void ShowToolTip();

protected:
    void setView(IView* view) override;

    // The click selection of a left release without drag.
    virtual void UpdateSelection(QMouseEvent* event);

    void Turn(float a);
    void Pitch(float a);
    void Elevate(float a);
    void Orbit(float a, float b);
    void Zoom(float a);
    void Pan(float dx, float dy);
    void UpdateElevation(float dt);
    void UpdateOrbitalMotion(float dt);
    void UpdateTurnMovement(float dt);
    void UpdatePitchMovement(float dt);
    void InitializeViewParams();
    bool MouseOverUI(QMouseEvent* event);
    std::shared_ptr<SelectionSet> GetSelectionSet();

    GrafoGraphicsContext* graphicsContext() const { return m_gc; }
    // The camera's pan rate (edge panning of the editing tools saves and
    // restores it).
    Vec<3, float>& panVelocity() { return m_cam.pan; }
    // The editing tools' edge panning: with the mouse within 40 pixels of an
    // edge of the view the camera pans that way; elsewhere the pan rate it
    // had stays.
    void EdgePan();
    ZylView* zylView() const;
    QWidget* viewWidget() const;
    // The sketch (markup) layer of the model in the view: shown while a
    // drawing or editing tool is attached (sketching true), else as the
    // model's sketch display says (City::getSketch2DMode). Nothing without
    // a graphics context or a markup layer.
    static void ShowSketchLayer(GrafoGraphicsContext* gc, const std::shared_ptr<Database>& db, bool sketching);
    // Picks the object under a pixel (parts resolved to their feature).
    ObjectInfo PickAt(const QPoint& pixel) const;

    // Gesture state.
    Vec<2, float> m_pressPosition{0, 0};
    Vec<2, float> m_lastMousePosition{0, 0};
    bool m_buttonPressed = false;
    bool m_dragged = false;
    bool m_gizmoGrabbed = false;
    // Overlay gizmos drawn over the view; they get the mouse before the tool.
    QList<AGizmo*> m_overlayGizmos;

private:
    void TrackHover(QMouseEvent* event);
    void ClickSelection(QMouseEvent* event);
    void WriteCamera();

    CameraState m_cam;
    // The camera as this tool last wrote or read it: a camera moved by
    // anyone else meanwhile is taken over before the next step.
    ViewPoint<float> m_known;
    float m_dpi = 96.0f;
    bool m_cameraFrozen = false;
    GrafoGraphicsContext* m_gc = nullptr; // not owned
    std::shared_ptr<Database> m_db;
    ISelector* m_selector = nullptr; // owned
    Color4B m_mouseOverColor;
    double m_lastMouseOverChange = 0;
    bool m_selectionEnabled = true;
    ObjectInfo m_hovered;
    QTimer m_toolTipTimer;
    QPoint m_toolTipPosition;
    QString m_link;
    bool m_linkKeysHeld = false;
    bool m_linksActive = false;
    QObject* m_document = nullptr; // the bound document, for disconnecting
};

} // namespace zyl
