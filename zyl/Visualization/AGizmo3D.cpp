/*
 * Ties a scene-space gizmo's group node to its graphics context, including the optional
 * registration for selection that lasts from constructor to destructor.
 */
#include "AGizmo3D.h"

#include "ARenderList.h"
#include "GrafoGraphicsContext.h"
#include "GroupNode.h"
#include "ObjectInfoManager.h"

namespace zyl {

namespace GG = Grafo::Graphics;

AGizmo3D::AGizmo3D(GrafoGraphicsContext* context, const Vec<3, float>& position, bool registerSelection)
    : AGizmo(context, position)
    , m_node(new GG::GroupNode(new GG::ARenderList))
{
    // Without a context the identity stays at its default.
    if (registerSelection && context)
        m_selectionID = context->RegisterGizmo(m_node.get());
}

AGizmo3D::~AGizmo3D()
{
    if (!GC())
        return;
    GC()->RemoveGizmo(this);
    // The class id tells whether the constructor registered the node, so no separate flag is kept.
    if (m_selectionID.classID() == ObjectInfoManager::GizmoClassID)
        GC()->UnregisterGizmo(m_node.get());
}

GG::ARenderNode* AGizmo3D::GetRenderNode()
{
    return m_node.get();
}

void AGizmo3D::Show()
{
    if (GC())
        GC()->AddGizmo(this);
}

void AGizmo3D::Hide()
{
    if (GC())
        GC()->RemoveGizmo(this);
}

void AGizmo3D::SetOffsetZ(float offset)
{
    setZOffset(offset);
    OnGeomChanged();
}

} // namespace zyl
