/*
 * Swaps what hangs under a gizmo's group node: the sketch preview clears the group and fills it
 * again at an update, while the placement gizmo adds model nodes to those it already carries.
 */
#include "Tools/DrawTools/Gizmos/PolylineGizmo.h"

#include "ARenderList.h"
#include "ARenderNode.h"
#include "GeometryBuffer.h"
#include "GroupNode.h"
#include "PlaygroundGenerator.h"

namespace zyl {

PolylineGizmo::PolylineGizmo(GrafoGraphicsContext* context, PlaygroundGenerator* generator)
    : AGizmo3D(context, Vec<3, float>(0, 0, 0), false)
    , m_generator(generator)
{
}

PolylineGizmo::~PolylineGizmo() = default;

void PolylineGizmo::Update(GeometryBuffer* geometry, const SmartCity::MarkupStyle* style)
{
    if (!m_generator)
        return;
    // Made before the list is cleared. When no node comes back the group is still cleared, so an
    // outdated preview does not stay on screen.
    Grafo::Objects::AutoPtr<Grafo::Graphics::GroupNode> node = m_generator->StylizeTemporaryPolygon2D(geometry, style);
    if (auto* list = dynamic_cast<Grafo::Graphics::ARenderList*>(GetGroupNode()->World()))
        list->Clear();
    if (node)
        GetGroupNode()->AddChild(node.get());
    OnGeomChanged();
}

ModelPlacementGizmo::ModelPlacementGizmo(GrafoGraphicsContext* context, const Vec<3, float>& position)
    : AGizmo3D(context, position, false)
{
    OnGeomChanged();
}

ModelPlacementGizmo::~ModelPlacementGizmo() = default;

void ModelPlacementGizmo::AddChild(Grafo::Graphics::ARenderNode* node)
{
    if (node)
        GetGroupNode()->AddChild(node);
}

} // namespace zyl
