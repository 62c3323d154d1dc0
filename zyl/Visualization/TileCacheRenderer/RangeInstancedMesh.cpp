/*
 * Draws an instanced mesh as a series of instance runs taken from a range list, and passes all
 * changes of that list to the visibility member. Draw reads the list that changeVisibility,
 * clearVisibility and extractSubset edit, so an edit shows in the next draw without any buffer
 * upload. A subset is a second mesh over the same buffers with its own range list.
 */
#include "RangeInstancedMesh.h"

#include "ADrawContext.h"

namespace zyl {

RangeInstancedMesh::RangeInstancedMesh(const LocalIDs& localIDs, Grafo::Devices::EPrimitiveType type,
                                       const Grafo::Objects::AutoPtr<Grafo::Devices::AVertexBuffer>& vertices,
                                       const Grafo::Objects::AutoPtr<Grafo::Devices::AIndexBuffer>& indices,
                                       const Grafo::Objects::AutoPtr<Grafo::Devices::AVertexBuffer>& instances,
                                       const Grafo::Objects::SBox3& box)
    : CallbackInstancedMesh(type, vertices, indices, instances, box)
    , m_visibility(localIDs, InstanceCount())
{
}

RangeInstancedMesh::RangeInstancedMesh(const RangeInstancedMesh& other)
    : CallbackInstancedMesh(other)
    , m_visibility(other.m_visibility)
{
}

// Calls the base constructor with the source's parts rather than copying the source, so the subset
// starts without its draw callback.
RangeInstancedMesh::RangeInstancedMesh(const RangeInstancedMesh& source, const std::shared_ptr<MeshRangeList>& ranges)
    : CallbackInstancedMesh(source.PrimitiveType(), source.VertexBuffer(), source.IndexBuffer(),
                            source.InstanceBuffer(), source.BoundingBox())
    , m_visibility(source.localIDs(), ranges)
{
}

RangeInstancedMesh::~RangeInstancedMesh() = default;

void RangeInstancedMesh::Draw(Grafo::Devices::ADrawContext* context, int)
{
    if (drawCallback())
        drawCallback()->onBeginDraw(context ? context->VirtualDevice() : nullptr);
    const std::shared_ptr<MeshRangeList> ranges = m_visibility.ranges();
    // Runs are half-open and count instances: begin 2 and end 5 draw three instances from instance
    // 2.
    for (const MeshRange& r : *ranges)
        DrawInstanceRange(context, r.begin, r.end - r.begin);
    if (std::shared_ptr<IDrawCallback> callback = drawCallback())
        callback->onEndDraw();
}

void RangeInstancedMesh::changeVisibility(const std::set<unsigned int>* show, const std::set<unsigned int>* hide)
{
    m_visibility.change(show, hide);
}

void RangeInstancedMesh::clearVisibility(bool visible)
{
    m_visibility.clear(visible, InstanceCount());
}

RangeInstancedMesh* RangeInstancedMesh::extractSubset(const std::set<unsigned int>& ids)
{
    // A null list means no instance matched, and no mesh is made.
    std::shared_ptr<MeshRangeList> subset = m_visibility.extract(ids);
    return subset ? new RangeInstancedMesh(*this, subset) : nullptr;
}

} // namespace zyl
