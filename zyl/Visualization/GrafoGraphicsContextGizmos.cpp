// The graphics context's gizmos and highlighting.
#include "GrafoGraphicsContext.h"

#include "GrafoGraphicsContextImpl.h"

namespace zyl {

// Placeholders: the gizmo lists, ids, shared gizmo resources and
// highlighting come next.

void GrafoGraphicsContext::AddGizmo(AGizmo*) {}
void GrafoGraphicsContext::RemoveGizmo(AGizmo*) {}
void GrafoGraphicsContext::AddGizmo(AGizmo3D*) {}
void GrafoGraphicsContext::AddGizmo(AGizmo2D*) {}
void GrafoGraphicsContext::RemoveGizmo(AGizmo3D*) {}
void GrafoGraphicsContext::RemoveGizmo(AGizmo2D*) {}
void GrafoGraphicsContext::setHighlighting(const std::shared_ptr<IHighlighting>&) {}
void GrafoGraphicsContext::setGizmoHighlighting(const ObjectInfo&, const Color4B&) {}
void GrafoGraphicsContext::updateHighlighting(int64_t) {}
void GrafoGraphicsContext::updateHighlighting(const std::map<ObjectInfo, Color4B>&) {}
void GrafoGraphicsContext::clearHighlighting(int64_t) {}
ObjectInfo GrafoGraphicsContext::RegisterGizmo(Grafo::Graphics::ARenderNode*) { return ObjectInfo(); }
void GrafoGraphicsContext::UnregisterGizmo(Grafo::Graphics::ARenderNode*) {}
Grafo::Devices::SimpleMesh* GrafoGraphicsContext::GetCubeMesh() { return nullptr; }
Grafo::Devices::SimpleMesh* GrafoGraphicsContext::GetConeMesh() { return nullptr; }
Grafo::Devices::ARenderEffect* GrafoGraphicsContext::GetGizmoEffect() { return nullptr; }

// No gizmo can be added yet, so none is held.
void GrafoGraphicsContext::deleteHeldGizmos()
{
    m_impl->heldGizmos.clear();
}

} // namespace zyl
