/*
 * Collects ground points into an extruded gizmo and, on a double-click, turns them into a contour
 * and a spatial filter on the selection. Each pointer event is hit-tested into m_hit, whose world
 * position feeds the gizmo and whose user position feeds the label. The gizmo's last control point
 * is a floating one that follows the pointer until a release fixes it and appends the next.
 * ExecuteRequest and FinishRegion both read the gizmo's polygon, so they must run in that order,
 * because FinishRegion empties it. The gizmo and label depend on the view and its graphics context
 * and are taken down before those pointers are cleared.
 */
#include "Tools/SpatialSelectionManipulator.h"

#include "Model/ModelCity.h"
#include "Tools/IView.h"
#include "Utils/SelectionSet.h"
#include "ZylApplication.h"
#include "ZylDocument.h"
#include "ZylView.h"

#include "ExtrudedCircleGizmo.h"
#include "ExtrudedPolygonGizmo.h"
#include "ExtrudedRectangleGizmo.h"
#include "GeometryBuffer.h"
#include "GrafoGraphicsContext.h"
#include "IDataArray.h"
#include "LabelGizmo.h"
#include "Log.h"
#include "SRSCoordSys.h"
#include "UnitConverter.h"
#include "VgfFormat.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace zyl {

namespace {

// The tile cache's height range; 0 for a bound that is not finite (no
// tile cache yet).
std::pair<float, float> HeightRange(GrafoGraphicsContext* gc)
{
    if (!gc)
        return {0.f, 0.f};
    const BBox<3, float> extent = gc->getTileCacheExtent();
    const float bottom = std::isfinite(extent.min.z) ? extent.min.z : 0.f;
    const float top = std::isfinite(extent.max.z) ? extent.max.z : 0.f;
    return {bottom, top};
}

QString Fixed(double value, int decimals)
{
    // Plain notation without an exponent; a negative count is raised to 0. Fixed(12.3456, 2) gives
    // "12.35" and Fixed(12.3456, -1) gives "12".
    return QString::number(value, 'f', std::max(0, decimals));
}

} // namespace

SpatialSelectionManipulator::SpatialSelectionManipulator(QObject* parent) : NavToolBase(parent)
{
    setObjectName(QStringLiteral("SpatialSelectionManipulator"));
}

SpatialSelectionManipulator::~SpatialSelectionManipulator()
{
    // Matters only when the tool is destroyed while attached: detachView clears both pointers, and
    // then these steps are skipped.
    if (m_context && m_gizmo)
        m_gizmo->Hide();
    // The view was handed a raw pointer to the label, so the label is taken off the canvas before
    // it is freed.
    if (m_view && m_label)
        m_view->RemoveCanvasGizmo(m_label.get());
    m_label.reset();
    m_gizmo.reset();
}

void SpatialSelectionManipulator::SetShape(SelectionUtil::SpatialShape shape)
{
    // Without a view the shape is only remembered, and attachView builds the gizmo for it. With a
    // view, points drawn so far are lost.
    m_shape = shape;
    if (!view())
        return;
    NewPolygonGizmoInstance();
    ShowGizmo(true);
}

bool SpatialSelectionManipulator::attachView(IView* newView)
{
    // A region needs the graphics context and the document of a document
    // view: any other view is refused before the tool takes it.
    auto* zyl = dynamic_cast<ZylView*>(newView);
    if (!zyl || !zyl->GetGC() || !zyl->Document() || !zyl->Document()->City())
        return false;
    if (!Tool::attachView(newView))
        return false;
    m_view = zyl;
    m_context = zyl->GetGC();
    zyl->setCursor(Qt::ArrowCursor);
    // Sets the decimals of the label's coordinates. Without a user system the previous value
    // stays, which is 2 at first.
    if (const std::shared_ptr<SRSCoordSys> user = zyl->Document()->City()->getUserCS())
        m_precision = user->GetPrecision(-2);
    m_crs = std::make_shared<CRSHelper>(zyl);
    NewPolygonGizmoInstance();
    ShowGizmo(true);
    return true;
}

void SpatialSelectionManipulator::detachView()
{
    if (m_context && m_gizmo)
        m_gizmo->Hide();
    // Has to run before m_view is cleared, because it needs the view to take the label off the
    // canvas.
    ClearCoordinateField();
    m_hit = CRSHelper::Point();
    m_view = nullptr;
    m_context = nullptr;
    m_gizmo.reset();
    m_crs.reset();
    Tool::detachView();
}

void SpatialSelectionManipulator::setSuspended(bool suspended)
{
    // The base goes first so that suspended() already answers with the new state when ShowGizmo
    // picks the fill colour.
    NavToolBase::setSuspended(suspended);
    if (!view())
        return;
    // The label is not brought back on resuming; the next pointer move that hits the scene shows
    // it again.
    if (suspended)
        HideCoordinateField();
    ShowGizmo(!suspended);
    view()->Update();
}

void SpatialSelectionManipulator::NewPolygonGizmoInstance()
{
    if (!m_view || !m_context)
        return;
    // The old region is emptied and hidden before its pointer is replaced, so it does not stay on
    // screen beside the new one.
    if (m_gizmo) {
        m_gizmo->RemoveShape();
        m_gizmo->Hide();
    }
    const auto [bottom, top] = HeightRange(m_context);
    // The rest of the tool works through the ExtrudedPolygonGizmo interface. An unknown shape
    // leaves no gizmo, so every user of m_gizmo tests it.
    switch (m_shape) {
    case SelectionUtil::Polygon: m_gizmo = std::make_shared<ExtrudedPolygonGizmo>(m_context, bottom, top); break;
    case SelectionUtil::Rectangle: m_gizmo = std::make_shared<ExtrudedRectangleGizmo>(m_context, bottom, top); break;
    case SelectionUtil::Circle: m_gizmo = std::make_shared<ExtrudedCircleGizmo>(m_context, bottom, top); break;
    default: m_gizmo.reset(); break;
    }
}

void SpatialSelectionManipulator::ShowGizmo(bool show, const std::shared_ptr<ExtrudedPolygonGizmo>& gizmo)
{
    if (!m_context || !gizmo)
        return;
    if (!show) {
        gizmo->Hide();
        return;
    }
    // An empty region is not shown, but it still gets its colour, ready for the first point.
    if (gizmo->ControlPointCount() > 0)
        gizmo->Show();
    // Grey applies when the gizmo is refreshed during suspension, for example by SetShape;
    // suspending itself hides the gizmo and returns above.
    gizmo->SetFillColor(suspended() ? Vec<4, float>(0.3f, 0.3f, 0.3f, 0.3f) : Vec<4, float>(0.f, 0.f, 1.f, 0.4f));
}

void SpatialSelectionManipulator::UpdatePolygonExtrusion()
{
    if (!m_gizmo)
        return;
    // Read again on each hit, since the tile cache extent may not have been known when the gizmo
    // was made.
    const auto [bottom, top] = HeightRange(m_context);
    m_gizmo->SetVerticalExtent(bottom, top);
}

bool SpatialSelectionManipulator::ValidPolygonDrawn() const
{
    if (!m_gizmo)
        return false;
    const size_t count = m_gizmo->ControlPointCount();
    // The floating point counts too. A polygon has 2 points after the first click and 3 after the
    // second, so it is complete from then on.
    return m_shape == SelectionUtil::Circle ? count == 2 : count >= 3;
}

bool SpatialSelectionManipulator::HitTest(const QPoint& pixel)
{
    // Reset first, so a miss does not leave the previous hit behind. Without an attached view
    // m_crs is null and the answer is false.
    m_hit = CRSHelper::Point();
    return m_crs && m_crs->HitTest(pixel.x(), pixel.y(), m_hit, CRSHelper::AllTransforms);
}

bool SpatialSelectionManipulator::OnMouseButtonDown(QMouseEvent* event)
{
    // Taken before the release appends a point; OnMouseButtonDoubleClick goes back to this state.
    m_snapshot = m_gizmo ? m_gizmo->Polygon() : std::vector<Vec<2, float>>();
    return NavToolBase::OnMouseButtonDown(event);
}

bool SpatialSelectionManipulator::OnMousePosition(QMouseEvent* event)
{
    if (!HitTest(event->pos())) {
        HideCoordinateField();
    } else {
        UpdateCoordinateField(Vec<2, double>(m_hit.user.x, m_hit.user.y), event->globalPos());
        // The count is unsigned, so the test for zero also keeps the index from wrapping around.
        // On a miss the floating point stays at its last place.
        if (m_gizmo && m_gizmo->ControlPointCount() > 0)
            m_gizmo->UpdateControlPoint(m_gizmo->ControlPointCount() - 1, Vec<2, float>(m_hit.world.x, m_hit.world.y));
        UpdatePolygonExtrusion();
    }
    // Passed on in every case, so camera drags and hovering go on working while a region is drawn.
    return NavToolBase::OnMousePosition(event);
}

bool SpatialSelectionManipulator::OnMouseButtonUp(QMouseEvent* event)
{
    if (!m_finishedByDoubleClick && HitTest(event->pos())) {
        UpdateCoordinateField(Vec<2, double>(m_hit.user.x, m_hit.user.y), event->globalPos());
        // A release that ends a camera drag or a gizmo grab places no point.
        if (!m_dragged && !m_gizmoGrabbed && m_gizmo) {
            const Vec<2, float> at(m_hit.world.x, m_hit.world.y);
            // The first click appends twice, giving one fixed and one floating point. Each later
            // click appends once: with A fixed and the floating point at B, it leaves A, B and a
            // new floating point at B.
            if (m_gizmo->ControlPointCount() == 0) {
                m_gizmo->AppendControlPoint(at);
                emit beginSelection();
            }
            // The fixed point, and the one after it that follows the pointer.
            m_gizmo->AppendControlPoint(at);
            ShowGizmo(true);
        }
    }
    // The gesture flags are reset here because NavToolBase's release handler is bypassed. Going
    // through it would bring in its click selection, and placing a point would also change the
    // selection.
    m_dragged = false;
    m_gizmoGrabbed = false;
    m_buttonPressed = false;
    // The flag covers a single release, the one that follows the finishing double-click. Without
    // it that release would start a new region.
    m_finishedByDoubleClick = false;
    return Tool::OnMouseButtonUp(event);
}

bool SpatialSelectionManipulator::OnMouseButtonDoubleClick(QMouseEvent* event)
{
    // With no complete region the double-click belongs to navigation.
    if (!m_gizmo || !ValidPolygonDrawn())
        return NavToolBase::OnMouseButtonDoubleClick(event);
    // The first click of the double-click appended a vertex: back to the
    // region as it was before it, with the double-click's point last.
    if (m_shape == SelectionUtil::Polygon)
        m_gizmo->SetPolygon(IDataArray<const Vec<2, float>>(m_snapshot.data(), m_snapshot.size()));
    // Checked before anything is selected: a region that the snapshot left
    // incomplete (a double-click after one click) selects nothing.
    if (!ValidPolygonDrawn())
        return false;
    // The result is not tested: a tool that may not change the selection still finishes the region
    // and delivers its contour.
    ExecuteRequest(m_control);
    FinishRegion();
    m_finishedByDoubleClick = true;
    return true;
}

void SpatialSelectionManipulator::FinishRegion()
{
    m_contour.clear();
    if (m_gizmo && m_crs) {
        // Converted before RemoveShape empties the gizmo. The contour holds the vertices just as
        // the gizmo gives them, without the closing point that TransformSceneToDBPolygon may add.
        const std::vector<Vec<2, float>> polygon = m_gizmo->Polygon();
        m_contour.resize(polygon.size());
        for (size_t i = 0; i < polygon.size(); ++i)
            m_crs->TransformWorld2DB(Vec<3, float>(polygon[i].x, polygon[i].y, 0.f), m_contour[i]);
    }
    if (m_gizmo) {
        m_gizmo->RemoveShape();
        if (m_context)
            m_gizmo->Hide();
    }
    ClearCoordinateField();
    if (m_view)
        m_view->setCursor(m_cursor);
    // Emitted after the clean-up, so a listener can already fetch the new contour with GetContour.
    emit actionFinished(this);
    emit endSelection();
}

void SpatialSelectionManipulator::TransformSceneToDBPolygon(GeometryBuffer& buffer) const
{
    // Reset and typed before the early return, so without a gizmo or transformer the caller gets a
    // polygon without points and no leftovers.
    buffer.Reset(VexaDimensionality_XY, false);
    buffer.SetGeometryType(VexaGeometryType_Polygon);
    if (!m_gizmo || !m_crs)
        return;
    const std::vector<Vec<2, float>> polygon = m_gizmo->Polygon();
    for (size_t i = 0; i < polygon.size(); ++i) {
        Vec<3, double> db;
        m_crs->TransformWorld2DB(Vec<3, float>(polygon[i].x, polygon[i].y, 0.f), db);
        buffer.AddPoint(i == 0, db.x, db.y, 0.0);
    }
    // The ring is closed, as polygon geometry is stored.
    if (polygon.size() > 1 && !(polygon.front().x == polygon.back().x && polygon.front().y == polygon.back().y)) {
        Vec<3, double> db;
        m_crs->TransformWorld2DB(Vec<3, float>(polygon.front().x, polygon.front().y, 0.f), db);
        buffer.AddPoint(false, db.x, db.y, 0.0);
    }
}

bool SpatialSelectionManipulator::ExecuteRequest(bool /*control*/)
{
    // The region always replaces the selection; Control is only recorded.
    ZylApplication* app = ZylApplication::Instance();
    ZylDocument* document = app ? app->ActiveDocument() : nullptr;
    const std::shared_ptr<SelectionSet> selection = document ? document->GetSelectionSet() : nullptr;
    // A contour-only tool stops here, before the selection is touched.
    if (!selection || !m_gizmo || m_gizmo->Polygon().empty() || !m_allowSelectionSetChange)
        return false;
    try {
        GeometryBuffer buffer(8);
        TransformSceneToDBPolygon(buffer);
        selection->combineSpatialFilter(api::SelectionSet::OperationType::Set, buffer, VexaSpatialOperations_Inside);
    } catch (const std::exception& e) {
        ZYL_LOG_ERROR(L"SpatialSelectionManipulator::ExecuteRequest : "
                      << QString::fromLocal8Bit(e.what()).toStdWString());
        return false;
    }
    return true;
}

void SpatialSelectionManipulator::UpdateCoordinateField(const Vec<2, double>& user, const QPoint& globalPosition)
{
    if (!m_view || !m_context)
        return;
    QString text;
    auto* circle = dynamic_cast<ExtrudedCircleGizmo*>(m_gizmo.get());
    if (m_shape == SelectionUtil::Circle && circle) {
        Vec<2, double> centre = user;
        // A circle's label shows its centre once that is placed; until then it shows the pointer
        // position.
        if (circle->ControlPointCount() > 0 && m_crs) {
            Vec<3, double> c;
            m_crs->TransformWorld2User(Vec<3, float>(circle->Midpoint().x, circle->Midpoint().y, 0.f), c);
            centre = Vec<2, double>(c.x, c.y);
        }
        ZylApplication* app = ZylApplication::Instance();
        const Unit unit = app ? app->GetLengthUnit() : Meters;
        const char* abbreviation = UnitConverter::UnitToEnglishAbbr(unit);
        text = QStringLiteral("%1, %2, Dist=%3")
                   .arg(Fixed(centre.x, m_precision), Fixed(centre.y, m_precision),
                        Fixed(UnitConverter::MetersToUnit(unit, circle->Radius()), 2));
        if (abbreviation)
            text += QLatin1Char(' ') + QCoreApplication::translate("zyl::UnitConverter", abbreviation);
    } else {
        text = QStringLiteral("%1, %2").arg(Fixed(user.x, m_precision), Fixed(user.y, m_precision));
    }
    // Made on first use and then reused. The canvas holds only the raw pointer, so the label must
    // be removed there before m_label is reset.
    if (!m_label) {
        m_label = std::make_shared<LabelGizmo>(nullptr, m_context);
        m_view->AddCanvasGizmo(m_label.get());
    } else {
        m_label->Show();
    }
    m_labelShown = true;
    // The text is set before the size is read, as the placement below uses the width and height of
    // the new text.
    m_label->SetText(text.toStdWString(), LabelGizmo::kToolTextHeight, LabelGizmo::kToolTextFlags);
    const QPoint local = m_view->mapFromGlobal(globalPosition);
    const int lift = int(m_label->Height());
    // The label sits one label height right of and below the pointer, kept inside the view. In a
    // view 800 wide, a label 120 wide and 20 high with the pointer at 750 would start at 770 and
    // is held at 680. If it is wider than the view, the outer max puts it at 0.
    const float maxX = float(m_view->contentsRect().width()) - m_label->Width();
    const float maxY = float(m_view->contentsRect().height()) - m_label->Height();
    const float x = std::max(0.f, std::min(float(local.x() + lift), maxX));
    const float y = std::max(0.f, std::min(float(local.y() + lift), maxY));
    m_label->SetPosition(float(int(x)), float(int(y)));
}

void SpatialSelectionManipulator::HideCoordinateField()
{
    // Keeps the label for the next hit, unlike ClearCoordinateField, which gives it up.
    if (m_label)
        m_label->Hide();
    m_labelShown = false;
}

void SpatialSelectionManipulator::ClearCoordinateField()
{
    if (m_label && m_view)
        m_view->RemoveCanvasGizmo(m_label.get());
    m_label.reset();
    m_labelShown = false;
}

bool SpatialSelectionManipulator::OnKeyDown(QKeyEvent* event)
{
    const int key = event->key();
    // Removing the floating point makes the newest fixed point the last one, so it follows the
    // pointer from the next move on. With A and B fixed and C floating, C goes and B floats.
    if (key == Qt::Key_Backspace && m_gizmo && m_gizmo->ControlPointCount() > 1) {
        ShowGizmo(true);
        m_gizmo->RemoveLastControlPoint();
        if (view())
            view()->Update();
        return true;
    }
    if (key == Qt::Key_Backspace || key == Qt::Key_Escape) {
        // Reached by Escape, or by Backspace when a single point is left: the whole region is
        // dropped and endSelection answers the beginSelection of its first point.
        if (m_gizmo && m_gizmo->ControlPointCount() > 0) {
            m_buttonPressed = false;
            m_gizmo->RemoveShape();
            if (m_context)
                m_gizmo->Hide();
            emit endSelection();
            if (view())
                view()->Update();
            return true;
        }
        // With nothing drawn, Backspace cancels a contour-only tool just as Escape does. A tool
        // that may change the selection leaves the key to the base.
        if (!m_allowSelectionSetChange) {
            ClearCoordinateField();
            emit actionCanceled(this);
            return false;
        }
        return NavToolBase::OnKeyDown(event);
    }
    // Enter is consumed without finishing the region.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        m_buttonPressed = false;
        return true;
    }
    // Recorded and still passed on, because the base class uses Control itself.
    if (key == Qt::Key_Control)
        m_control = true;
    return NavToolBase::OnKeyDown(event);
}

bool SpatialSelectionManipulator::OnKeyUp(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Control)
        m_control = false;
    return NavToolBase::OnKeyUp(event);
}

} // namespace zyl
