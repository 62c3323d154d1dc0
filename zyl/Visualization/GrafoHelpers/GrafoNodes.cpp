/*
 * Implements the behaviour that the tile scene's nodes and meshes add to the layer's classes. The
 * meshes with callbacks wrap the base class draw between a begin and an end notification, and
 * large meshes turn down selection tests. The only state shared between objects is a process-wide
 * flag that limits the refusal warning to one log entry.
 */
#include "GrafoNodes.h"

#include <atomic>

#include "ADrawContext.h"
#include "Log.h"
#include "RenderItem.h"

namespace zyl {

namespace {
// Written once per process: the first refused selection test says why.
std::atomic<bool> g_rayTestWarned{false};
} // namespace

void GeometryNodeWithoutAnnoyingMeshSupplement::RealizeNode(Grafo::Devices::ADrawContext&,
                                                            Grafo::Graphics::TraversalState&,
                                                            Grafo::Objects::IWorldIterator**)
{
    // The base class's RealizeNode is not called; a node without a render item does nothing here.
    if (Grafo::Devices::RenderItem* item = RenderItem())
        item->ClippingPlanes(ClippingPlanes());
}

bool TileGeometryNode::isInstancedShape() const
{
    // Also true for classes derived from InstancedMesh, such as CallbackInstancedMesh; a node
    // without geometry gives false.
    return dynamic_cast<Grafo::Devices::InstancedMesh*>(RenderGeometry()) != nullptr;
}

bool MeshWithRayTestWorkaround::SelectTest(Grafo::Devices::ADrawContext& context,
                                           const Grafo::Devices::SelectionContext& selection,
                                           Grafo::Devices::NodeState& state, Grafo::Objects::ADevMatrix* world,
                                           Grafo::Devices::IRenderItem* item, Grafo::Devices::IIntersectionList* list)
{
    // The limit itself is still tested: 10000 primitives go to the base class, 10001 are refused.
    if (PrimitiveCount() <= MaxSelectablePrimitives)
        return SimpleMesh::SelectTest(context, selection, state, world, item, list);
    // The atomic exchange lets exactly one caller see false, even when several threads test at
    // once.
    if (!g_rayTestWarned.exchange(true))
        ZYL_LOG_WARN(L"Ray intersection has been disabled for meshes with more than 10k triangles as a workaround "
                     L"for a crash in Grafo build D092");
    return false;
}

CallbackMesh::~CallbackMesh()
{
    m_callback.reset();
}

void CallbackMesh::Draw(Grafo::Devices::ADrawContext* context, int flags)
{
    if (m_callback)
        m_callback->onBeginDraw(context ? context->VirtualDevice() : nullptr);
    SimpleMesh::Draw(context, flags);
    // Read again: the draw may have replaced the callback.
    if (std::shared_ptr<IDrawCallback> callback = m_callback)
        callback->onEndDraw();
}

CallbackInstancedMesh::~CallbackInstancedMesh()
{
    m_callback.reset();
}

void CallbackInstancedMesh::Draw(Grafo::Devices::ADrawContext* context, int flags)
{
    if (m_callback)
        m_callback->onBeginDraw(context ? context->VirtualDevice() : nullptr);
    InstancedMesh::Draw(context, flags);
    // The local copy keeps the callback alive until onEndDraw returns, even if that call replaces
    // the registered one.
    if (std::shared_ptr<IDrawCallback> callback = m_callback)
        callback->onEndDraw();
}

} // namespace zyl
