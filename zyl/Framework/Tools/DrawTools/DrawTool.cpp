/*
 * Collects clicks on the terrain into a sketch, previews it with measurements, and on a
 * double-click or Return writes it as a markup and makes features of it. Clicks append to
 * m_geometry; pointer moves copy it to m_previewGeometry with the pointer as an extra point, which
 * feeds the preview gizmo and the labels. FinishSketch checks the sketch, SaveAndFeaturize writes
 * it as one edit and UpdateSelection selects the result. The model, generator and featurizer come
 * from setView, so a view with a model must be set before anything can be saved.
 */
#include "Tools/DrawTools/DrawTool.h"
#include "Utils/DialogRunner.h"

#include "Commands/FeatureEditCommand.h"
#include "Model/ModelCity.h"
#include "Tools/DrawTools/DrawToolSettings.h"
#include "Tools/DrawTools/Gizmos/PolylineGizmo.h"
#include "Tools/MarkupSelector.h"
#include "Utils/SelectionSet.h"
#include "ZylApplication.h"
#include "ZylDocument.h"
#include "ZylView.h"

#include "CityDatabase.h"
#include "Data/SelectionSet.h"
#include "GeometryBuffer.h"
#include "GrafoGraphicsContext.h"
#include "ICamera.h"
#include "LabelGizmo.h"
#include "Layer.h"
#include "Log.h"
#include "Markup.h"
#include "MarkupFeaturizer.h"
#include "PlaygroundGenerator.h"
#include "SRSCoordSys.h"
#include "SRSTransform.h"
#include "UFPLogger.h"
#include "UFPState.h"
#include "UFPWaypoint.h"
#include "UnitConverter.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>

#include <cmath>

namespace zyl {

namespace {

using V3 = Vec<3, float>;
using V3d = Vec<3, double>;

// These classes keep a z per point; sketches of other classes are flat and ignore z.
bool ThreeDimensional(int classType)
{
    return classType == ClassTypeWaterAreas || classType == ClassTypeRoads || classType == ClassTypeRailways;
}

} // namespace

DrawTool::DrawTool(const std::shared_ptr<DrawToolSettings>& settings, QObject* parent)
    : NavToolBase(parent)
    , m_settings(settings)
{
    setObjectName(QStringLiteral("DrawTool"));
    // The preview buffer takes its dimensions from m_geometry, so InitGeom must run first.
    InitGeom();
    m_previewGeometry =
        std::make_unique<GeometryBuffer>(8, VexaDimensionality(m_geometry->dimensionality()), m_geometry->ignoreZ());
}

DrawTool::~DrawTool()
{
    ClearLabel();
    RemoveGrafoPolygon();
}

std::shared_ptr<Database> DrawTool::Db() const
{
    return m_model ? m_model->Db() : nullptr;
}

// Starts an empty sketch in a new buffer whose dimensions follow the class now in the settings.
// The geometry type is not set here but at the first click.
void DrawTool::InitGeom()
{
    const bool threeD = m_settings && ThreeDimensional(m_settings->classType());
    m_geometry = std::make_shared<GeometryBuffer>(8, threeD ? VexaDimensionality_Z : VexaDimensionality_XY, !threeD);
    m_lastClickValid = false;
}

// The camera is compared as well as the pixel, and exactly: after a pan or zoom the same pixel
// meets another spot and counts as a new click.
bool DrawTool::RepeatsLastClick(int x, int y) const
{
    GrafoGraphicsContext* gc = graphicsContext();
    if (!m_lastClickValid || x != m_lastClickX || y != m_lastClickY || !gc || !gc->Camera())
        return false;
    const ViewPoint<float>* vp = gc->Camera()->GetViewPoint();
    return vp && vp->eye == m_lastClickEye && vp->target == m_lastClickTarget;
}

void DrawTool::RememberClick(int x, int y)
{
    GrafoGraphicsContext* gc = graphicsContext();
    m_lastClickValid = gc && gc->Camera() && gc->Camera()->GetViewPoint();
    if (!m_lastClickValid)
        return;
    const ViewPoint<float>* vp = gc->Camera()->GetViewPoint();
    m_lastClickX = x;
    m_lastClickY = y;
    m_lastClickEye = vp->eye;
    m_lastClickTarget = vp->target;
}

void DrawTool::RemoveGrafoPolygon()
{
    if (!m_preview)
        return;
    if (GrafoGraphicsContext* gc = Grafo())
        gc->RemoveGizmo(static_cast<AGizmo3D*>(m_preview));
    delete m_preview;
    m_preview = nullptr;
}

void DrawTool::ClearLabel()
{
    ZylView* view = View();
    for (LabelGizmo** label : {&m_segmentLabel, &m_totalLabel}) {
        if (!*label)
            continue;
        // The tool owns its labels: the view only lets go of them, and the delete follows with or
        // without a view.
        if (view)
            view->RemoveCanvasGizmo(*label);
        delete *label;
        *label = nullptr;
    }
    m_segmentText.clear();
    m_totalText.clear();
}

void DrawTool::CancelDraw()
{
    RemoveGrafoPolygon();
    ClearLabel();
    InitGeom();
}

void DrawTool::setView(IView* newView)
{
    if (!newView) {
        // The preview and labels hold the view's graphics context.
        CancelDraw();
    }
    // CancelDraw has to come before this, while View and Grafo still reach the old view.
    NavToolBase::setView(newView);
    if (!newView) {
        m_generator.reset();
        m_featurizer.reset();
        m_model.reset();
        m_tile2City.reset();
        m_city2Tile.reset();
        QApplication::restoreOverrideCursor();
        return;
    }
    ZylView* view = View();
    ZylDocument* document = view ? view->Document() : nullptr;
    const std::shared_ptr<ModelCity> model = document ? document->City() : nullptr;
    const std::shared_ptr<Database> db = model ? model->Db() : nullptr;
    if (!db)
        return;
    GrafoGraphicsContext* gc = Grafo();
    // What is drawn shows while the tool is attached.
    ShowSketchLayer(gc, db, true);
    m_generator = std::make_unique<PlaygroundGenerator>(db, gc, db->GetCoordinateSystem());
    {
        Layer layer(db);
        // One row is enough: it is read only for the coordinate system its layer stores. The two
        // transforms are opposites, and a database without rows yields neither.
        layer.querySequential(nullptr, DatabaseObject::_ID(), true);
        if (layer.readNext()) {
            const std::shared_ptr<SRSCoordSys> dbCrs = db->GetCoordinateSystem();
            const std::wstring dbWkt = dbCrs ? dbCrs->GetWkt() : std::wstring();
            const std::wstring layerWkt = layer.getSrsWkt();
            m_tile2City = SRSTransform::Create(layerWkt, dbWkt);
            m_city2Tile = SRSTransform::Create(dbWkt, layerWkt);
        }
        layer.endQuery();
    }
    m_model = model;
    m_featurizer = std::make_shared<SmartCity::MarkupFeaturizer>(db, m_tile2City, m_city2Tile,
                                                                 gc && gc->ResourcePath() ? gc->ResourcePath() : L"");
    // Override cursors form a stack, so pushing only when there is none lets a single
    // restoreOverrideCursor bring the normal cursor back.
    if (!QApplication::overrideCursor())
        QApplication::setOverrideCursor(Qt::CrossCursor);
}

void DrawTool::detachView()
{
    if (view()) {
        ShowSketchLayer(Grafo(), Db(), false);
        RemoveGrafoPolygon();
        ClearLabel();
        InitGeom();
    }
    Tool::detachView();
}

void DrawTool::setSuspended(bool suspended)
{
    // Suspending discards the sketch; resuming brings back only the cursor.
    if (suspended) {
        RemoveGrafoPolygon();
        ClearLabel();
        InitGeom();
        QApplication::restoreOverrideCursor();
    } else if (!QApplication::overrideCursor()) {
        QApplication::setOverrideCursor(Qt::CrossCursor);
    }
    NavToolBase::setSuspended(suspended);
}

bool DrawTool::OnMouseButtonDown(QMouseEvent* event)
{
    // The flag stays set from the finishing of a single feature until the next press, so that the
    // release after the double-click adds no point.
    m_singleFeature = false;
    return NavToolBase::OnMouseButtonDown(event);
}

void DrawTool::SnapGeom(tezora::LineBuffer* geometry, const DrawToolSettings* settings)
{
    if (!geometry || !settings || !m_generator || geometry->point_count() == 0)
        return;
    // Only the last point may move; earlier ones were settled by their own clicks.
    const int last = geometry->point_count() - 1;
    V3d point(geometry->x_coord(last), geometry->y_coord(last), geometry->z_coord(last));
    if (m_generator->SnapGeom(point, geometry, settings->classType(), settings->snapType(), settings->snapDistance()))
        geometry->set_point(last, point.x, point.y, point.z);
}

bool DrawTool::OnMouseButtonUp(QMouseEvent* event)
{
    // The sketch was already written at the double-click; this release only reports it and must
    // not add a point to the new, empty sketch.
    if (m_finishPending) {
        m_finishPending = false;
        m_buttonPressed = m_dragged = m_gizmoGrabbed = false;
        emit actionFinished(this);
        return Tool::OnMouseButtonUp(event);
    }
    if (!m_dragged && !m_gizmoGrabbed && event->button() == Qt::LeftButton && !m_singleFeature) {
        V3d point;
        // A double-click that could not finish, as on a polygon's second corner, is followed by a
        // release at the same pixel, which would add the corner again. Comparing points below is
        // not enough, because snapping may have moved the stored one.
        const bool repeated = m_geometry->point_count() > 0 && RepeatsLastClick(event->x(), event->y());
        if (!repeated && HitTestTerrain(float(event->x()), float(event->y()), point)) {
            bool added = true;
            if (m_geometry->point_count() == 0) {
                m_geometry->SetGeometryType(m_settings->geometryType());
                m_geometry->MoveTo(point);
            } else {
                const V3d last = m_geometry->GetPoint(m_geometry->point_count() - 1);
                if (last.x == point.x && last.y == point.y && last.z == point.z)
                    added = false;
                else
                    m_geometry->LineTo(point);
            }
            if (added) {
                RememberClick(event->x(), event->y());
                // Ctrl as the only modifier turns snapping off; Ctrl with Shift still snaps.
                // RememberClick above keeps the raw pixel, whatever the snap does.
                if (event->modifiers() != Qt::ControlModifier)
                    SnapGeom(m_geometry.get(), m_settings.get());
            }
        }
    }
    m_buttonPressed = m_dragged = m_gizmoGrabbed = false;
    m_finishPending = false;
    return Tool::OnMouseButtonUp(event);
}

bool DrawTool::OnMousePosition(QMouseEvent* event)
{
    if (event->buttons() != Qt::NoButton)
        drag(event);
    m_lastMousePosition = Vec<2, float>(float(event->x()), float(event->y()));
    if (m_geometry->point_count() == 0)
        return true;
    V3d hit;
    if (!HitTestTerrain(float(event->x()), float(event->y()), hit)) {
        // Off the terrain the labels go, while the preview gizmo keeps its last shape.
        ClearLabel();
        return true;
    }
    // The pointer is added to a copy, so hovering and its snapping never touch the clicked points.
    m_previewGeometry->Reset(m_geometry->dimensionality(), m_geometry->ignoreZ());
    m_previewGeometry->SetGeometryType(m_geometry->geom_type());
    for (int i = 0; i < m_geometry->point_count(); ++i)
        m_previewGeometry->AddPoint(i == 0, m_geometry->GetPoint(i));
    m_previewGeometry->LineTo(hit);
    if (event->modifiers() != Qt::ControlModifier)
        SnapGeom(m_previewGeometry.get(), m_settings.get());
    // Closed only after snapping: SnapGeom moves the last point, which after Close would be the
    // repeated first corner instead of the pointer.
    if (m_settings->geometryType() == VexaGeometryType_Polygon)
        m_previewGeometry->Close();
    m_previewGeometry->RecomputeBBox();
    const BBox<2, double> box = m_previewGeometry->GetBBox2d();
    // An inverted box or a single spot counts as flat; a box from (3, 4) to (3, 9) does not, so
    // straight vertical lines are shown.
    const bool flat =
        box.max.x < box.min.x || box.max.y < box.min.y || (box.max.x == box.min.x && box.max.y == box.min.y);
    // A polygon of two corners is a line: it has no area to style yet.
    const bool tooFew = m_settings->geometryType() == VexaGeometryType_Polygon && m_geometry->point_count() < 2;
    if (!flat && !tooFew) {
        if (!m_preview && Grafo() && m_generator) {
            m_preview = new PolylineGizmo(Grafo(), m_generator.get());
            Grafo()->AddGizmo(static_cast<AGizmo3D*>(m_preview));
        }
        if (m_preview)
            m_preview->Update(m_previewGeometry.get(), m_settings->lineStyle());
    }
    UpdateLabel(m_previewGeometry.get());
    return true;
}

// A negative id means the class is missing. The message is then kept in m_lastError and logged;
// the dialog appears only when dialogs are enabled.
bool DrawTool::TargetClassKnown()
{
    const std::shared_ptr<Database> db = Db();
    if (db && db->GetClassID(m_settings->className()) >= 0)
        return true;
    m_lastError = tr("The model has no feature class \"%1\": nothing is drawn.")
                      .arg(QString::fromStdWString(m_settings->className()));
    ZYL_LOG_ERROR(m_lastError.toStdWString());
    const ZylApplication* app = ZylApplication::Instance();
    if (app && app->IsUseDialogsEnabled())
        zyl::DialogRunner::Warning(viewWidget(), tr("Warning"), m_lastError, QMessageBox::Ok);
    return false;
}

// Returns false when the sketch can't be finished yet, and the tool goes on. True means that the
// write was attempted, also when it failed, because SaveAndFeaturize has emptied the sketch by
// then.
bool DrawTool::FinishSketch()
{
    ClearLabel();
    const int n = m_geometry->point_count();
    if (n == 0)
        return false;
    // A lone point is enough here: its type becomes point, so neither the polygon nor the line
    // minimum below applies.
    if (m_settings->supportsSingleFeatureMode() && n == 1) {
        m_geometry->SetGeometryType(VexaGeometryType_Point);
        m_singleFeature = true;
    }
    const int type = m_geometry->geom_type();
    if (type == VexaGeometryType_Polygon) {
        if (n < 3)
            return false;
        m_geometry->Close();
    } else if (type == VexaGeometryType_LineString) {
        if (n < 2 || m_geometry->PolylineLength(0) <= 1e-10)
            return false;
    }
    // A class the model does not have: nothing is written, the sketch stays.
    if (!TargetClassKnown()) {
        m_singleFeature = false;
        return false;
    }
    m_lastError.clear();
    std::vector<int64_t> created;
    const int64_t markupId = SaveAndFeaturize(created);
    if (markupId != 0)
        UpdateSelection(markupId, created);
    if (m_singleFeature)
        InitGeom();
    return true;
}

bool DrawTool::OnMouseButtonDoubleClick(QMouseEvent*)
{
    // The release that follows the double-click ends the tool.
    if (FinishSketch() && !m_singleFeature)
        m_finishPending = true;
    return true;
}

int64_t DrawTool::SaveMarkup()
{
    if (!m_featurizer || m_geometry->point_count() == 0)
        return 0;
    if (m_geometry->geom_type() == VexaGeometryType_Polygon) {
        if (m_geometry->point_count() < 3)
            return 0;
        m_geometry->Close();
    }
    m_geometry->RecomputeBBox();
    return m_featurizer->SaveMarkup(*m_geometry, *m_settings);
}

// Writes the markup and its features through FeatureEditCommand, which is handed the change
// function; returns the markup id, or 0 when the edit failed. createdIds is filled only after both
// steps succeed.
int64_t DrawTool::SaveAndFeaturize(std::vector<int64_t>& createdIds)
{
    const std::shared_ptr<Database> db = Db();
    if (!db)
        return 0;
    const short markupClass = short(db->GetClassID(Markup::ClassName()));
    const short targetClass = short(db->GetClassID(m_settings->className()));
    int64_t markupId = 0;
    // The sketch and the features made of it are one edit.
    const auto change = [&](FeatureEditCommand::Rows& rows) {
        markupId = SaveMarkup();
        if (markupId == 0)
            return false;
        rows.Made(markupClass, markupId);
        // No markup without its feature: a failed featurizing undoes both.
        std::vector<int64_t> created;
        if (targetClass < 0 || !m_featurizer->FeaturizeMarkup(markupId, created, m_style3d, m_settings->height()))
            return false;
        for (const int64_t id : created)
            rows.Made(targetClass, id);
        createdIds = created;
        return true;
    };
    RemoveGrafoPolygon();
    ZylView* view = View();
    const QString description =
        tr("Draw %1").arg(QString::fromStdWString(db->GetSchemaInfo().displayName(m_settings->className())));
    const bool written = FeatureEditCommand::Run(m_model, view ? view->Document() : nullptr, description, change);
    // The sketch is emptied whether or not the edit worked, but not before Run, since SaveMarkup
    // reads m_geometry.
    InitGeom();
    // The result of Run decides, not markupId: when featurizing fails, markupId still holds the id
    // of the undone markup.
    if (!written)
        return 0;
    {
        UFPWaypoint waypoint(L"PVD.DrawToolUsed");
        auto state = std::make_shared<UFPState>(L"PVD.DrawToolUsed_State", L"PVD.AssetType",
                                                std::wstring(m_settings->className()));
        state->addAttribute(L"PVD.Operation", L"Create");
        waypoint.addState(state);
        UFPLogger::WaypointReached(waypoint);
    }
    if (targetClass >= 0)
        emit FeaturesCreated(targetClass);
    return markupId;
}

void DrawTool::UpdateSelection(int64_t markupId, const std::vector<int64_t>& createdIds)
{
    const std::shared_ptr<Database> db = Db();
    const std::shared_ptr<SelectionSet> selection = GetSelectionSet();
    if (!db || !selection)
        return;
    // Results gather in a temporary set, so the user's selection is replaced in one step at the
    // end.
    api::SelectionSet temporary(db, nullptr);
    // The features just made; the markup leads to them only where the
    // model's markups name their class.
    const short targetClass = short(db->GetClassID(m_settings->className()));
    if (targetClass >= 0 && !createdIds.empty()) {
        for (const int64_t id : createdIds)
            temporary.combineFeature(api::SelectionSet::OperationType::Add, targetClass, id);
    } else {
        MarkupSelector(db).SelectFeatures(temporary, short(db->GetClassID(Markup::ClassName())), markupId, false);
    }
    selection->combineSet(api::SelectionSet::OperationType::Set, temporary);
}

void DrawTool::PlaceLabel(LabelGizmo*& label, QString& stored, const QString& text, const Vec<3, double>& tilePoint)
{
    GrafoGraphicsContext* gc = Grafo();
    ZylView* view = View();
    if (!gc || !view)
        return;
    if (!label) {
        label = new LabelGizmo(nullptr, gc);
        view->AddCanvasGizmo(label);
    }
    V3 scene, screen;
    gc->TileToScene(scene, tilePoint);
    gc->SceneToScreen(scene, screen);
    label->SetText(text.toStdWString(), LabelGizmo::kToolTextHeight, LabelGizmo::kToolTextFlags);
    stored = text;
    // Width and Height are read after SetText because they follow the text. A label 80 by 20 for
    // screen point (400, 300) goes to (360, 290); the casts drop fractions so that it sits on
    // whole pixels.
    label->SetPosition(
        V3(float(int(screen.x - label->Width() * 0.5f)), float(int(screen.y - label->Height() * 0.5f)), 0));
}

void DrawTool::UpdateLabel(GeometryBuffer* geometry)
{
    const int n = geometry ? geometry->point_count() : 0;
    if (n < 2) {
        ClearLabel();
        return;
    }
    GrafoGraphicsContext* gc = Grafo();
    const ZylApplication* app = ZylApplication::Instance();
    const Unit unit = app ? app->GetLengthUnit() : Meters;
    // The factor is the number of display units in a metre: lengths are multiplied by it once,
    // areas twice. In feet (f = 3.28084) 10 m reads 32.81 and 100 square metres read 1076.39.
    const double f = UnitConverter::MetersToUnit(unit, 1.0);
    const QString unitText = QCoreApplication::translate("zyl::UnitConverter", UnitConverter::UnitToEnglishAbbr(unit));
    const bool polygon = m_settings->geometryType() == VexaGeometryType_Polygon;
    QString total;
    // A closed polygon repeats its first corner, so n > 3 means at least three real corners. A
    // line needs n > 2, since with two points the total would only repeat the segment. Both totals
    // measure the smoothed shape, not the straight one.
    if (polygon && n > 3) {
        GeometryBuffer smooth(16, VexaDimensionality_Z, false);
        GeometryBuffer::SmoothPolygon(smooth, *geometry, m_settings->smoothParam, 3.0);
        total = tr("Area: %1 sq.%2").arg(std::fabs(smooth.PolygonArea(0)) * f * f, 0, 'f', 2).arg(unitText);
    } else if (!polygon && n > 2 && geometry->PolylineLength(0) > 1e-10) {
        GeometryBuffer smooth(16, VexaDimensionality_Z, false);
        GeometryBuffer::SmoothPolygon(smooth, *geometry, m_settings->smoothParam, 3.0);
        total = tr("Total Length: %1 %2").arg(smooth.PolylineLength(0) * f, 0, 'f', 2).arg(unitText);
    }
    if (!total.isEmpty()) {
        double cx = 0, cy = 0, slope = 0;
        if (geometry->Centroid(polygon ? tezora::GeomOperationType_Area : tezora::GeomOperationType_Line, &cx, &cy,
                               &slope)) {
            V3d c(cx, cy, 0);
            if (gc)
                gc->FindElevation(c);
            PlaceLabel(m_totalLabel, m_totalText, total, c);
        }
    }
    // Picks the segment that ends at the pointer, skipping a polygon's closing point. Points A, B,
    // P, A give n = 4, p = 1, a = 1 (B) and b = 2 (P); the line A, B, P gives the same a and b.
    const int p = polygon ? 1 : 0;
    const int a = n - p - 2, b = n - p - 1;
    if (a < 0)
        return;
    V3d u = geometry->GetPoint(a), v = geometry->GetPoint(b);
    // Flat sketches carry no heights, so the ground supplies them, and the length follows the
    // slope: 3 m across and 4 m up read 5 m.
    if (!geometry->Is3D() && gc) {
        gc->FindElevation(u);
        gc->FindElevation(v);
    }
    const double length = std::sqrt((u.x - v.x) * (u.x - v.x) + (u.y - v.y) * (u.y - v.y) + (u.z - v.z) * (u.z - v.z));
    PlaceLabel(m_segmentLabel, m_segmentText, tr("Segment: %1 %2").arg(length * f, 0, 'f', 2).arg(unitText),
               V3d((u.x + v.x) / 2, (u.y + v.y) / 2, (u.z + v.z) / 2));
}

void DrawTool::animate(double elapsed)
{
    // The view pans at its edge only once a sketch has been started.
    if (m_geometry->point_count() > 0)
        EdgePan();
    NavToolBase::animate(elapsed);
}

bool DrawTool::OnKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // The sketch is discarded before the signal, so listeners find the tool empty.
        RemoveGrafoPolygon();
        ClearLabel();
        InitGeom();
        emit actionCanceled(this);
        return true;
    }
    // Return finishes as a double-click does; no release follows, so the
    // tool ends at once.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_geometry->point_count() > 0) {
        // A single feature keeps the tool running with an empty sketch, ready for the next one.
        if (FinishSketch() && !m_singleFeature)
            emit actionFinished(this);
        return true;
    }
    return NavToolBase::OnKeyDown(event);
}

} // namespace zyl
