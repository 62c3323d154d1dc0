/*
 * Ties a screen-space gizmo's group node to its graphics context: showing, hiding and destruction
 * add or remove the gizmo there, and docking adjusts the position before the base class rebuilds
 * the matrix.
 */
#include "AGizmo2D.h"

#include "FixedRenderList.h"
#include "GrafoGraphicsContext.h"
#include "GroupNode.h"
#include "SharedMatrix.h"

namespace zyl {

namespace GG = Grafo::Graphics;

// Render-node flag of screen-space nodes.
constexpr unsigned ScreenSpaceFlag = 0x200;

AGizmo2D::AGizmo2D(GrafoGraphicsContext* context) : AGizmo2D(context, Vec<2, float>(0.f, 0.f)) {}

AGizmo2D::AGizmo2D(GrafoGraphicsContext* context, const Vec<2, float>& position)
    : AGizmo(context, Vec<3, float>(position.x, position.y, 0.f))
    , m_node(new GG::GroupNode(new FixedRenderList))
{
    m_node->SetFlags(ScreenSpaceFlag, true);
    m_node->WorldMatrix(new Grafo::Objects::SharedMatrix);
}

AGizmo2D::~AGizmo2D()
{
    if (GC())
        GC()->RemoveGizmo(this);
}

GG::ARenderNode* AGizmo2D::GetRenderNode()
{
    return m_node.get();
}

void AGizmo2D::Show()
{
    if (GC())
        GC()->AddGizmo(this);
}

void AGizmo2D::Hide()
{
    if (GC())
        GC()->RemoveGizmo(this);
}

void AGizmo2D::SetDock(int dock)
{
    if (dock == m_dock)
        return;
    m_dock = dock;
    OnGeomChanged();
}

void AGizmo2D::OnGeomChanged()
{
    if (GetRenderNode() && m_dock != 0 && GC()) {
        Vec<3, float> p = Position();
        // A gizmo 100 wide in a view 800 wide gets x = 700. An axis without its flag keeps its
        // stored value.
        if (m_dock & DockRight)
            p.x = float(GC()->DeviceWidth()) - DockWidth();
        if (m_dock & DockBottom)
            p.y = float(GC()->DeviceHeight()) - DockHeight();
        // SetPosition would call OnGeomChanged again and recurse without end.
        storePosition(p);
    }
    AGizmo::OnGeomChanged();
}

} // namespace zyl
