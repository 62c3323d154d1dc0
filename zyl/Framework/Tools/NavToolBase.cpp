/*
 * Turns mouse, wheel, key and six-axis input into camera motion, and clicks into selection, links
 * and tooltips. Input handlers add to velocities or set held-key bits in m_cam; animate later
 * damps these velocities, integrates them into eye and target and writes the result to the camera.
 * setView must have supplied the graphics context, selector and database first, and it ends by
 * reading the camera into m_cam. m_known remembers the view point last read or written, so a
 * camera moved by other code is noticed and adopted. The gizmos in m_overlayGizmos see presses and
 * moves before navigation does, and a grab by one of them blocks dragging and click selection
 * until the release.
 */
#include "Tools/NavToolBase.h"

#include "FeatureLinks.h"
#include "Model/ModelCity.h"
#include "ObjectInfoManager.h"
#include "Tools/IView.h"
#include "Tools/MarkupSelector.h"
#include "Utils/ISelector.h"
#include "Utils/SelectionSet.h"
#include "ZylDocument.h"
#include "ZylView.h"

#include "City.h"
#include "CityDatabase.h"
#include "Enumerators.h"
#include "GrafoGraphicsContext.h"
#include "Layer.h"
#include "Log.h"
#include "ICamera.h"
#include "Ray.h"
#include "TimingTool.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QUrl>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <set>

namespace zyl {

// Stays null until some code installs a hook, so callers test it before use. The last argument
// tells a tooltip raised by the timer (1) from a pinned one (2).
void (*NavToolBase::ShowToolTipHook)(QWidget*, const std::pair<short, int64_t>&, int) = nullptr;

namespace {

using V3 = Vec<3, float>;

constexpr float PhiMin = 0.001f;
constexpr float PhiMax = 3.1405926f;
constexpr double TwoPi = 6.283185307179586;
constexpr int ClassTypeMarkup = 104;

// Keeps phi, the angle from the +z axis, off both poles. At a pole the eye would have no azimuth
// around the target, and the view direction would be parallel to the fixed up vector (0, 0, 1)
// that WriteCamera passes.
float ClampPhi(float phi)
{
    if (phi <= PhiMin)
        return PhiMin;
    if (phi >= 3.1405926535422957f)
        return PhiMax;
    return phi;
}

// p rotated by `degrees` about the axis k (right-hand rule) through c.
V3 Rotate(const V3& p, const V3& axis, const V3& c, float degrees)
{
    if (degrees == 0)
        return p;
    // Rodrigues' formula, with degrees converted to radians first. Example: (1, 0, 0) turned by 90
    // about the z axis through the origin gives (0, 1, 0).
    const double a = double(degrees) * 0.017453292519943295;
    const V3 k = vnormalized(axis);
    const V3 v = p - c;
    const float cs = float(std::cos(a)), sn = float(std::sin(a));
    const float dot = k.x * v.x + k.y * v.y + k.z * v.z;
    const V3 rotated = v * cs + vcross(k, v) * sn + k * (dot * (1 - cs));
    return rotated + c;
}

// Makes zoom speed proportional to the distance, so a step feels the same near and far: 5 at a
// distance of 5000. The floor of 0.001 applies below a distance of 1 and keeps zooming from
// stalling.
float ZoomScale(float distance)
{
    return std::max(std::fabs(0.001f * distance), 0.001f);
}

// Answers 0 for a key that does not navigate, so callers use the result both as the test and as
// the mask.
int HeldKeyBit(int key)
{
    switch (key) {
    case Qt::Key_Left: return NavToolBase::KeyLeft;
    case Qt::Key_Right: return NavToolBase::KeyRight;
    case Qt::Key_Up: return NavToolBase::KeyUp;
    case Qt::Key_Down: return NavToolBase::KeyDown;
    case Qt::Key_Equal: return NavToolBase::KeyZoomIn;
    case Qt::Key_Minus: return NavToolBase::KeyZoomOut;
    case Qt::Key_A: return NavToolBase::KeyRise;
    case Qt::Key_Z: return NavToolBase::KeySink;
    case Qt::Key_PageDown: return NavToolBase::KeyPitchDown;
    case Qt::Key_PageUp: return NavToolBase::KeyPitchUp;
    default: return 0;
    }
}

} // namespace

NavToolBase::NavToolBase(QObject* parent) : Tool(parent)
{
    setObjectName(QStringLiteral("NavToolBase"));
    m_toolTipTimer.setSingleShot(true);
    // The cast picks the overload without arguments, because ShowToolTip also exists with a bool
    // and the bare name would be ambiguous.
    connect(&m_toolTipTimer, &QTimer::timeout, this, static_cast<void (NavToolBase::*)()>(&NavToolBase::ShowToolTip));
}

NavToolBase::~NavToolBase()
{
    delete m_selector;
    m_selector = nullptr;
}

void NavToolBase::ShowSketchLayer(GrafoGraphicsContext* gc, const std::shared_ptr<Database>& db, bool sketching)
{
    if (!gc || !db)
        return;
    const int64_t layer = Layer::GetMarkupLayerID(db);
    if (layer == InvalidLayerID())
        return;
    // While sketching the layer is shown without asking the database. Otherwise the stored city
    // setting decides, and a city that cannot be read leaves the layer hidden.
    bool shown = sketching;
    if (!shown) {
        City city(db);
        shown = city.read() && city.getSketch2DMode();
    }
    gc->setLayerVisible(layer, shown);
}

ZylView* NavToolBase::zylView() const
{
    return dynamic_cast<ZylView*>(view());
}

QWidget* NavToolBase::viewWidget() const
{
    return dynamic_cast<QWidget*>(view());
}

void NavToolBase::setView(IView* newView)
{
    // The old document's signals are disconnected while view() still answers the old view;
    // Tool::setView replaces it further down.
    if (view() && m_document) {
        disconnect(m_document, SIGNAL(SelectionChanged(int)), this, SLOT(OnSelectionChanged()));
        disconnect(m_document, SIGNAL(SelectableClassIDsHaveChanged()), this, SLOT(OnSelectableClassIDsHaveChanged()));
    }
    m_document = nullptr;
    if (!newView) {
        // The tool owns its overlay gizmos, so leaving a view deletes them. This and the
        // selector's deletion come before the base class drops the view.
        while (!m_overlayGizmos.isEmpty())
            delete m_overlayGizmos.takeLast();
        m_gc = nullptr;
        delete m_selector;
        m_selector = nullptr;
        m_db.reset();
    }
    Tool::setView(newView);
    if (!newView)
        return;
    if (QWidget* widget = viewWidget())
        m_dpi = float(widget->logicalDpiY());
    m_gc = newView->GetGC();
    // Starting in the middle of the view keeps EdgePan from seeing a pointer at the border before
    // the first mouse event arrives.
    if (m_gc)
        m_lastMousePosition = Vec<2, float>(float(m_gc->DeviceWidth() / 2), float(m_gc->DeviceHeight() / 2));
    // The selector is created for one particular view, so moving directly from one view to another
    // replaces it too.
    delete m_selector;
    m_selector = nullptr;
    ZylView* zyl = zylView();
    ZylDocument* document = zyl ? zyl->Document() : nullptr;
    if (document) {
        m_db = document->City() ? document->City()->Db() : nullptr;
        m_mouseOverColor = document->HighlightingColor4B(ZylDocument::HighlightingColorType0);
        m_selector = ISelector::Create(zyl, m_mouseOverColor);
        if (m_selector)
            m_selector->EnableMouseOver();
        // The new selector is given the current selectable classes at once; the signal connected
        // below reports later changes only.
        OnSelectableClassIDsHaveChanged();
        m_document = document;
        connect(document, SIGNAL(SelectionChanged(int)), this, SLOT(OnSelectionChanged()), Qt::DirectConnection);
        connect(document, SIGNAL(SelectableClassIDsHaveChanged()), this, SLOT(OnSelectableClassIDsHaveChanged()));
    }
    // Comes last because it reads the camera through m_gc, which has to belong to the new view by
    // now.
    InitializeViewParams();
}

void NavToolBase::setSuspended(bool suspended)
{
    if (suspended) {
        m_cameraFrozen = true;
        // OnKeyUp ignores releases while the tool is suspended, so a key held now would otherwise
        // still count as held after resuming.
        m_cam.heldKeys = 0;
        Tool::setSuspended(true);
        return;
    }
    // The camera may have moved during the suspension. Reading it before the freeze is lifted also
    // clears the old velocities, so no leftover glide resumes.
    if (view() && view()->GetGC())
        InitializeViewParams();
    Tool::setSuspended(false);
    m_cameraFrozen = false;
}

void NavToolBase::EnableSelection(bool on)
{
    m_selectionEnabled = on;
    if (!m_selector)
        return;
    if (on)
        m_selector->EnableMouseOver();
    else
        m_selector->DisableMouseOver();
}

bool NavToolBase::SelectionEnabled() const
{
    return m_selectionEnabled;
}

bool NavToolBase::linksEnabled() const
{
    if (m_linkKeysHeld)
        return true;
    const ZylView* zyl = zylView();
    return zyl && zyl->linksEnabled();
}

bool NavToolBase::toolTipsEnabled() const
{
    const ZylView* zyl = zylView();
    return zyl && zyl->toolTipsEnabled();
}

void NavToolBase::OnSelectionChanged()
{
    if (m_gc)
        m_gc->RenderLater();
}

std::shared_ptr<SelectionSet> NavToolBase::GetSelectionSet()
{
    ZylView* zyl = zylView();
    ZylDocument* document = zyl ? zyl->Document() : nullptr;
    return document ? document->GetSelectionSet() : nullptr;
}

MouseEvent NavToolBase::ConvertToZylMouseEvent(QMouseEvent* event)
{
    MouseEvent out;
    out.x = float(event->x());
    out.y = float(event->y());
    out.button = int(event->button());
    out.buttons = int(event->buttons());
    out.modifiers = int(event->modifiers());
    return out;
}

bool NavToolBase::MouseOverUI(QMouseEvent* event)
{
    const MouseEvent e = ConvertToZylMouseEvent(event);
    // The first gizmo under the pointer settles the answer; an empty list means the pointer is not
    // over the interface.
    for (AGizmo* gizmo : m_overlayGizmos)
        if (gizmo->IsMouseOver(e))
            return true;
    return false;
}

bool NavToolBase::HitTestTerrain(float x, float y, Vec<3, double>& tilePoint)
{
    if (!m_gc)
        return false;
    // The ray yields a scene point, which is converted to tile coordinates for the caller. When
    // nothing is hit, tilePoint is left as it was.
    V3 hit;
    if (!m_gc->RayIntersectBVH(hit, Vec<2, int>(int(x), int(y)), nullptr))
        return false;
    m_gc->SceneToTile(tilePoint, hit);
    return true;
}

float NavToolBase::Cam_Phi() const
{
    return m_cam.phi;
}

// --- Camera model

void NavToolBase::InitializeViewParams()
{
    if (!m_gc || !m_gc->Camera())
        return;
    const ViewPoint<float> vp = *m_gc->Camera()->GetViewPoint();
    // d points from the eye to the target and e the opposite way. The angles describe e, the
    // direction in which the eye lies as seen from the target: phi from +z, theta around z from
    // +x.
    const V3 d = vnormalized(vp.target - vp.eye);
    const V3 e = d * -1.0f;
    V3 used;
    if (std::fabs(d.x) > 1e-6f || std::fabs(d.y) > 1e-6f) {
        m_cam.phi = std::acos(std::clamp(e.z, -1.0f, 1.0f));
        // Clamped: rounding may carry the cosine a hair past 1.
        m_cam.theta = std::acos(std::clamp(e.x / std::sqrt(e.x * e.x + e.y * e.y), -1.0f, 1.0f));
        used = e;
    } else {
        // Looking straight up or down leaves no horizontal direction to measure, so the reversed
        // up vector supplies the azimuth. For a view straight down with up (0, 1, 0), u is (0, -1,
        // 0) and theta becomes three quarters of a turn, which keeps +y at the top of the screen.
        const V3 u = vnormalized(vp.up) * -1.0f;
        m_cam.theta = std::acos(std::clamp(u.x, -1.0f, 1.0f));
        m_cam.phi = d.z >= 0 ? 3.1415915f : 0.000001f;
        used = u;
    }
    // acos covers only half a turn, so a negative y is mirrored into the other half. For used =
    // (0, -1, 0), acos gives pi/2 and theta becomes 3pi/2.
    if (used.y < 0)
        m_cam.theta = float(TwoPi - m_cam.theta);
    else if (used.y == 0 && used.x < 0)
        m_cam.theta = 3.1415927f;
    m_cam.eye = vp.eye;
    m_cam.target = vp.target;
    m_cam.distance = vlength(vp.target - vp.eye);
    // Reading the camera also stops every motion and forgets the held keys; a caller that wants
    // the keys to survive, as animate does, has to save them.
    m_cam.orbitTheta = m_cam.orbitPhi = m_cam.zoom = 0;
    m_cam.pan = V3(0, 0, 0);
    m_cam.turn = m_cam.pitch = m_cam.elevation = 0;
    m_cam.heldKeys = 0;
    m_known = vp;
}

void NavToolBase::SetViewPoint(const ViewPoint<float>& viewPoint)
{
    if (!m_gc || !m_gc->Camera())
        return;
    m_gc->Camera()->SetViewPoint(viewPoint);
    // Without rereading, a glide still under way would carry on from the new place, and the angles
    // would not match the camera until animate noticed the change.
    InitializeViewParams();
}

void NavToolBase::ResetViewPoint()
{
    if (!m_gc || !m_gc->Camera())
        return;
    const BBox<3, float> box = m_gc->worldExtent();
    // An extent whose maximum lies below its minimum is empty, and the camera then stays where it
    // is.
    for (int i = 0; i < 3; ++i)
        if (box.max[i] < box.min[i])
            return;
    const V3 c = (box.min + box.max) * 0.5f;
    // The height from which the longer side fills an opening angle of 45 degrees (0.3926991 is
    // half of it). An extent of 100 by 60 gives 100 / 0.828, about 121 above the centre.
    const float h = std::max(box.max.x - box.min.x, box.max.y - box.min.y) / float(2 * std::tan(0.3926991));
    m_gc->Camera()->SetViewPoint(ViewPoint<float>(V3(c.x, c.y, c.z + h), c, V3(0, 1, 0)));
    InitializeViewParams();
}

// Changes angular velocities, not angles; the motion appears in the next animate calls and dies
// away there. Zoom, Turn, Pitch, Elevate and Pan work the same way.
void NavToolBase::Orbit(float a, float b)
{
    m_cam.orbitTheta -= a;
    m_cam.orbitPhi -= b;
}

void NavToolBase::Zoom(float a)
{
    m_cam.zoom -= a * ZoomScale(m_cam.distance);
}
void NavToolBase::Turn(float a)
{
    m_cam.turn += a;
}
void NavToolBase::Pitch(float a)
{
    m_cam.pitch += a;
}
void NavToolBase::Elevate(float a)
{
    m_cam.elevation += a;
}

void NavToolBase::Pan(float dx, float dy)
{
    const V3 d = m_cam.target - m_cam.eye;
    const float length = vlength(d);
    V3 f, r;
    // Within about 2.5 degrees of the vertical the horizontal part of the view direction is too
    // short to trust, so forward and right come from theta. Forward is negated because theta
    // points from the target towards the eye.
    if (length > 0 && std::fabs(d.z) / length >= 0.999f) {
        f = V3(-std::cos(m_cam.theta), -std::sin(m_cam.theta), 0);
        r = V3(-std::sin(m_cam.theta), std::cos(m_cam.theta), 0);
    } else {
        f = vnormalized(V3(d.x, d.y, 0));
        r = vnormalized(V3(d.y, -d.x, 0));
    }
    // tan(pi/8) * 2 * distance is the height seen at the target with a 45 degree opening, so
    // panning speeds up with distance. At a distance of 100, s is about 3270.
    const float s = float(std::tan(3.141592653589793 / 8) * 2 * m_cam.distance) * 39.5f;
    m_cam.pan += (f * dy - r * dx) * s;
    m_cam.pan.z = 0;
    // Pan calls accumulate, so the total is capped at 200 * s by shortening the vector, which
    // keeps its direction.
    const float speed = vlength(m_cam.pan);
    if (speed > 200 * s && speed > 0)
        m_cam.pan *= (200 * s) / speed;
}

void NavToolBase::UpdateElevation(float dt)
{
    // Eye and target move by the same amount, so distance, theta and phi remain valid without
    // being recomputed.
    m_cam.eye.z += dt * m_cam.elevation;
    m_cam.target.z += dt * m_cam.elevation;
}

void NavToolBase::UpdateOrbitalMotion(float dt)
{
    m_cam.theta += dt * m_cam.orbitTheta;
    m_cam.phi += dt * m_cam.orbitPhi;
    m_cam.distance += dt * m_cam.zoom;
    m_cam.target += m_cam.pan * dt;
    m_cam.phi = ClampPhi(m_cam.phi);
    // A distance of zero or less would put the eye on or beyond the target and leave no view
    // direction.
    if (m_cam.distance <= 1)
        m_cam.distance = 1;
    const float sp = std::sin(m_cam.phi);
    // Rebuilds the eye from spherical coordinates around the target. With distance 100, phi 30
    // degrees and theta 0 it lies at target + (50, 0, 86.6). The stored angles must therefore
    // match the geometry, or the eye jumps here.
    m_cam.eye =
        m_cam.target + V3(sp * std::cos(m_cam.theta), sp * std::sin(m_cam.theta), std::cos(m_cam.phi)) * m_cam.distance;
}

void NavToolBase::UpdateTurnMovement(float dt)
{
    const float a = dt * m_cam.turn;
    if (a == 0)
        return;
    // Turning swings the target around a fixed eye, the reverse of orbiting. Theta is then derived
    // anew, because the next UpdateOrbitalMotion computes the eye from it.
    m_cam.target = Rotate(m_cam.target, V3(0, 0, 1), m_cam.eye, a);
    const V3 v = vnormalized(m_cam.eye - m_cam.target);
    m_cam.theta = std::atan2(v.y, v.x);
}

void NavToolBase::UpdatePitchMovement(float dt)
{
    const float a = dt * m_cam.pitch;
    if (a == 0)
        return;
    // The axis is the horizontal right-hand direction of the view, so the target swings in a
    // vertical plane through the eye. Theta is unchanged by that, and only phi has to be updated.
    const V3 axis = vnormalized(vcross(vnormalized(m_cam.target - m_cam.eye), V3(0, 0, 1)));
    const V3 t = Rotate(m_cam.target, axis, m_cam.eye, -a);
    const V3 v = vnormalized(m_cam.eye - t);
    // A step that tips the view over the vertical is dropped.
    if (std::cos(std::atan2(v.y, v.x)) * std::cos(m_cam.theta) < 0)
        return;
    m_cam.phi = ClampPhi(std::acos(std::clamp(v.z, -1.0f, 1.0f)));
    m_cam.target = t;
}

void NavToolBase::WriteCamera()
{
    m_gc->Camera()->SetViewPoint(ViewPoint<float>(m_cam.eye, m_cam.target, V3(0, 0, 1)));
    // Reads back what the camera holds rather than copying m_cam, so that a value the camera
    // stores differently is not taken for an outside move in the next animate.
    m_known = *m_gc->Camera()->GetViewPoint();
}

void NavToolBase::animate(double elapsed)
{
    if (!m_gc || !m_gc->Camera())
        return;
    const float dt = float(elapsed);
    if (!m_cameraFrozen) {
        // Someone else placed the camera (the home view of the document
        // view, a script): its place is taken over, never overwritten.
        const ViewPoint<float>& now = *m_gc->Camera()->GetViewPoint();
        if (now.eye != m_known.eye || now.target != m_known.target) {
            // InitializeViewParams clears the held keys, but the user is still pressing them, so
            // they are carried across.
            const int keys = m_cam.heldKeys;
            InitializeViewParams();
            m_cam.heldKeys = keys;
        }
        const int keys = m_cam.heldKeys;
        // The held keys add a fixed amount per call, not per second, and the damping below limits
        // the build-up. At a distance of 1000 a zoom key adds 180 units per second of speed in
        // each call.
        const float zoomStep = 180 * ZoomScale(m_cam.distance);
        if (keys & KeyZoomIn)
            m_cam.zoom -= zoomStep;
        if (keys & KeyZoomOut)
            m_cam.zoom += zoomStep;
        if (keys & KeyUp)
            Pan(0, 0.0075f);
        if (keys & KeyDown)
            Pan(0, -0.0075f);
        if (keys & KeyRise)
            m_cam.elevation += 50;
        if (keys & KeySink)
            m_cam.elevation -= 50;
        if (keys & KeyLeft)
            m_cam.turn += 35;
        if (keys & KeyRight)
            m_cam.turn -= 35;
        if (keys & KeyPitchUp)
            m_cam.pitch += 35;
        if (keys & KeyPitchDown)
            m_cam.pitch -= 35;

        // Velocities fade with a time constant of 1/20 second whatever the frame length. At 60
        // calls per second k is about 0.717, so a held turn key, adding 35 per call, settles near
        // 35 * 0.717 / 0.283, about 88 degrees per second.
        const float k = float(std::exp(-20.0 * elapsed));
        m_cam.orbitTheta *= k;
        m_cam.orbitPhi *= k;
        m_cam.zoom *= k;
        m_cam.pan.x *= k;
        m_cam.pan.y *= k;
        m_cam.turn *= k;
        m_cam.pitch *= k;
        m_cam.elevation *= k;

        // Orbiting goes first because it recomputes the eye from target, angles and distance. The
        // steps after it move the target about that eye, or both together, and leave the angles
        // consistent for the next call.
        UpdateOrbitalMotion(dt);
        UpdateTurnMovement(dt);
        UpdateElevation(dt);
        UpdatePitchMovement(dt);
        WriteCamera();

        // The orbit centre follows the terrain in the middle of the view
        // while the eye is less than 60 degrees from the vertical.
        Vec<3, double> hit;
        if (HitTestTerrain(m_gc->DeviceWidth() * 0.5f, m_gc->DeviceHeight() * 0.5f, hit)) {
            V3 p;
            m_gc->TileToScene(p, hit);
            const float toEye = vlength(p - m_cam.eye);
            if (m_cam.distance > 0 && vlength(p - m_cam.target) / m_cam.distance > std::sin(0.0174533f) && toEye > 1 &&
                m_cam.phi < 1.0471976f) {
                // The target slides along the line of sight and the eye stays, so the picture does
                // not jump. With distance 100 and terrain 80 away, the target moves to 80. A
                // deviation below about 1.7 percent of the distance, the sine of one degree, is
                // ignored.
                m_cam.distance = toEye;
                m_cam.target = m_cam.eye + vnormalized(m_cam.target - m_cam.eye) * m_cam.distance;
            }
        }
    }
    // Overlay gizmos: the last first; one whose Update answers false goes.
    const double now = TimingTool::ElapsedTime();
    // Running backwards keeps the remaining indexes valid when an entry is removed. Gizmos are
    // updated even while the camera is frozen.
    for (int i = m_overlayGizmos.size() - 1; i >= 0; --i) {
        AGizmo* gizmo = m_overlayGizmos.at(i);
        if (!gizmo->Update(m_lastMousePosition.x, m_lastMousePosition.y, now)) {
            m_overlayGizmos.removeAt(i);
            delete gizmo;
        }
    }
}

void NavToolBase::drag(QMouseEvent* event)
{
    if (m_gizmoGrabbed || !m_gc)
        return;
    const float x = float(event->x()), y = float(event->y());
    // Small jitter between press and release still counts as a click. The limit scales with the
    // screen resolution: about 10 pixels, horizontal and vertical added together, at 96 dpi.
    if (std::abs(int(m_pressPosition.x - x)) + std::abs(int(m_pressPosition.y - y)) > m_dpi * 0.104166664f)
        m_dragged = true;
    const float w = float(m_gc->DeviceWidth()), h = float(m_gc->DeviceHeight());
    const float diag = std::sqrt(w * w + h * h);
    if (diag <= 0)
        return;
    // Movement is measured as a fraction of the view's diagonal, so a drag acts alike in small and
    // large views. It is relative to the previous event, hence m_lastMousePosition must still hold
    // the old position here.
    const float dx = (x - m_lastMousePosition.x) / diag;
    float dy = (y - m_lastMousePosition.y) / diag;
    const Qt::MouseButtons buttons = event->buttons();
    // The comparison is exact, so holding two buttons at once moves nothing, though the gesture
    // can still be marked as a drag.
    if (buttons == Qt::LeftButton) {
        m_cam.orbitTheta -= 200 * dx;
        m_cam.orbitPhi -= 200 * dy;
    } else if (buttons == Qt::RightButton) {
        // Seen from below, more distant ground lies lower on the screen. Flipping dy keeps the
        // ground following the pointer.
        if (m_cam.phi > 1.5707963267948966f)
            dy = -dy;
        Pan(dx, dy);
    } else if (buttons == Qt::MiddleButton) {
        m_cam.elevation += 50 * dy * -80;
    }
}

// --- Input

bool NavToolBase::OnMouseButtonDown(QMouseEvent* event)
{
    const MouseEvent e = ConvertToZylMouseEvent(event);
    bool grabbed = false;
    // The call stands before the || so that each gizmo receives the press, even after another one
    // has grabbed it.
    for (AGizmo* gizmo : m_overlayGizmos)
        grabbed = gizmo->OnMouseButtonDown(e) || grabbed;
    if (grabbed)
        m_gizmoGrabbed = true;
    m_buttonPressed = true;
    m_pressPosition = m_lastMousePosition = Vec<2, float>(float(event->x()), float(event->y()));
    return false;
}

bool NavToolBase::OnMousePosition(QMouseEvent* event)
{
    const MouseEvent e = ConvertToZylMouseEvent(event);
    for (AGizmo* gizmo : m_overlayGizmos)
        if (gizmo->OnMousePosition(e))
            break;
    if (m_selector && !m_buttonPressed)
        TrackHover(event);
    // drag has to run before m_lastMousePosition is updated below, or the difference it computes
    // would be zero.
    if (m_buttonPressed)
        drag(event);
    m_lastMousePosition = Vec<2, float>(float(event->x()), float(event->y()));
    return true;
}

ObjectInfo NavToolBase::PickAt(const QPoint& pixel) const
{
    ObjectInfo picked;
    if (m_gc)
        m_gc->getIDAtPixel(Vec<2, int>(pixel.x(), pixel.y()), picked, true);
    return picked;
}

void NavToolBase::TrackHover(QMouseEvent* event)
{
    const Vec<2, int> pixel(event->x(), event->y());
    if (m_selectionEnabled && m_selector->UpdateMouseOver(pixel)) {
        m_lastMouseOverChange = TimingTool::ElapsedTime();
        m_selector->UpdateMouseOver(pixel);
    }
    const bool links = linksEnabled();
    if (links != m_linksActive) {
        m_linksActive = links;
        if (links) {
            // Forgetting the hovered object makes the comparison below see a change, so an object
            // already under the pointer gets its link and cursor without the pointer leaving it
            // first.
            m_hovered = ObjectInfo();
        } else {
            m_link.clear();
            if (QWidget* widget = viewWidget())
                widget->unsetCursor();
        }
    }
    const bool toolTips = toolTipsEnabled();
    // The pick below serves links and tooltips alone, so it is skipped when both are off.
    if (!m_linksActive && !toolTips)
        return;
    const ObjectInfo picked = PickAt(event->pos());
    if (picked != m_hovered) {
        m_hovered = picked;
        if (m_linksActive) {
            m_link.clear();
            QWidget* widget = viewWidget();
            if (widget)
                widget->unsetCursor();
            if (m_hovered.valid()) {
                m_link = GetFeatureLink(m_hovered.classFeatureID());
                if (!m_link.isEmpty() && widget)
                    widget->setCursor(Qt::PointingHandCursor);
            }
        }
    }
    if (toolTips) {
        m_toolTipPosition = event->pos();
        // Each move restarts the countdown, so the tooltip comes only after the pointer has rested
        // for a second.
        m_toolTipTimer.start(1000);
    }
}

bool NavToolBase::OnMouseButtonUp(QMouseEvent* event)
{
    if (m_gizmoGrabbed) {
        const MouseEvent e = ConvertToZylMouseEvent(event);
        for (AGizmo* gizmo : m_overlayGizmos)
            if (gizmo->OnMouseButtonUp(e))
                break;
    } else if (!m_dragged) {
        if (event->button() == Qt::LeftButton) {
            UpdateSelection(event);
        } else if (event->button() == Qt::RightButton && m_selector) {
            // The pinned balloon of the object under the pointer.
            m_hovered = PickAt(event->pos());
            if (m_hovered.valid()) {
                m_toolTipPosition = event->pos();
                m_toolTipTimer.stop();
                if (QWidget* widget = viewWidget())
                    if (ShowToolTipHook)
                        ShowToolTipHook(widget, m_hovered.classFeatureID(), 2);
            }
        }
    }
    // The state is reset whichever button was released, after the branches above have used it to
    // tell a click from a drag or a gizmo grab.
    m_dragged = false;
    m_gizmoGrabbed = false;
    m_buttonPressed = false;
    return false;
}

bool NavToolBase::OnMouseButtonDoubleClick(QMouseEvent*)
{
    if (!linksEnabled() || m_link.isEmpty())
        return false;
    m_toolTipTimer.stop();
    OpenLinkUrl(QUrl::fromUserInput(m_link));
    return true;
}

bool NavToolBase::OnMouseWheel(QWheelEvent* event)
{
    if (!m_gc)
        return true;
    const float x = float(event->position().x()), y = float(event->position().y());
    const float delta = float(event->angleDelta().y());
    const float w = float(m_gc->DeviceWidth()), h = float(m_gc->DeviceHeight());
    const float diag = std::sqrt(w * w + h * h);
    // A usual wheel notch of 120 makes n equal 1. The pan pulls the target towards the pointer
    // when zooming in and, with n negative, away from it when zooming out; a pointer in the centre
    // causes no pan.
    const float n = delta * 0.008333334f;
    if (diag > 0)
        Pan((w * 0.5f - x) / diag * 0.08f * n, (h * 0.5f - y) / diag * 0.08f * n);
    m_cam.zoom -= delta * 12 * ZoomScale(m_cam.distance);
    return true;
}

bool NavToolBase::OnKeyDown(QKeyEvent* event)
{
    if (suspended())
        return false;
    const int key = event->key();
    if (key == Qt::Key_Escape) {
        // Escape is consumed only when there is a selection to clear; otherwise it passes on to
        // the gizmos and then to the caller.
        const std::shared_ptr<SelectionSet> selection = GetSelectionSet();
        if (selection && !selection->queryIsEmpty(-1)) {
            selection->clear(-1);
            return true;
        }
    }
    const Qt::KeyboardModifiers mods = event->modifiers();
    // Control and Shift may be pressed in either order: the event's key is the second one and the
    // modifiers show the first.
    if ((key == Qt::Key_Control && (mods & Qt::ShiftModifier)) ||
        (key == Qt::Key_Shift && (mods & Qt::ControlModifier))) {
        m_linkKeysHeld = true;
        return true;
    }
    if (const int bit = HeldKeyBit(key)) {
        // Setting a bit is repeatable, so keyboard auto-repeat does no harm. The motion lasts
        // until OnKeyUp, a loss of focus, a suspension or a reread of the view clears the bit.
        m_cam.heldKeys |= bit;
        return true;
    }
    for (AGizmo* gizmo : m_overlayGizmos)
        if (gizmo->KeyTest(key))
            return true;
    return false;
}

bool NavToolBase::OnKeyUp(QKeyEvent* event)
{
    if (suspended())
        return false;
    const int key = event->key();
    if (const int bit = HeldKeyBit(key)) {
        m_cam.heldKeys &= ~bit;
        return true;
    }
    if (key == Qt::Key_Y) {
        // The Y key of keyboards that swap Y and Z.
        m_cam.heldKeys &= ~KeySink;
        return true;
    }
    const Qt::KeyboardModifiers mods = event->modifiers();
    if ((key == Qt::Key_Control && (mods & Qt::ShiftModifier)) ||
        (key == Qt::Key_Shift && (mods & Qt::ControlModifier))) {
        m_linkKeysHeld = false;
        return true;
    }
    return false;
}

bool NavToolBase::OnMove3D(float* const m)
{
    if (m[0] != 0 || m[1] != 0)
        Pan(0.25f * m[0], 0.25f * m[1]);
    // The vertical speed grows with the height of the eye above or below the target: a difference
    // of 100 gives a factor of 700, and level with it 250 remains.
    if (m[2] != 0)
        m_cam.elevation += m[2] * (std::fabs(m_cam.eye.z - m_cam.target.z) * 4.5f + 250);
    if (m[3] != 0)
        m_cam.pitch += 1140 * m[3];
    if (m[5] != 0)
        m_cam.turn += 1140 * m[5];
    return true;
}

void NavToolBase::OnViewHasFocus() {}

void NavToolBase::OnViewLostFocus()
{
    // Key releases go to whichever widget has the focus, so a key still held now might never be
    // reported as released and the camera would keep moving.
    m_cam.heldKeys = 0;
}

void NavToolBase::OnViewCursorEnter()
{
    if (m_selector)
        m_selector->EnableMouseOver();
}

void NavToolBase::OnViewCursorLeave()
{
    if (m_selector)
        m_selector->DisableMouseOver();
}

// --- Selection, tooltips

void NavToolBase::OnSelectableClassIDsHaveChanged()
{
    const std::shared_ptr<SelectionSet> selection = GetSelectionSet();
    if (!selection || !m_selector)
        return;
    std::set<short> ids;
    EnumerateIntoInsertContainer<short, std::set<short>> sink(ids);
    selection->getSelectableClassIDs(sink);
    m_selector->SetSelectableClassIDs(ids);
}

void NavToolBase::UpdateSelection(QMouseEvent* event)
{
    // Nothing leaves an input handler: a failing database is logged.
    try {
        ClickSelection(event);
    } catch (const std::exception& e) {
        ZYL_LOG_ERROR(L"NavToolBase::UpdateSelection : " << QString::fromLocal8Bit(e.what()).toStdWString());
    } catch (...) {
        ZYL_LOG_ERROR(L"NavToolBase::UpdateSelection : the selection could not be changed.");
    }
}

void NavToolBase::ClickSelection(QMouseEvent* event)
{
    // The click that brings the keyboard into the view selects too: the
    // user clicked a feature, whichever panel had the keyboard before.
    if (!m_selector || !m_selectionEnabled)
        return;
    std::set<ObjectInfo> picked;
    const Vec<2, float> at(float(event->x()), float(event->y()));
    // A click is a region of a single point. The result is an ordered set, so its first element is
    // taken when several objects are reported.
    m_selector->PickInRegion(at, at, picked);
    const ObjectInfo object = picked.empty() ? ObjectInfo() : *picked.begin();
    const std::shared_ptr<SelectionSet> selection = GetSelectionSet();
    if (!selection)
        return;
    const bool control = event->modifiers() & Qt::ControlModifier;
    // A plain click into empty space clears the selection. With Control held the selection is
    // kept, and a hit on a gizmo does not count as empty space.
    if (!control && !object.valid() && object.classID() != ObjectInfoManager::GizmoClassID) {
        selection->clear(-1);
        return;
    }
    const short c = object.classID();
    const int64_t f = object.featureID();
    if (!m_db)
        return;
    MarkupSelector markups(m_db);
    // A second plain click on the one selected feature extends the selection to its siblings
    // instead of selecting the same feature again.
    if (!control && f > 0 && selection->queryContainsOnly(c, f)) {
        api::SelectionSet siblings(m_db, nullptr);
        markups.SelectSiblings(siblings, c, f, true);
        selection->combineSet(api::SelectionSet::OperationType::Add, siblings);
        return;
    }
    if (f <= 0)
        return;
    // The click's result is gathered in a set of its own, because a markup may bring in further
    // features and all of them are then toggled or set together.
    api::SelectionSet temporary(m_db, nullptr);
    if (m_db->GetClassType(m_db->GetDBClassName(c)) == ClassTypeMarkup)
        markups.SelectFeatures(temporary, c, f, false);
    else
        temporary.combineFeature(api::SelectionSet::OperationType::Set, c, f);
    // Control toggles each feature on its own, so a partly selected group ends up inverted. With
    // nothing selected yet, Control acts like a plain click and sets the selection.
    if (control && !selection->queryIsEmpty(-1)) {
        std::vector<std::pair<short, int64_t>> ids;
        EnumerateIntoPushBackContainer<std::pair<short, int64_t>, std::vector<std::pair<short, int64_t>>> sink(ids);
        temporary.queryClassFeatureIDs(sink, -1, -1);
        for (const auto& id : ids)
            selection->toggleFeature(id.first, id.second);
        return;
    }
    selection->combineSet(api::SelectionSet::OperationType::Set, temporary);
}

void NavToolBase::ShowToolTip()
{
    ShowToolTip(true);
}

void NavToolBase::ShowToolTip(bool fromTimer)
{
    m_toolTipTimer.stop();
    QWidget* widget = viewWidget();
    if (!m_hovered.valid() || !widget)
        return;
    if (fromTimer) {
        // The second's delay may have outdated the hover: the tooltip is dropped if the pointer
        // has moved or another object now lies under it.
        if (widget->mapFromGlobal(QCursor::pos()) != m_toolTipPosition)
            return;
        if (PickAt(m_toolTipPosition) != m_hovered)
            return;
    }
    if (ShowToolTipHook)
        ShowToolTipHook(widget, m_hovered.classFeatureID(), fromTimer ? 1 : 2);
}

void NavToolBase::EdgePan()
{
    GrafoGraphicsContext* gc = graphicsContext();
    if (!gc)
        return;
    const Vec<3, float> saved = panVelocity();
    // Pan adds to the velocity, so starting from zero gives a steady speed at the border instead
    // of one that grows with each call. Away from the border the saved velocity is put back.
    panVelocity() = Vec<3, float>(0, 0, 0);
    const float x = m_lastMousePosition.x, y = m_lastMousePosition.y;
    const float w = float(gc->DeviceWidth()), h = float(gc->DeviceHeight());
    bool panned = false;
    // The border strip is 40 pixels wide: in a view 800 wide it covers x up to 40 and from 760.
    // The axes are tested separately, so a corner pans diagonally.
    if (x <= 40) {
        Pan(0.002f, 0);
        panned = true;
    } else if (x >= w - 40) {
        Pan(-0.002f, 0);
        panned = true;
    }
    if (y <= 40) {
        Pan(0, 0.002f);
        panned = true;
    } else if (y >= h - 40) {
        Pan(0, -0.002f);
        panned = true;
    }
    if (!panned)
        panVelocity() = saved;
}

} // namespace zyl
