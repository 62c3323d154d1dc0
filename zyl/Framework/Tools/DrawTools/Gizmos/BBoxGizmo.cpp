/*
 * Draws a box with handles around the selected features and lets the user turn, stretch or move
 * them. A press finds the handle under the pixel and opens an edit node for the features; mouse
 * moves change just the matrices of that node and of the box. The release closes the preview and
 * gives the handle's result to the tool, which writes it to the database and replaces the gizmos.
 * Escape sets a flag that makes the following release apply nothing.
 */
#include "Tools/DrawTools/Gizmos/BBoxGizmo.h"

#include "Tools/DrawTools/EditTool.h"
#include "Tools/DrawTools/Gizmos/RotationGrip.h"
#include "Tools/DrawTools/Gizmos/ScalingGrip.h"
#include "Tools/DrawTools/Gizmos/TriadGizmoMover.h"
#include "Stylization/StyleModel.h"
#include "Tools/MarkupSelector.h"
#include "Utils/SelectionSet.h"
#include "Utils/SmartCityUIWrapper.h"
#include "ZylApplication.h"
#include "ZylDocument.h"
#include "ZylView.h"

#include "ADevMatrix.h"
#include "ARenderList.h"
#include "ARenderNode.h"
#include "CityDatabase.h"
#include "CatalogueType.h"
#include "CityFeature.h"
#include "ClassType.h"
#include "GeometryBuffer.h"
#include "GrafoGeometry.h"
#include "GrafoGraphicsContext.h"
#include "GrafoUtil.h"
#include "GroupNode.h"
#include "IEnumerate.h"
#include "SharedMatrix.h"

#include <qnamespace.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zyl {

namespace GO = Grafo::Objects;
namespace GG = Grafo::Graphics;

namespace {

using V3 = Vec<3, float>;
constexpr double Pi = 3.141592653589793;

// Gathers the selected (class id, feature id) pairs as objects and decides
// whether the selection may be scaled.
class ClassObjectID2ObjectInfoWrapper : public IEnumerate<std::pair<short, int64_t>> {
public:
    // The list of objects is held by reference and has to outlive this collector.
    ClassObjectID2ObjectInfoWrapper(const std::shared_ptr<Database>& db, std::vector<ObjectInfo>& objects)
        : m_db(db)
        , m_objects(objects)
    {
    }
    bool operator()(const std::pair<short, int64_t>& id) override
    {
        m_objects.emplace_back(id.first, id.second);
        // One object can forbid scaling for the whole selection: a building together with a
        // coverage is not scalable. Roads and railways pass only if they show a model. After the
        // first refusal the classes are no longer looked up, but the objects are still gathered.
        if (scalable && m_db) {
            const int type = m_db->GetClassType(m_db->GetDBClassName(id.first));
            if (type == ClassTypeWaterAreas || type == ClassTypeCoverages)
                scalable = false;
            else if (type == ClassTypeRoads || type == ClassTypeRailways)
                scalable = scalable && BBoxGizmo::FeatureShowsModel(m_db, id.first, id.second, type);
        }
        return true;
    }
    bool scalable = true;

private:
    std::shared_ptr<Database> m_db;
    std::vector<ObjectInfo>& m_objects;
};

GO::ADevMatrix T(float x, float y, float z)
{
    return GO::ADevMatrix::Translation(x, y, z);
}
// Applies a first and then b, as matrices for row vectors do, so the nested products below read
// from the inside out.
GO::ADevMatrix Mul(const GO::ADevMatrix& a, const GO::ADevMatrix& b)
{
    return GO::ADevMatrix::Multiply(a, b);
}

// Index 0 is x and 1 is y; any other index turns about z.
GO::ADevMatrix RotationAbout(int axisIndex, float angle)
{
    switch (axisIndex) {
    case 0: return GO::ADevMatrix::RotationX(angle);
    case 1: return GO::ADevMatrix::RotationY(angle);
    default: return GO::ADevMatrix::RotationZ(angle);
    }
}

} // namespace

// Without a tool, document or database the list of objects stays empty. m_scalable must be known
// before the nodes are made, because it decides whether the scaling handle is shown.
BBoxGizmo::BBoxGizmo(EditTool* tool, const Vec<3, float>& position)
    : AGizmo3D(tool ? tool->Grafo() : nullptr, position, false)
    , m_tool(tool)
{
    std::memcpy(m_preview, GO::ADevMatrix::Identity().Data(), sizeof m_preview);
    ZylView* view = tool ? tool->View() : nullptr;
    ZylDocument* document = view ? view->Document() : nullptr;
    const std::shared_ptr<SelectionSet> selection = document ? document->GetSelectionSet() : nullptr;
    if (selection && tool->Db()) {
        // The markup step works on the selection itself, so it precedes the query: m_objects then
        // reflects whatever it changed.
        MarkupSelector(tool->Db()).SelectMarkup(*selection);
        ClassObjectID2ObjectInfoWrapper sink(tool->Db(), m_objects);
        selection->queryClassFeatureIDs(sink, -1, -1);
        m_scalable = sink.scalable;
    }
    CreateGeometryNodes(m_scalable, 0);
}

// An edit still open in the graphics context is ended first, since this gizmo is the one that
// began it.
BBoxGizmo::~BBoxGizmo()
{
    EndPreview();
    m_mover.reset();
    m_scalingGrip.reset();
    m_activeRotationGrip.reset();
    m_rotationGrips.clear();
    m_outline.clear();
    m_boxNode = nullptr;
}

// The box as such is no pick target; OnMouseButtonDown tests the handles one by one.
bool BBoxGizmo::hit(const ObjectInfo&) const
{
    return false;
}

// Answers true in two cases: the feature has a model address and its visible flag is set, or its
// style belongs to the instanced-model catalogue. Anything unreadable or null along the way counts
// as no model.
bool BBoxGizmo::FeatureShowsModel(const std::shared_ptr<Database>& db, short classId, int64_t featureId, int classType)
{
    if (!db)
        return false;
    CityFeature feature(db, db->GetDBClassName(classId));
    if (!feature.isValid() || !feature.queryAndRead(featureId))
        return false;
    if (!feature.isModelUriNull() && !feature.getModelUri().empty() && !feature.isModelVisibleNull() &&
        feature.getModelVisible())
        return true;
    // A style of the instanced-model catalogue places a model too.
    std::wstring style;
    if (feature.hasColumn(CityFeature::_ManualStyle()) && !feature.isManualStyleNull())
        style = feature.getManualStyle();
    // The rule style is consulted only where the manual one is missing, null or empty, so a manual
    // style takes precedence.
    if (style.empty() && feature.hasColumn(CityFeature::_RuleStyle()) && !feature.isRuleStyleNull())
        style = feature.getRuleStyle();
    SmartCityUIWrapper* wrapper = SmartCityUIWrapper::Instance();
    if (style.empty() || !wrapper)
        return false;
    const std::vector<int> types = wrapper->catalogueTypes(classType);
    // The class type must offer that catalogue at all; otherwise the style is not looked up.
    if (std::find(types.begin(), types.end(), int(SmartCity::APIStyles::InstancedModelCatalogue)) == types.end())
        return false;
    ZylApplication* app = ZylApplication::Instance();
    ZylDocument* document = app ? app->ActiveDocument() : nullptr;
    const auto styles = document ? std::dynamic_pointer_cast<StyleModel>(document->GetStyleModel()) : nullptr;
    if (!styles)
        return false;
    // Having some style is not enough: its id must be among those the active document lists for
    // the catalogue.
    QStringList ids;
    styles->getStyleIDs(SmartCity::APIStyles::InstancedModelCatalogue, ids);
    return ids.contains(QString::fromStdWString(style));
}

// A null node is accepted, so the previews need not check for one. The matrix is written in place,
// and a node without one gets its own first.
void BBoxGizmo::SetNodeMatrix(GG::ARenderNode* node, const float m[16])
{
    if (!node)
        return;
    if (!node->WorldMatrix())
        node->WorldMatrix(GO::AutoPtr<GO::SharedMatrix>(new GO::SharedMatrix).get());
    GO::ADevMatrix matrix;
    std::memcpy(matrix.Data(), m, 16 * sizeof(float));
    node->WorldMatrix()->SetMatrix(matrix);
    // The cached box no longer holds: the node moved.
    node->SetFlags(0x100, false);
}

void BBoxGizmo::PreviewMatrix(float out[16]) const
{
    std::memcpy(out, m_preview, sizeof m_preview);
}

// Measures the features and builds box, grips, scaling handle and mover from the result. The angle
// turns the box outline and grip positions about the middle of the footprint; the calls in this
// gizmo pass 0.
void BBoxGizmo::CreateGeometryNodes(bool scalable, float angle)
{
    GrafoGraphicsContext* gc = GC();
    if (!gc || !gc->Device())
        return;
    // The edit node only measures the features here.
    if (GG::GroupNode* measure = gc->BeginEdit(m_objects)) {
        // The box is copied before EndEdit, because the node it comes from belongs to the edit.
        const GO::SBox3 box = measure->WorldBox();
        gc->EndEdit();
        m_box = BBox<3, float>();
        if (!box.IsEmpty()) {
            m_box.min = V3(box.min.x, box.min.y, box.min.z);
            m_box.max = V3(box.max.x, box.max.y, box.max.z);
        }
    }
    // With nothing measured, no nodes are made and m_box stays empty; Update tries again later.
    if (m_box.isEmpty())
        return;

    // The lists are emptied before they are filled, so a repeated call does not leave the former
    // outline and handles in the scene.
    if (auto* list = dynamic_cast<GG::ARenderList*>(GetGroupNode()->World()))
        list->Clear();
    if (m_boxNode) {
        if (auto* list = dynamic_cast<GG::ARenderList*>(m_boxNode->World()))
            list->Clear();
    } else {
        m_boxNode = new GG::GroupNode(new GG::ARenderList);
        m_boxNode->WorldMatrix(GO::AutoPtr<GO::SharedMatrix>(new GO::SharedMatrix).get());
    }
    m_outline.clear();
    m_rotationGrips.clear();

    const V3 size = m_box.max - m_box.min;
    const float w = size.x, d = size.y, h = size.z;
    const float c = std::cos(angle), s = std::sin(angle);
    V3 corners[8];
    for (int i = 0; i < 8; ++i) {
        // The bits of the corner number choose the side: 4 for x, 2 for y, 1 for z. Corner 5 (4 +
        // 1) lies at (w, 0, h) when the angle is 0. Positions are relative to the lowest corner of
        // the box.
        const float x = (i & 4 ? 1.f : 0.f) * w, y = (i & 2 ? 1.f : 0.f) * d, z = (i & 1 ? 1.f : 0.f) * h;
        corners[i] = V3((x - w / 2) * c - (y - d / 2) * s + w / 2, (y - d / 2) * c + (x - w / 2) * s + d / 2, z);
    }
    // Pairs of corner numbers that differ in a single bit, which are the twelve edges of the box.
    static const int Edges[24] = {0, 1, 2, 3, 1, 3, 0, 2, 4, 5, 6, 7, 5, 7, 4, 6, 0, 4, 1, 5, 2, 6, 3, 7};
    const Vec<4, float> outlineColour(0.2f, 0.2f, 0.2f, 1.0f);
    for (int e = 0; e < 24; e += 2) {
        GO::AutoPtr<GG::ARenderNode> line(
            GrafoGeometry::CreateLineNode(*gc->Device(), corners[Edges[e]], corners[Edges[e + 1]], outlineColour));
        if (line) {
            m_boxNode->AddChild(line.get());
            m_outline.push_back(line);
        }
    }
    float identity[16];
    // The outline was built from a local origin, so the node is shifted to the box's lowest
    // corner. Escape restores this same matrix.
    std::memcpy(identity, Mul(GO::ADevMatrix::Identity(), T(m_box.min.x, m_box.min.y, m_box.min.z)).Data(),
                sizeof identity);
    SetNodeMatrix(m_boxNode.get(), identity);
    GetGroupNode()->AddChild(m_boxNode.get());

    const V3 centre = (m_box.min + m_box.max) * 0.5f;
    const float half = float(Pi / 2);
    // The even corners are the four at the bottom. Their start angles go round in quarter turns:
    // corner 6 (largest x and y) at 0, corner 2 at +90 degrees, corner 0 at 180, corner 4 at -90.
    const struct {
        int corner;
        float start;
    } grips[4] = {{0, angle + float(Pi)}, {2, angle + half}, {4, angle - half}, {6, angle}};
    for (const auto& grip : grips) {
        // Half the height puts the grip in the middle of the upright edge. This position is local,
        // as the grip hangs under the box node, whereas the centre of rotation is given in scene
        // coordinates.
        const V3 at(corners[grip.corner].x, corners[grip.corner].y, h / 2);
        auto rotation =
            std::make_shared<RotationGrip>(m_tool, centre.x, centre.y, centre.z, 0.f, 0.f, 1.f, at, grip.start);
        m_boxNode->AddChild(static_cast<GG::ARenderNode*>(rotation->GetRenderNode()));
        m_rotationGrips.push_back(rotation);
    }
    // The handle is made even if scaling is not allowed, but is then not added to the scene. That
    // is why press and release test m_scalable and not just the pointer.
    m_scalingGrip =
        std::make_shared<ScalingGrip>(m_tool, V3(centre.x, centre.y, m_box.max.z), V3(centre.x, centre.y, m_box.min.z));
    if (scalable)
        GetGroupNode()->AddChild(m_scalingGrip->GetRenderNode());
    m_mover = std::make_shared<TriadGizmoMover>(m_tool, m_box.min);
    GetGroupNode()->AddChild(m_mover->GetRenderNode());
}

bool BBoxGizmo::Update(float, float, double)
{
    if (IsDone())
        return false;
    if (m_box.isEmpty()) {
        // Features that yielded no box so far are measured again at each step until they do.
        CreateGeometryNodes(m_scalable, 0);
        if (m_box.isEmpty())
            return true;
    }
    GrafoGraphicsContext* gc = GC();
    if (!gc || !m_tool)
        return true;
    // The handles keep their size on the screen: the tool computes what 20 pixels are worth at the
    // centre of the box. It expects geometry in tile coordinates, hence the single converted
    // point. A centre out of sight gives 0, which is then set as the size.
    const V3 centre = (m_box.min + m_box.max) * 0.5f;
    Vec<3, double> tile;
    gc->SceneToTile(tile, centre);
    GeometryBuffer point(8, VexaDimensionality_Z, false);
    point.AddPoint(true, tile);
    point.SetGeometryType(VexaGeometryType_Point);
    const float s = m_tool->ComputeGizmoScreenScale(point);
    for (const auto& grip : m_rotationGrips)
        grip->SetSize(V3(s, s, s));
    if (m_scalingGrip)
        m_scalingGrip->SetSize(V3(s, s, s));
    if (m_mover)
        m_mover->SetSize(V3(s, s, s));
    // The box node is brought up to date before the group that contains it.
    if (m_boxNode)
        GrafoUtil::UpdateGroupNodeBoundingBox(m_boxNode.get());
    GrafoUtil::UpdateGroupNodeBoundingBox(GetGroupNode());
    return true;
}

// Asks the rotation grips first, then the scaling handle, then the mover; the first to accept the
// press gets the gesture. A press that hits none returns false and opens no preview.
bool BBoxGizmo::OnMouseButtonDown(const MouseEvent& event)
{
    m_lastPress = event;
    m_cancelled = false;
    m_handled = false;
    if (IsDone() || m_box.isEmpty() || !GC())
        return false;
    ObjectInfo picked;
    GC()->getIDAtPixel(Vec<2, int>(int(event.x), int(event.y)), picked, true);
    for (const auto& grip : m_rotationGrips) {
        if (!grip->hit(picked))
            continue;
        m_activeRotationGrip = grip;
        if (grip->OnMouseButtonDown(event)) {
            m_handled = true;
            break;
        }
    }
    if (!m_handled && m_scalable && m_scalingGrip && m_scalingGrip->hit(picked))
        m_handled = m_scalingGrip->OnMouseButtonDown(event);
    if (!m_handled && m_mover && m_mover->hit(picked))
        m_handled = m_mover->OnMouseButtonDown(event);
    if (!m_handled) {
        m_activeRotationGrip.reset();
        return false;
    }
    if (ZylView* view = m_tool->View())
        view->setCursor(Qt::ClosedHandCursor);
    // An earlier edit is closed before a new one begins. The edit node then gets a new matrix,
    // since the preview overwrites the node's matrix in place.
    EndPreview();
    m_editNode = GC()->BeginEdit(m_objects);
    if (m_editNode)
        m_editNode->WorldMatrix(GO::AutoPtr<GO::SharedMatrix>(new GO::SharedMatrix).get());
    std::memcpy(m_preview, GO::ADevMatrix::Identity().Data(), sizeof m_preview);
    return true;
}

// Two matrices are needed for one turn: the features have scene coordinates, the outline
// coordinates counted from its own corner. For a box from (10, 20, 0) to (14, 22, 6) the centre is
// (12, 21, 3); at angle 0 the features stay put and the outline is shifted by (12 - 2, 21 - 1, 3 -
// 3) = (10, 20, 0), its usual place.
void BBoxGizmo::PreviewRotation(double angle)
{
    if (!m_activeRotationGrip)
        return;
    const GO::ADevMatrix r = RotationAbout(m_activeRotationGrip->AxisIndex(), float(angle));
    const V3 c = (m_box.min + m_box.max) * 0.5f;
    const V3 s = m_box.max - m_box.min;
    const GO::ADevMatrix feature = Mul(Mul(T(-c.x, -c.y, -c.z), r), T(c.x, c.y, c.z));
    const GO::ADevMatrix box = Mul(Mul(T(-s.x / 2, -s.y / 2, -s.z / 2), r), T(c.x, c.y, c.z));
    std::memcpy(m_preview, feature.Data(), sizeof m_preview);
    SetNodeMatrix(m_editNode.get(), m_preview);
    SetNodeMatrix(m_boxNode.get(), box.Data());
}

// Previews need an open edit node, so moves without an accepted press, or after Escape, change
// nothing.
bool BBoxGizmo::OnMousePosition(const MouseEvent& event)
{
    if (m_cancelled || !m_editNode || IsDone())
        return false;
    if (m_scalingGrip && m_scalingGrip->OnMousePosition(event)) {
        const float zmin = m_box.min.z;
        // The foot of the box stays in place while the height is stretched: with zmin 5 and factor
        // 2, a point at 9 goes to (9 - 5) * 2 + 5 = 13 and one at 5 stays.
        const GO::ADevMatrix m =
            Mul(Mul(T(0, 0, -zmin), GO::ADevMatrix::Scaling(1, 1, m_scalingGrip->ScaleFactor())), T(0, 0, zmin));
        std::memcpy(m_preview, m.Data(), sizeof m_preview);
        SetNodeMatrix(m_editNode.get(), m_preview);
        return true;
    }
    if (m_mover && m_mover->OnMousePosition(event)) {
        const V3 delta = m_mover->Delta();
        // The matrix is replaced at each move, not multiplied onto the last one, so Delta has to
        // be the whole shift since the press.
        std::memcpy(m_preview, T(delta.x, delta.y, delta.z).Data(), sizeof m_preview);
        SetNodeMatrix(m_editNode.get(), m_preview);
    }
    if (m_activeRotationGrip && m_activeRotationGrip->OnMousePosition(event)) {
        PreviewRotation(m_activeRotationGrip->Angle());
        return true;
    }
    return false;
}

// May be called repeatedly: once the node is dropped, further calls do nothing. Press, release,
// Escape and the destructor rely on that.
void BBoxGizmo::EndPreview()
{
    if (m_editNode && GC())
        GC()->EndEdit();
    m_editNode = nullptr;
}

// The preview ends before the change is written, so the temporary node is gone when the tool edits
// the real features.
bool BBoxGizmo::OnMouseButtonUp(const MouseEvent& event)
{
    EndPreview();
    std::memcpy(m_preview, GO::ADevMatrix::Identity().Data(), sizeof m_preview);
    if (!m_cancelled && m_handled && !IsDone()) {
        m_handled = false;
        if (ZylView* view = m_tool->View())
            view->setCursor(Qt::ArrowCursor);
        const V3 zero(0, 0, 0), one(1, 1, 1);
        // The parts are asked in turn whether the finished drag was theirs, and one edit at most
        // is made. UpdateGizmos only retires this gizmo, so returning through it afterwards is
        // still possible.
        if (m_scalable && m_scalingGrip && m_scalingGrip->OnMouseButtonUp(event)) {
            const float f = m_scalingGrip->ScaleFactor();
            m_tool->TransformFeatures(m_objects, zero, zero, zero, V3(1, 1, f));
            m_tool->UpdateGizmos();
            return true;
        }
        if (m_mover && m_mover->OnMouseButtonUp(event)) {
            m_tool->TransformFeatures(m_objects, m_mover->Delta(), zero, zero, one);
            m_tool->UpdateGizmos();
            return true;
        }
        if (m_activeRotationGrip) {
            // The local pointer keeps the grip for the rest of the block while the member is
            // already cleared.
            const std::shared_ptr<RotationGrip> grip = m_activeRotationGrip;
            m_activeRotationGrip.reset();
            // A grip released at angle 0 causes no edit. The angle is in radians;
            // TransformFeatures converts it for the rotation column.
            if (grip->OnMouseButtonUp(event) && grip->Angle() != 0) {
                m_tool->TransformFeatures(m_objects, zero, V3(0, 0, grip->Angle()), grip->Pivot(), one);
                m_tool->UpdateGizmos();
                return true;
            }
            return false;
        }
        return false;
    }
    // A cancelled gesture applies nothing: the parts' pending drags end too.
    for (const auto& grip : m_rotationGrips)
        grip->Cancel();
    if (m_scalingGrip)
        m_scalingGrip->Cancel();
    if (m_mover)
        m_mover->Cancel();
    // Clearing the flag here lets the next gesture start afresh after Escape. A release without an
    // accepted press also comes this way, since the tool passes releases to its other gizmos too.
    m_cancelled = false;
    m_handled = false;
    m_lastPress = MouseEvent();
    m_activeRotationGrip.reset();
    if (ZylView* view = m_tool ? m_tool->View() : nullptr)
        view->setCursor(Qt::ArrowCursor);
    return false;
}

bool BBoxGizmo::KeyTest(int key)
{
    if (key != Qt::Key_Escape)
        return false;
    // Of the handles, only the mover hears the key at once; the pending drags of the others are
    // cancelled by the release.
    if (m_mover)
        m_mover->KeyTest(key);
    EndPreview();
    std::memcpy(m_preview, GO::ADevMatrix::Identity().Data(), sizeof m_preview);
    // The box and grips go back to where they were.
    if (m_boxNode) {
        SetNodeMatrix(m_boxNode.get(), T(m_box.min.x, m_box.min.y, m_box.min.z).Data());
    }
    // Until the release or the next press this keeps mouse moves from previewing anything. The
    // answer stays false, so the key is not reported as used up.
    m_cancelled = true;
    return false;
}

} // namespace zyl
