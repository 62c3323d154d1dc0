/*
 * Builds a square handle with two outline lines and recognizes picks on it. All the geometry is
 * made in the constructor from the corner q and placed below the gizmo's group node, while member
 * pointers keep the three nodes for hit to check.
 */
#include "BoundedPlaneHandleGizmo.h"

#include "ARenderNode.h"
#include "GrafoGeometry.h"
#include "GrafoGraphicsContext.h"
#include "GroupNode.h"
#include "ObjectInfoManager.h"

namespace zyl {

BoundedPlaneHandleGizmo::BoundedPlaneHandleGizmo(GrafoGraphicsContext* context, const Vec<3, float>& position,
                                                 const Vec<3, float>& q)
    : AGizmo3D(context, position, true)
{
    // Without a device the three nodes stay null and hit answers false.
    if (context && context->Device()) {
        Grafo::Devices::AVirtualDevice& device = *context->Device();
        // The flat shapes ignore the alpha of their colour.
        const Vec<4, float> grey(0.6f, 0.6f, 0.6f, 0.5f), white(1.f, 1.f, 1.f, 0.5f);
        const float far = OutlineDistance;
        m_plane = GrafoGeometry::CreateBoundedPlaneNode(device, q, Vec<3, float>(Edge, 0, 0), Vec<3, float>(0, Edge, 0),
                                                        grey);
        // With q at 0 this line runs from (0, 1.55, 0) to (1.55, 1.55, 0) and the next from (1.55,
        // 0, 0) to the same end, so they meet in a corner 0.05 outside the square.
        m_outline1 = GrafoGeometry::CreateLineNode(device, Vec<3, float>(q.x, q.y + far, q.z),
                                                   Vec<3, float>(q.x + far, q.y + far, q.z), white);
        m_outline2 = GrafoGeometry::CreateLineNode(device, Vec<3, float>(q.x + far, q.y, q.z),
                                                   Vec<3, float>(q.x + far, q.y + far, q.z), white);
        GetGroupNode()->AddChild(m_plane.get());
        GetGroupNode()->AddChild(m_outline1.get());
        GetGroupNode()->AddChild(m_outline2.get());
    }
    OnGeomChanged();
}

BoundedPlaneHandleGizmo::~BoundedPlaneHandleGizmo() = default;

bool BoundedPlaneHandleGizmo::hit(const ObjectInfo& info) const
{
    return m_plane && m_outline1 && m_outline2 && info.classID() == ObjectInfoManager::GizmoClassID &&
           info == SelectionID();
}

} // namespace zyl
