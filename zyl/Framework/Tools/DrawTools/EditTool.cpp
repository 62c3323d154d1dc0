/*
 * Keeps editing gizmos over the selected features and turns their finished gestures into database
 * edits. Attaching a view binds the model of its document, which yields the database, the
 * coordinate transforms and the helpers the gizmos borrow. A new selection, or a change of the
 * document made elsewhere, replaces the gizmos; the old ones are merely marked and are deleted in
 * the next animation step, because they may still be handling an event. Gizmos hand their result
 * to TransformFeatures, which rewrites the rows inside RunEdit, and a flag held during that edit
 * keeps the tool from rebuilding the gizmos in the middle of it.
 */
#include "Tools/DrawTools/EditTool.h"
#include "Utils/DialogRunner.h"

#include "Commands/FeatureEditCommand.h"
#include "Model/ModelCity.h"
#include "Tools/DrawTools/DrawToolSettings.h"
#include "Tools/DrawTools/Gizmos/BBoxGizmo.h"
#include "Tools/IView.h"
#include "Tools/MarkupSelector.h"
#include "Utils/ISelector.h"
#include "Utils/CRSHelper.h"
#include "Utils/SelectionSet.h"
#include "ZylDocument.h"
#include "ZylView.h"

#include "Building.h"
#include "CityDatabase.h"
#include "CityFeature.h"
#include "CityObject.h"
#include "Enumerators.h"
#include "GeometryBuffer.h"
#include "GrafoGraphicsContext.h"
#include "ICamera.h"
#include "Layer.h"
#include "Log.h"
#include "MarkupFeaturizer.h"
#include "MatrixTransform.h"
#include "PlaygroundGenerator.h"
#include "RS_BufferOutputStream.h"
#include "SRSCoordSys.h"
#include "SRSTransform.h"
#include "UFPLogger.h"
#include "UFPState.h"
#include "UFPWaypoint.h"
#include "wexception.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QWidget>

#include <cmath>
#include <limits>

namespace zyl {

namespace {

using V3 = Vec<3, float>;
using V3d = Vec<3, double>;

// The model attributes of features that a scaling changes; a model whose
// classes lack a column keeps nothing of it.
const wchar_t* const ModelScaleColumns[] = {CityFeature::_ModelScaleX(), CityFeature::_ModelScaleY(),
                                            CityFeature::_ModelScaleZ()};

// Gizmos hand over radians, while the model rotation column is written in degrees: 1.5708 *
// 57.29578 gives 90.
constexpr double DegreesPerRadian = 57.29577951308232;

// Classes whose 2D geometry is draped onto the terrain before a move.
bool DrapedOnMove(int type)
{
    // Water areas, roads and railways can be edited too but answer false here: their 2D geometry
    // is moved without asking the terrain for heights.
    switch (type) {
    case ClassTypeMarkups:
    case ClassTypeCoverages:
    case ClassTypeVegetation:
    case ClassTypeCityFurniture:
    case ClassTypeBuildings: return true;
    default: return false;
    }
}

std::vector<unsigned char> Vgf(const GeometryBuffer& geometry)
{
    // The stream is local, so its bytes are copied into the vector before it goes out of scope.
    tezora::RS_BufferOutputStream out(256);
    geometry.ToVgf(&out);
    return std::vector<unsigned char>(out.data(), out.data() + out.length());
}

} // namespace

// The map is kept as a plain pointer and may be null; GetDrawSettings then answers null for any
// type.
EditTool::EditTool(SettingsMap* settings, QObject* parent) : NavToolBase(parent), m_settings(settings)
{
    setObjectName(QStringLiteral("DrawTool"));
}

// Each gizmo leaves the list before its destructor runs. The feature and retired lists hold the
// same pointers and own nothing, so they are not deleted from.
EditTool::~EditTool()
{
    // The gizmos call back into this tool: they go first.
    while (!m_overlayGizmos.isEmpty())
        delete m_overlayGizmos.takeLast();
}

ZylView* EditTool::View() const
{
    return zylView();
}

// Decides whether a single selected feature may get the vertex editing gizmo. The box gizmo does
// not depend on it.
bool EditTool::IsEditable(ClassType type)
{
    switch (type) {
    case ClassTypeMarkups:
    case ClassTypeWaterAreas:
    case ClassTypeCoverages:
    case ClassTypeVegetation:
    case ClassTypeCityFurniture:
    case ClassTypeRoads:
    case ClassTypeRailways:
    case ClassTypeBuildings: return true;
    default: return false;
    }
}

const DrawToolSettings* EditTool::GetDrawSettings(ClassType type) const
{
    if (!m_settings)
        return nullptr;
    // An entry that holds an empty pointer gives null as well, so callers have one case to check
    // for "no definition".
    const auto found = m_settings->find(type);
    return found == m_settings->end() ? nullptr : found->second.get();
}

// Needs a bound model, since the generator does the snapping. A null argument or an index outside
// 0 to point_count - 1 leaves the geometry untouched.
void EditTool::SnapGeom(tezora::LineBuffer* geometry, int index, const DrawToolSettings* settings)
{
    if (!geometry || !settings || !m_generator || index < 0 || index >= geometry->point_count())
        return;
    // The generator works on a copy of the vertex; the geometry receives the new place only when
    // the generator reports a snap.
    V3d point(geometry->x_coord(index), geometry->y_coord(index), geometry->z_coord(index));
    if (m_generator->SnapGeom(point, geometry, settings->classType(), settings->snapType(), settings->snapDistance()))
        geometry->set_point(index, point.x, point.y, point.z);
}

// Everything derived from the previous model is dropped first, so a null model leaves the tool
// without database, transforms and helpers. The transforms must be made before the featurizer,
// which receives them on construction.
void EditTool::BindModel(const std::shared_ptr<ModelCity>& model)
{
    m_model = model;
    m_db = model ? model->Db() : nullptr;
    m_tile2City.reset();
    m_city2Tile.reset();
    m_featurizer.reset();
    m_generator.reset();
    if (!m_db)
        return;
    {
        Layer layer(m_db);
        layer.querySequential(nullptr, DatabaseObject::_ID(), true);
        // One row is read, the first by id, and its system becomes the tile system. A model
        // without layers leaves both transforms empty, and TransformFeatures then takes the
        // geometry as it is stored.
        if (layer.readNext()) {
            const std::shared_ptr<SRSCoordSys> dbCrs = m_db->GetCoordinateSystem();
            const std::wstring dbWkt = dbCrs ? dbCrs->GetWkt() : std::wstring();
            const std::wstring layerWkt = layer.getSrsWkt();
            m_tile2City = SRSTransform::Create(layerWkt, dbWkt);
            m_city2Tile = SRSTransform::Create(dbWkt, layerWkt);
        }
        layer.endQuery();
    }
    // The context can be null here, because a model may be bound without a view; hence the checks
    // before the resource path is read.
    GrafoGraphicsContext* gc = Grafo();
    m_generator = std::make_unique<PlaygroundGenerator>(m_db, gc, m_db->GetCoordinateSystem());
    m_featurizer = std::make_shared<SmartCity::MarkupFeaturizer>(m_db, m_tile2City, m_city2Tile,
                                                                 gc && gc->ResourcePath() ? gc->ResourcePath() : L"");
}

// The old document is disconnected before anything else changes, so its signals can no longer
// reach a tool that is being rebound or emptied.
void EditTool::setView(IView* newView)
{
    if (m_boundDocument) {
        disconnect(m_boundDocument, nullptr, this, nullptr);
        m_boundDocument = nullptr;
    }
    // The gizmos hold the view's graphics context: they go before it does.
    if (!newView) {
        // These lists share their pointers with the overlay list. They are emptied before the
        // gizmos are deleted, so that animate finds no stale entry in them.
        m_featureGizmos.clear();
        m_retired.clear();
        while (!m_overlayGizmos.isEmpty())
            delete m_overlayGizmos.takeLast();
    }
    // From here on View and Grafo are asked about the new view, so the base has to take it over
    // first.
    NavToolBase::setView(newView);
    if (!newView) {
        m_generator.reset();
        m_featurizer.reset();
        m_model.reset();
        m_db.reset();
        return;
    }
    ZylView* view = View();
    ZylDocument* document = view ? view->Document() : nullptr;
    const std::shared_ptr<ModelCity> model = document ? document->City() : nullptr;
    if (!model || !model->Db())
        return;
    // What is edited shows while the tool is attached.
    ShowSketchLayer(Grafo(), model->Db(), true);
    // The order matters: UpdateGizmos makes nothing while the tool has no database.
    BindModel(model);
    UpdateGizmos();
    // The edits announce themselves to the document (FeatureEditCommand);
    // the gizmos follow every change of the model, undo and redo included.
    m_boundDocument = document;
    // Edits made through RunEdit are passed over. Rebuilding then would retire the very gizmo
    // whose release is still being handled; the box gizmo asks for the rebuild itself once its
    // edit is done.
    connect(document, &ZylDocument::Modified, this, [this] {
        if (!m_ownEdit)
            UpdateGizmos();
    });
}

void EditTool::detachView()
{
    // The sketch layer is hidden while the view is still attached, because the graphics context is
    // reached through it.
    if (view())
        ShowSketchLayer(Grafo(), m_db, false);
    Tool::detachView();
}

void EditTool::OnSelectionChanged()
{
    NavToolBase::OnSelectionChanged();
    UpdateGizmos();
}

// Marks a gizmo as done but leaves it alive and in the overlay list until animate. The same gizmo
// can arrive twice before that, from Escape and then from a changed selection, and is listed once.
void EditTool::Retire(AGizmo* gizmo)
{
    gizmo->SetDone();
    if (!m_retired.contains(gizmo))
        m_retired.append(gizmo);
}

// Old gizmos are retired even when no new ones follow, as with an empty selection. Until the next
// animation step the overlay list can therefore hold retired and new gizmos side by side.
void EditTool::UpdateGizmos()
{
    for (AGizmo* gizmo : m_overlayGizmos)
        Retire(gizmo);
    m_featureGizmos.clear();
    const std::shared_ptr<SelectionSet> selection = GetSelectionSet();
    if (!selection || !Grafo() || !m_db || selection->queryIsEmpty(-1))
        return;
    try {
        std::vector<std::pair<short, int64_t>> ids;
        EnumerateIntoPushBackContainer<std::pair<short, int64_t>, std::vector<std::pair<short, int64_t>>> sink(ids);
        selection->queryClassFeatureIDs(sink, -1, 2);
        const FeatureEditGizmoMaker::Function maker = AppServices::Get<FeatureEditGizmoMaker>();
        if (ids.size() == 1 && maker &&
            IsEditable(static_cast<ClassType>(m_db->GetClassType(m_db->GetDBClassName(ids[0].first))))) {
            // The maker may decline by answering null. A gizmo it makes goes into both lists: the
            // overlay list passes events to it and deletes it, the feature list lets Escape pick
            // it out.
            if (AGizmo* gizmo = maker(this, ObjectInfo(ids[0].first, ids[0].second))) {
                m_overlayGizmos.append(gizmo);
                m_featureGizmos.append(gizmo);
                gizmo->Show();
            }
        }
        // The box is appended after the vertex gizmo, so OnMousePosition, which goes through the
        // list in order, offers a move to the vertex gizmo first.
        auto* box = new BBoxGizmo(this, V3(0, 0, 0));
        box->Show();
        m_overlayGizmos.append(box);
    } catch (const std::exception& e) {
        // This also runs as a slot, and Qt does not support exceptions that leave a slot; so a
        // failure ends here with a message, and the gizmos listed before it stay.
        ZYL_LOG_WARN(L"The editing gizmos could not be made: " << ExceptionMessage(e));
        zyl::DialogRunner::Warning(nullptr, QObject::tr("Warning"), QObject::tr("Cannot initialize the editing mode"),
                                   QMessageBox::Ok);
    }
}

void EditTool::TerrainElevation(Vec<3, double>& tilePoint)
{
    if (GrafoGraphicsContext* gc = Grafo())
        gc->FindElevation(tilePoint);
}

// Each object is read, taken into tile coordinates, changed, taken back and written. The box gizmo
// passes one real change per call and neutral values for the rest: zero vectors for shift and
// rotation, (1, 1, 1) for scale.
bool EditTool::TransformFeatures(const std::vector<ObjectInfo>& objects, const Vec<3, float>& translation,
                                 const Vec<3, float>& rotation, const Vec<3, float>& pivot, const Vec<3, float>& scale)
{
    // Having nothing to change counts as success, and no edit is begun for it.
    if (objects.empty() || !m_db)
        return true;
    {
        UFPWaypoint waypoint(L"PVD.DrawToolUsed");
        auto state = std::make_shared<UFPState>(L"PVD.DrawToolUsed_State", L"PVD.AssetType",
                                                m_db->GetDBClassName(objects.front().classID()));
        state->addAttribute(L"PVD.Operation", L"Transform");
        waypoint.addState(state);
        UFPLogger::WaypointReached(waypoint);
    }

    const CRSHelper helper(m_model, Grafo());
    // Only scale.z serves as a factor further down; x and y merely take part in this test. (1, 1,
    // 2.5) scales by 2.5, while a z of 0 switches scaling off.
    const bool scaling = scale.z > 0 && !(scale.x == 1 && scale.y == 1 && scale.z == 1);
    const bool moving = !(translation.x == 0 && translation.y == 0 && translation.z == 0);
    const float degrees = rotation.z != 0 ? float(rotation.z * DegreesPerRadian) : 0.0f;
    std::unique_ptr<MatrixTransform> turn;
    if (rotation.z != 0) {
        V3d p(0, 0, 0);
        // The pivot comes in scene coordinates but the geometry is turned in tile coordinates, so
        // the pivot is converted first.
        if (!helper.TransformWorld2TileCache(pivot, p))
            p = V3d(0, 0, 0);
        // The angle is derived from the rounded degrees, the same value that is added to the
        // rotation column, so geometry and model turn by the same amount.
        const double a = double(degrees) / DegreesPerRadian;
        const double c = std::cos(a), s = std::sin(a);
        // Row vectors: translate by -pivot, turn, translate back.
        Mat<4, double> m(1.0);
        // Example with a quarter turn (c = 0, s = 1) about (10, 5): the last row becomes (15, -5),
        // and the point (12, 5) goes to (-5 + 15, 12 - 5) = (10, 7), counterclockwise around the
        // pivot. Heights are left alone.
        m[0][0] = c;
        m[0][1] = s;
        m[1][0] = -s;
        m[1][1] = c;
        m[3][0] = -p.x * c + p.y * s + p.x;
        m[3][1] = -p.x * s - p.y * c + p.y;
        turn = std::make_unique<MatrixTransform>(m);
    }

    // The lambda refers to locals of this method, so it has to run before the method returns.
    // Unreadable objects are passed over with continue; a throw gives up the whole edit.
    const auto change = [&](FeatureEditCommand::Rows& rows) {
        for (const ObjectInfo& object : objects) {
            const short classId = object.classID();
            const std::wstring className = m_db->GetDBClassName(classId);
            const int type = m_db->GetClassType(className);
            // The class type picks the record class. The scale, roof and rotation columns are
            // touched for CityFeature records alone; other objects have just their geometry
            // changed.
            const bool isFeature = type > 200;
            std::unique_ptr<CityObject> record = isFeature ? std::make_unique<CityFeature>(m_db, className)
                                                           : std::make_unique<CityObject>(m_db, className);
            if (!record->isValid() || !record->queryAndRead(object.featureID()))
                continue;
            const std::vector<unsigned char> bytes = record->getGeometry();
            if (bytes.empty())
                continue;
            // A missing or null rotation counts as 0, so the new angle becomes the stored one.
            double rotateZ = 0;
            if (isFeature && record->hasColumn(CityFeature::_ModelRotateZ()) &&
                !record->isNull(CityFeature::_ModelRotateZ()))
                rotateZ = record->getDoubleValue(CityFeature::_ModelRotateZ());
            GeometryBuffer geometry(8, VexaDimensionality_Z, false);
            if (!geometry.LoadFromVgf(bytes.data(), bytes.size()))
                continue;
            // Unlike the cases above, a failed transform is no reason to skip the object: the
            // others would be changed without it, so the edit is abandoned.
            if (m_city2Tile && !m_city2Tile->Transform(geometry))
                throw wexception(L"the geometry of feature " + std::to_wstring(object.featureID()) + L" of " +
                                 className + L" cannot be moved into the view's system");

            if (isFeature && scaling) {
                // A roof height of 12 scaled by 1.5 is stored as 18; a null height stays null.
                if (type == ClassTypeBuildings && record->hasColumn(Building::_RoofHeight()) &&
                    !record->isNull(Building::_RoofHeight()))
                    record->setValue(Building::_RoofHeight(),
                                     record->getDoubleValue(Building::_RoofHeight()) * double(scale.z));
                // The three columns take the same factor, so a model keeps its proportions. A
                // stored 0 is read as unscaled, because the product would otherwise stay 0: with
                // factor 1.5, 0 becomes 1.5 and 2 becomes 3.
                for (const wchar_t* column : ModelScaleColumns) {
                    if (!record->hasColumn(column))
                        continue;
                    double value = record->getDoubleValue(column);
                    if (value == 0)
                        value = 1;
                    record->setValue(column, value * double(scale.z));
                }
            }
            // The turn precedes the shift, since the pivot refers to the place where the features
            // stand before the move.
            if (turn)
                turn->Transform(geometry);
            if (moving) {
                // A flat geometry has no height to shift, so it takes the terrain's first. The
                // heights are sampled at the old place: ground at 120 and a shift of 3 upwards
                // give 123, whatever the ground is at the new place.
                if (DrapedOnMove(type) && !geometry.Is3D()) {
                    GeometryBuffer draped(geometry);
                    draped.SetHasZ(true);
                    draped.SetIgnoreZ(false);
                    draped.SetDimensionality(VexaDimensionality_Z);
                    for (int i = 0; i < draped.point_count(); ++i) {
                        V3d p = draped.GetPoint(i);
                        // TerrainElevation leaves the point as it is when there is no graphics
                        // context; setting z beforehand makes the height 0 in that case.
                        p.z = 0;
                        TerrainElevation(p);
                        draped.SetPoint(i, p);
                    }
                    geometry = draped;
                }
                geometry.Translate(V3d(translation.x, translation.y, translation.z));
            }
            if (m_tile2City && !m_tile2City->Transform(geometry))
                throw wexception(L"the geometry of feature " + std::to_wstring(object.featureID()) + L" of " +
                                 className + L" cannot be moved back into the model's system");
            // The points have changed, so the box is computed again before the geometry is
            // serialised.
            geometry.RecomputeBBox();
            // This runs for moves and scalings too. Their angle is 0, so a stored value is kept
            // and a null becomes 0; a stored 30 turned by 90 becomes 120.
            if (isFeature && record->hasColumn(CityFeature::_ModelRotateZ()))
                record->setValue(CityFeature::_ModelRotateZ(), rotateZ + double(degrees));
            const std::vector<unsigned char> written = Vgf(geometry);
            // Touch comes before update, while the database row still has its old values; whatever
            // it reads of the row is the state before the edit.
            rows.Touch(classId, object.featureID());
            if (!record->setGeometry(written.data(), int(written.size())) || !record->update())
                throw wexception(L"feature " + std::to_wstring(object.featureID()) + L" of " + className +
                                 L" could not be written");
        }
        return true;
    };
    // A call that combines changes is named after the first that applies, in the order scale,
    // rotate, move.
    const QString description = scaling ? tr("Scale Features") : turn ? tr("Rotate Features") : tr("Move Features");
    if (!RunEdit(description, change)) {
        ZYL_LOG_ERROR(L"The features were not transformed (every one is as it was).");
        return false;
    }
    return true;
}

// The flag is put back to its earlier value rather than to false, so an edit started inside
// another one does not end the outer one's protection.
bool EditTool::RunEdit(const QString& description, const std::function<bool(FeatureEditCommand::Rows&)>& change)
{
    ZylView* view = View();
    const bool before = m_ownEdit;
    m_ownEdit = true;
    const bool written = FeatureEditCommand::Run(m_model, view ? view->Document() : nullptr, description, change);
    m_ownEdit = before;
    return written;
}

// Example: the eye at (0, 0, 10) looks towards +x and down, the vertex is at (10, 0, 0), and the
// pixel's ray passes through (5, 0, 8). The plane is x = 10, the ray reaches it after twice that
// distance, and the answer is 10 - 2 * 2 = 6.
float EditTool::ComputeVertexElevation(const Vec<3, float>& vertex, int x, int y, Vec<3, float>* hit)
{
    if (hit)
        *hit = V3(0, 0, 0);
    GrafoGraphicsContext* gc = Grafo();
    if (!gc || !gc->Camera())
        return 0;
    const ViewPoint<float>& vp = *gc->Camera()->GetViewPoint();
    const V3 e = vp.eye, t = vp.target;
    V3 q;
    gc->ScreenToScenePoint(float(x), float(y), 1.0f, q);
    const V3 d = vnormalized(t - e);
    const float horizontal = std::sqrt(d.x * d.x + d.y * d.y);
    // A camera looking straight down has no horizontal direction, so no upright plane can face it;
    // the answer is 0.
    if (horizontal <= 0)
        return 0;
    const V3 n(-d.x / horizontal, -d.y / horizontal, 0);
    // The point behind the pixel serves for the direction only; its distance from the eye is
    // divided out below.
    const V3 toQ = q - e;
    const float l = vlength(toQ);
    if (l <= 0)
        return 0;
    const V3 u = toQ / l;
    const float s = vdot(n, u);
    if (s == 0)
        return 0;
    const float lambda = (vdot(n, e) - vdot(n, vertex)) * (-1.0f / s);
    const V3 point = e + u * lambda;
    if (hit)
        *hit = point;
    return point.z;
}

// Finds the nearest visible vertex, steps one scene unit sideways from it and measures that step
// in pixels. If the unit covers 4 pixels, the answer is 20 / 4 = 5 scene units.
float EditTool::ComputeGizmoScreenScale(tezora::LineBuffer& geometry)
{
    GrafoGraphicsContext* gc = Grafo();
    if (!gc || !gc->Camera())
        return 0;
    const ViewPoint<float>& vp = *gc->Camera()->GetViewPoint();
    const V3 e = vp.eye;
    // The step runs along the camera's right-hand direction, at right angles to the line of sight,
    // so that it is not foreshortened by the view direction.
    const V3 r = vnormalized(vcross(vnormalized(vp.target - e), vp.up));
    const float w = float(gc->DeviceWidth()), h = float(gc->DeviceHeight());
    // The last point of a closed ring repeats the first, so a polygon's last point is not
    // examined.
    int count = geometry.point_count();
    if (geometry.geom_type() == VexaGeometryType_Polygon && count > 0)
        --count;
    float best = std::numeric_limits<float>::max();
    bool found = false;
    V3 nearest;
    for (int i = 0; i < count; ++i) {
        V3d p(geometry.x_coord(i), geometry.y_coord(i), geometry.z_coord(i));
        if (!geometry.hasZ() || geometry.ignoreZ())
            TerrainElevation(p);
        V3 scene;
        gc->TileToScene(scene, p);
        // A vertex no nearer than the best one is dropped before it is projected. The best
        // distance changes only after the visibility test, so a near vertex off the screen does
        // not hide a farther visible one.
        const float distance = vlength(scene - e);
        if (distance >= best)
            continue;
        V3 screen;
        gc->SceneToScreen(scene, screen);
        // Vertices up to 20 pixels outside the window still count: with a width of 800, x may run
        // from -20 to just under 820. The size thus holds on while a vertex slips over the edge.
        if (screen.z >= 0 && screen.x >= -20 && screen.x < w + 20 && screen.y >= -20 && screen.y < h + 20) {
            best = distance;
            nearest = scene;
            found = true;
        }
    }
    if (!found)
        return 0;
    V3 a, b;
    gc->SceneToScreen(nearest, a);
    gc->SceneToScreen(nearest + r, b);
    const float pixels = std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
    return pixels > 0 ? 20.0f / pixels : 0.0f;
}

bool EditTool::OnMouseButtonDown(QMouseEvent* event)
{
    // This class lowers the press, drag and grab flags on release but does not raise them itself.
    return NavToolBase::OnMouseButtonDown(event);
}

// The tool drags first, while m_lastMousePosition still holds the previous place. Then the gizmos
// are asked in list order until one takes the move. Hover highlighting is updated only with no
// button down, so it stays put during a drag.
bool EditTool::OnMousePosition(QMouseEvent* event)
{
    if (event->buttons() != Qt::NoButton)
        drag(event);
    m_lastMousePosition = Vec<2, float>(float(event->x()), float(event->y()));
    const MouseEvent e = ConvertToZylMouseEvent(event);
    for (AGizmo* gizmo : m_overlayGizmos)
        if (gizmo->OnMousePosition(e))
            return true;
    if (selector() && event->buttons() == Qt::NoButton)
        selector()->UpdateMouseOver(Vec<2, int>(event->x(), event->y()));
    return true;
}

bool EditTool::OnMouseButtonUp(QMouseEvent* event)
{
    if (m_gizmoGrabbed) {
        const MouseEvent e = ConvertToZylMouseEvent(event);
        // Every gizmo hears the release: a gizmo that grabbed ends its drag.
        const QList<AGizmo*> gizmos = m_overlayGizmos;
        for (AGizmo* gizmo : gizmos)
            if (m_overlayGizmos.contains(gizmo))
                gizmo->OnMouseButtonUp(e);
    } else if (!m_dragged && event->button() == Qt::LeftButton) {
        // A left click selects only if it neither grabbed a gizmo nor became a drag.
        NavToolBase::UpdateSelection(event);
    }
    m_buttonPressed = false;
    m_dragged = false;
    m_gizmoGrabbed = false;
    return Tool::OnMouseButtonUp(event);
}

bool EditTool::OnKeyDown(QKeyEvent* event)
{
    if (suspended())
        return false;
    if (event->key() == Qt::Key_Escape) {
        // A running gesture is cancelled before the base clears the
        // selection (which replaces the gizmos): its release applies nothing.
        for (AGizmo* gizmo : m_overlayGizmos)
            gizmo->KeyTest(event->key());
        emit actionCanceled(this);
        // Vertex gizmos are retired by Escape directly; the box gizmo stays until the selection
        // changes.
        for (AGizmo* gizmo : m_featureGizmos)
            Retire(gizmo);
        m_featureGizmos.clear();
        if (QWidget* widget = viewWidget())
            widget->setCursor(Qt::ArrowCursor);
    }
    return NavToolBase::OnKeyDown(event);
}

// This is where retired gizmos are deleted, outside their own event handlers and before the base
// goes through the remaining ones.
void EditTool::animate(double elapsed)
{
    if (m_buttonPressed && m_gizmoGrabbed)
        EdgePan();
    for (AGizmo* gizmo : m_retired) {
        // A retired gizmo may already have left the overlay list. The pointer is then merely
        // compared, not followed, and nothing is deleted a second time.
        if (m_overlayGizmos.removeOne(gizmo))
            delete gizmo;
        m_featureGizmos.removeOne(gizmo);
    }
    m_retired.clear();
    NavToolBase::animate(elapsed);
    // Gizmos the base deleted are no feature gizmos any more.
    for (int i = m_featureGizmos.size() - 1; i >= 0; --i)
        if (!m_overlayGizmos.contains(m_featureGizmos.at(i)))
            m_featureGizmos.removeAt(i);
}

} // namespace zyl
