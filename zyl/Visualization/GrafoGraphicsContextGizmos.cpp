// The graphics context's gizmos and highlighting.
//
// 3D gizmos join gizmoRenderList, drawn by the gizmo pass after the scene
// and seen by ID-buffer picking through gizmoGroup; 2D gizmos join the
// front of the overlay list. While a gizmo is in heldGizmos the context
// owns it. Gizmo ids and per-object highlighting belong to the object info
// manager of the tile cache runtime: a context without the runtime hands
// out the default (unpickable) identity and ignores highlighting, and
// gizmos still draw.
#include "GrafoGraphicsContext.h"

#include <algorithm>

#include "AGizmo.h"
#include "AGizmo2D.h"
#include "AGizmo3D.h"
#include "GrafoGeometry.h"
#include "GrafoGraphicsContextImpl.h"
#include "Log.h"
#include "ObjectInfoManager.h"
#include "ZYLBasicMaterialEffect.h"

namespace zyl {

namespace GD = Grafo::Devices;
namespace GG = Grafo::Graphics;

namespace {

// Removes node from list when listed; false (and a WARN) when it is not.
bool RemoveListedNode(GG::ARenderList& list, GG::ARenderNode* node)
{
    const GG::ARenderList::Snapshot items = list.Items();
    const bool listed =
        std::any_of(items->begin(), items->end(),
                    [node](const Grafo::Objects::AutoPtr<GG::ARenderNode>& n) { return n.get() == node; });
    if (!listed) {
        ZYL_LOG_WARN(L"Attempted to remove a gizmo node that wasn't there.");
        return false;
    }
    list.Remove(node);
    return true;
}

} // namespace

// --- Gizmo lists

void GrafoGraphicsContext::AddGizmo(AGizmo* gizmo)
{
    if (gizmo->Is3D())
        AddGizmo(static_cast<AGizmo3D*>(gizmo));
    else
        AddGizmo(static_cast<AGizmo2D*>(gizmo));
}

void GrafoGraphicsContext::RemoveGizmo(AGizmo* gizmo)
{
    if (gizmo->Is3D())
        RemoveGizmo(static_cast<AGizmo3D*>(gizmo));
    else
        RemoveGizmo(static_cast<AGizmo2D*>(gizmo));
}

void GrafoGraphicsContext::AddGizmo(AGizmo3D* gizmo)
{
    Impl& d = *m_impl;
    if (!d.heldGizmos.insert(gizmo).second)
        return;
    if (d.gizmoRenderList)
        d.gizmoRenderList->Add(gizmo->GetRenderNode());
}

void GrafoGraphicsContext::AddGizmo(AGizmo2D* gizmo)
{
    Impl& d = *m_impl;
    if (!d.heldGizmos.insert(gizmo).second)
        return;
    // At the front: the overlay's unculled list is drawn last node first, so
    // a 2D gizmo added later is drawn over the earlier ones. Overlay nodes
    // are never culled; RemoveGizmo looks for them there too.
    if (d.overlayRenderList)
        d.overlayRenderList->NoCullingItems()->Insert(0, gizmo->GetRenderNode());
}

void GrafoGraphicsContext::RemoveGizmo(AGizmo3D* gizmo)
{
    Impl& d = *m_impl;
    if (d.heldGizmos.erase(gizmo) == 0)
        return;
    if (d.gizmoRenderList)
        RemoveListedNode(*d.gizmoRenderList, gizmo->GetRenderNode());
}

void GrafoGraphicsContext::RemoveGizmo(AGizmo2D* gizmo)
{
    Impl& d = *m_impl;
    if (d.heldGizmos.erase(gizmo) == 0)
        return;
    if (d.overlayRenderList)
        RemoveListedNode(*d.overlayRenderList->NoCullingItems(), gizmo->GetRenderNode());
}

void GrafoGraphicsContext::deleteHeldGizmos()
{
    std::set<AGizmo*>& held = m_impl->heldGizmos;
    // Each gizmo leaves the set before it is deleted, so the removal that
    // its destructor asks for finds nothing and none is deleted twice.
    while (!held.empty()) {
        AGizmo* gizmo = *held.begin();
        held.erase(held.begin());
        delete gizmo;
    }
}

// --- Gizmo ids and highlighting
//
// Each forwards to the object info manager of the tile cache runtime
// (TileCacheRenderer::objectInfoManager), held for the call. Without the
// runtime there is no manager: ids are the default identity and
// highlighting changes nothing.

ObjectInfo GrafoGraphicsContext::RegisterGizmo(GG::ARenderNode* node)
{
    const std::shared_ptr<ObjectInfoManager> manager = m_impl->objectInfoManager;
    return manager && node ? manager->registerGizmo(node) : ObjectInfo();
}

void GrafoGraphicsContext::UnregisterGizmo(GG::ARenderNode* node)
{
    if (const std::shared_ptr<ObjectInfoManager> manager = m_impl->objectInfoManager)
        manager->unregisterGizmo(node);
}

void GrafoGraphicsContext::setHighlighting(const std::shared_ptr<IHighlighting>& highlighting)
{
    if (const std::shared_ptr<ObjectInfoManager> manager = m_impl->objectInfoManager)
        manager->setHighlighting(highlighting);
}

void GrafoGraphicsContext::setGizmoHighlighting(const ObjectInfo& info, const Color4B& color)
{
    if (const std::shared_ptr<ObjectInfoManager> manager = m_impl->objectInfoManager)
        manager->setGizmoHighlighting(info, color);
}

void GrafoGraphicsContext::updateHighlighting(int64_t layer)
{
    if (const std::shared_ptr<ObjectInfoManager> manager = m_impl->objectInfoManager)
        manager->updateHighlighting(layer);
}

void GrafoGraphicsContext::updateHighlighting(const std::map<ObjectInfo, Color4B>& colors)
{
    if (const std::shared_ptr<ObjectInfoManager> manager = m_impl->objectInfoManager)
        manager->updateHighlighting(colors);
}

void GrafoGraphicsContext::clearHighlighting(int64_t layer)
{
    if (const std::shared_ptr<ObjectInfoManager> manager = m_impl->objectInfoManager)
        manager->clearHighlighting(layer);
}

// --- Shared gizmo resources

GD::SimpleMesh* GrafoGraphicsContext::GetCubeMesh()
{
    Impl& d = *m_impl;
    if (!d.cubeMesh && d.device)
        d.cubeMesh = GrafoGeometry::CreateCubeMesh(*d.device);
    return d.cubeMesh.get();
}

GD::SimpleMesh* GrafoGraphicsContext::GetConeMesh()
{
    Impl& d = *m_impl;
    if (!d.coneMesh && d.device)
        d.coneMesh = GrafoGeometry::CreateConeMesh(*d.device, 10);
    return d.coneMesh.get();
}

GD::ARenderEffect* GrafoGraphicsContext::GetGizmoEffect()
{
    Impl& d = *m_impl;
    if (!d.gizmoEffect && d.device)
        d.gizmoEffect = new ZYLBasicMaterialEffect(*d.device, false);
    return d.gizmoEffect.get();
}

} // namespace zyl
