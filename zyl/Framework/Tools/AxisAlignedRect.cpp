/*
 * Drives the base tool's polygon gizmo as a four-corner rectangle. A release without dragging
 * anchors four control points, each pointer move rewrites them from corner 0 and the pointer, and
 * accepting the shape fills m_contour, from which Extent takes its box. The message label is made
 * in attachView and dropped in detachView; a press only hides it.
 */
#include "Tools/AxisAlignedRect.h"

#include "ZylView.h"

#include "ExtrudedPolygonGizmo.h"
#include "LabelGizmo.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <limits>

namespace zyl {

namespace {
constexpr int MessageFontSize = 17;
constexpr int MessageFlags = 8; // translucent plate
// The side of the square that a first click anchors.
constexpr float AnchorSide = 0.01f;
} // namespace

AxisAlignedRect::AxisAlignedRect(QObject* parent) : SpatialSelectionManipulator(parent)
{
    // The base versions are named outright because this class's own overrides do nothing.
    SpatialSelectionManipulator::SetShape(SelectionUtil::Polygon);
    SpatialSelectionManipulator::SetAllowSelectionSetChange(false);
}

AxisAlignedRect::~AxisAlignedRect()
{
    DropMessageLabel();
}

void AxisAlignedRect::SetShape(SelectionUtil::SpatialShape) {}

void AxisAlignedRect::SetAllowSelectionSetChange(bool) {}

bool AxisAlignedRect::attachView(IView* newView)
{
    if (!SpatialSelectionManipulator::attachView(newView))
        return false;
    if (!m_view || m_message.isEmpty())
        return true;
    DropMessageLabel();
    m_messageLabel = std::make_shared<LabelGizmo>(nullptr, m_context);
    m_view->AddCanvasGizmo(m_messageLabel.get());
    m_messageLabel->SetText(m_message.toStdWString(), MessageFontSize, MessageFlags);
    m_messageLabel->Show();
    m_messageShown = true;
    // Width and Height are read after SetText, since they depend on the text. A view 800 wide and
    // a label 200 wide give x = 400 - 100 = 300.
    m_messageLabel->SetPosition(float(int(m_view->width() / 2.0 - m_messageLabel->Width() * 0.5)),
                                float(int(m_view->height() / 2.0 - m_messageLabel->Height() * 0.5)));
    return true;
}

void AxisAlignedRect::detachView()
{
    DropMessageLabel();
    SpatialSelectionManipulator::detachView();
}

void AxisAlignedRect::DropMessageLabel()
{
    // The view was given a raw pointer to the label, so the label is removed there before the
    // shared pointer lets go.
    if (m_messageLabel && m_view)
        m_view->RemoveCanvasGizmo(m_messageLabel.get());
    else if (m_messageLabel)
        m_messageLabel->Hide();
    m_messageLabel.reset();
    m_messageShown = false;
}

bool AxisAlignedRect::OnMouseButtonDown(QMouseEvent* event)
{
    if (m_messageLabel) {
        m_messageLabel->Hide();
        m_messageShown = false;
    }
    return SpatialSelectionManipulator::OnMouseButtonDown(event);
}

bool AxisAlignedRect::OnMouseButtonUp(QMouseEvent* event)
{
    // The release that ends a double-click must not anchor a new rectangle; the flag is cleared
    // below, so it holds for one release.
    if (!m_finishedByDoubleClick && HitTest(event->pos())) {
        UpdateCoordinateField(Vec<2, double>(m_hit.user.x, m_hit.user.y), event->globalPos());
        if (!m_dragged && !m_gizmoGrabbed && m_gizmo && m_gizmo->ControlPointCount() == 0) {
            const float x = m_hit.world.x, y = m_hit.world.y;
            // The corners run anchor, above it, opposite, beside it; OnMousePosition relies on
            // this order and on corner 0 being the anchor.
            m_gizmo->AppendControlPoint(Vec<2, float>(x, y));
            m_gizmo->AppendControlPoint(Vec<2, float>(x, y + AnchorSide));
            m_gizmo->AppendControlPoint(Vec<2, float>(x + AnchorSide, y + AnchorSide));
            m_gizmo->AppendControlPoint(Vec<2, float>(x + AnchorSide, y));
            ShowGizmo(true);
        }
    }
    m_dragged = false;
    m_gizmoGrabbed = false;
    m_buttonPressed = false;
    m_finishedByDoubleClick = false;
    return Tool::OnMouseButtonUp(event);
}

bool AxisAlignedRect::OnMousePosition(QMouseEvent* event)
{
    if (!HitTest(event->pos())) {
        HideCoordinateField();
    } else {
        UpdateCoordinateField(Vec<2, double>(m_hit.user.x, m_hit.user.y), event->globalPos());
        if (m_gizmo && m_gizmo->ControlPointCount() > 0) {
            // Corner 0 is written back unchanged, so the anchor stays put. With anchor (10, 20)
            // and pointer (14, 17) the corners become (10, 20), (10, 17), (14, 17), (14, 20).
            const Vec<2, float> a = m_gizmo->Polygon().front();
            const Vec<2, float> m(m_hit.world.x, m_hit.world.y);
            m_gizmo->UpdateControlPoint(0, Vec<2, float>(a.x, a.y));
            m_gizmo->UpdateControlPoint(1, Vec<2, float>(a.x, m.y));
            m_gizmo->UpdateControlPoint(2, Vec<2, float>(m.x, m.y));
            m_gizmo->UpdateControlPoint(3, Vec<2, float>(m.x, a.y));
            UpdatePolygonExtrusion();
        }
    }
    return NavToolBase::OnMousePosition(event);
}

bool AxisAlignedRect::OnKeyDown(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape: emit actionCanceled(this); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        m_buttonPressed = false;
        // The rectangle on screen is what the owner gets: it fills the
        // contour before the tool reports that it finished. With nothing
        // anchored there is no rectangle, and nothing is reported.
        if (m_gizmo && m_gizmo->ControlPointCount() == 4) {
            FinishRegion();
        } else {
            // An emptied contour makes Extent return the empty box rather than an earlier
            // rectangle.
            m_contour.clear();
        }
        return true;
    default: return NavToolBase::OnKeyDown(event);
    }
}

BBox<2, double> AxisAlignedRect::Extent() const
{
    // The box starts inverted, so the first corner sets both ends, and a contour without exactly
    // four points gives a recognisably empty box. Corners (2, 5), (2, 9), (6, 9), (6, 5) give min
    // (2, 5) and max (6, 9).
    const double inf = std::numeric_limits<double>::infinity();
    BBox<2, double> box(Vec<2, double>(inf, inf), Vec<2, double>(-inf, -inf));
    if (m_contour.size() != 4)
        return box;
    for (const Vec<3, double>& p : m_contour) {
        box.min.x = std::min(box.min.x, p.x);
        box.min.y = std::min(box.min.y, p.y);
        box.max.x = std::max(box.max.x, p.x);
        box.max.y = std::max(box.max.y, p.y);
    }
    return box;
}

} // namespace zyl
