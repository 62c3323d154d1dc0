/*
 * Draws a vertex's handle and turns mouse drags on it into changes of the geometry's point. A
 * press is first offered to hit, which matches the picked id against the cube and the cone and so
 * fixes the drag direction; the button and move handlers then rely on that choice. The press
 * stores the pixel and the vertex position that the moves are measured from. Each applied move
 * writes straight into the shared geometry, and the release after a real move recomputes its
 * bounding box.
 */
#include "Tools/DrawTools/Gizmos/VertexHandleGizmo.h"

#include "Tools/DrawTools/EditTool.h"
#include "ZylView.h"

#include "ARenderList.h"
#include "ARenderNode.h"
#include "GeometryBuffer.h"
#include "GrafoGeometry.h"
#include "GrafoGraphicsContext.h"
#include "GroupNode.h"

#include <qnamespace.h>

#include <cmath>

namespace zyl {

namespace GG = Grafo::Graphics;
namespace GO = Grafo::Objects;

namespace {

bool HasCone(ClassType type)
{
    return type == ClassTypeCoverages || type == ClassTypeRoads || type == ClassTypeRailways;
}

// Counts the nodes directly under a group; a null group or one whose content is not a render list
// counts as 0.
int ChildCount(GG::GroupNode* node)
{
    auto* list = node ? dynamic_cast<GG::ARenderList*>(node->World()) : nullptr;
    return list ? list->Count() : 0;
}

} // namespace

// Without a graphics context no nodes are built, so hit accepts nothing. An index outside the
// geometry leaves the elevation at 0.
VertexHandleGizmo::VertexHandleGizmo(EditTool* tool, ClassType classType, GeometryBuffer* geometry, int vertexIndex)
    : AGizmo3D(tool ? tool->Grafo() : nullptr, Vec<3, float>(0, 0, 0), false)
    , m_tool(tool)
    , m_geometry(geometry)
    , m_index(vertexIndex)
    , m_classType(classType)
    , m_label(tool)
{
    GrafoGraphicsContext* gc = GC();
    if (m_geometry && m_index >= 0 && m_index < m_geometry->point_count()) {
        Vec<3, double> p = m_geometry->GetPoint(m_index);
        // A 2D geometry has no height of its own, so it is looked up. Only the local copy p is
        // changed, not the geometry.
        if (!m_geometry->Is3D() && gc)
            gc->FindElevation(p);
        m_elevation = p.z;
    }
    if (!gc)
        return;
    // The cube starts at -0.325 with size 0.65, so it is centred on the vertex and its top is at
    // 0.325. The cone spans 0.975 to 1.625, which leaves a gap of 0.65 between the two.
    m_cube = new GG::GroupNode(new GG::ARenderList);
    GO::AutoPtr<GG::ARenderNode> cube(GrafoGeometry::CreateCubeNode(gc, Vec<3, float>(-0.325f, -0.325f, -0.325f),
                                                                    Vec<3, float>(0.65f, 0.65f, 0.65f),
                                                                    Vec<4, float>(0.65f, 0.0f, 0.65f, 1.0f)));
    if (cube)
        m_cube->AddChild(cube.get());
    GetGroupNode()->AddChild(m_cube.get());
    // Cube and cone are registered apart, so that a pick tells which one was struck.
    m_cubeId = gc->RegisterGizmo(m_cube.get());
    if (HasCone(classType)) {
        m_cone = new GG::GroupNode(new GG::ARenderList);
        GO::AutoPtr<GG::ARenderNode> cone(GrafoGeometry::CreateConeNode(gc, Vec<3, float>(0, 0, 0.975f),
                                                                        Vec<3, float>(0, 0, 1.625f), 0.325f,
                                                                        Vec<4, float>(0.0f, 0.65f, 0.65f, 1.0f), 10));
        if (cone)
            m_cone->AddChild(cone.get());
        GetGroupNode()->AddChild(m_cone.get());
        m_coneId = gc->RegisterGizmo(m_cone.get());
    }
    OnGeomChanged();
}

VertexHandleGizmo::~VertexHandleGizmo()
{
    if (GrafoGraphicsContext* gc = GC()) {
        if (m_cube)
            gc->UnregisterGizmo(m_cube.get());
        if (m_cone)
            gc->UnregisterGizmo(m_cone.get());
    }
    // A handle destroyed during a drag gets no release, so the view's cursor is put back here.
    if (m_dragging)
        if (ZylView* view = m_tool ? m_tool->View() : nullptr)
            view->setCursor(m_savedCursor);
    m_label.Clear();
}

bool VertexHandleGizmo::OffersVerticalDrag() const
{
    return HasCone(m_classType);
}

// Besides answering, it records in m_vertical which part was struck, and this stays in force until
// another hit is accepted. It has to run before the press is handled.
bool VertexHandleGizmo::hit(const ObjectInfo& picked)
{
    if (OffersVerticalDrag() && m_cone && picked == m_coneId) {
        m_vertical = true;
        return true;
    }
    if (m_cube && picked == m_cubeId) {
        m_vertical = false;
        return true;
    }
    return false;
}

void VertexHandleGizmo::UpdateLabel(const MouseEvent& event)
{
    if (!m_geometry)
        return;
    // The change since the press, converted to the display unit: from 10 to 12.5 with a factor of
    // 1 shows 2.50.
    const double dz = (m_geometry->GetPoint(m_index).z - m_start.z) * ValueLabel::LengthFactor();
    // arg fills the lowest numbered marker, here %1 with the unit; %4 is left for the replace that
    // follows.
    m_label.Show(QStringLiteral("dz: %4 (%1)")
                     .arg(ValueLabel::LengthUnitText())
                     .replace(QStringLiteral("%4"), ValueLabel::Number(dz)),
                 event.x, event.y);
}

bool VertexHandleGizmo::OnMouseButtonDown(const MouseEvent& event)
{
    if (ZylView* view = m_tool ? m_tool->View() : nullptr) {
        m_savedCursor = view->cursor();
        view->setCursor(Qt::ClosedHandCursor);
    }
    m_press = Vec<2, float>(event.x, event.y);
    if (m_geometry && m_index >= 0 && m_index < m_geometry->point_count())
        m_start = m_geometry->GetPoint(m_index);
    m_dragging = true;
    UpdateLabel(event);
    return true;
}

bool VertexHandleGizmo::OnMousePosition(const MouseEvent& event)
{
    if (!m_dragging || !m_geometry || !m_tool)
        return false;
    // Small jitter does not move the vertex. The distance is the sum of both axes: 2 and 1 pixels
    // make 3 and are ignored, 2 and 2 make 4 and count.
    if (std::fabs(event.x - m_press.x) + std::fabs(event.y - m_press.y) <= 3)
        return false;
    if (IsVerticalDrag()) {
        Vec<3, float> scene;
        // Computed from the position at the press, not the current one, so x and y stay fixed and
        // errors do not add up over the moves.
        m_tool->Grafo()->TileToScene(scene, m_start);
        const float z = m_tool->ComputeVertexElevation(scene, int(event.x), int(event.y));
        m_geometry->SetPoint(m_index, Vec<3, double>(m_start.x, m_start.y, z));
        m_elevation = z;
    } else {
        Vec<3, double> hit;
        if (!m_tool->HitTestTerrain(event.x, event.y, hit))
            return false;
        m_geometry->SetPoint(m_index, hit);
        if (event.modifiers != Qt::ControlModifier)
            m_tool->SnapGeom(m_geometry, m_index, m_tool->GetDrawSettings(m_classType));
    }
    // A polygon repeats its first point as its last: with 5 points, moving point 0 also sets point
    // 4. Done after snapping, so that both get the snapped position.
    if (m_index == 0 && m_geometry->geom_type() == VexaGeometryType_Polygon && m_geometry->point_count() > 1)
        m_geometry->SetPoint(m_geometry->point_count() - 1, m_geometry->GetPoint(0));
    UpdateLabel(event);
    return true;
}

bool VertexHandleGizmo::OnMouseButtonUp(const MouseEvent& event)
{
    if (!m_dragging)
        return false;
    m_label.Clear();
    if (ZylView* view = m_tool ? m_tool->View() : nullptr)
        view->setCursor(m_savedCursor);
    m_dragging = false;
    const bool moved = std::fabs(event.x - m_press.x) + std::fabs(event.y - m_press.y) > 3;
    if (moved && m_geometry)
        m_geometry->RecomputeBBox();
    m_start = Vec<3, double>(0, 0, 0);
    return moved;
}

bool VertexHandleGizmo::Update(float, float, double)
{
    if (!OffersVerticalDrag() || !m_cone || !m_tool)
        return true;
    // Cube alone is 1 child, cube and cone are 2. The count shows whether the cone is in the
    // group, so repeated calls neither add nor remove it twice. m_cone keeps the node alive while
    // it is out.
    const int held = ChildCount(GetGroupNode());
    if (m_tool->Cam_Phi() < 0.1f && held == 2)
        GetGroupNode()->RemoveChild(m_cone.get());
    else if (m_tool->Cam_Phi() >= 0.1f && held == 1)
        GetGroupNode()->AddChild(m_cone.get());
    return true;
}

} // namespace zyl
