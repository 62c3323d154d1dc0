/*
 * Draws a triangle mesh as a series of triangle runs, one DrawRange call for each, between the
 * begin and end calls of the draw callback. Visibility edits go to the member that owns the range
 * list, and the next Draw picks up the result. Ranges count triangles while the device calls count
 * indices, so Draw converts between the two.
 */
#include "RangeSimpleMesh.h"

#include "ADrawContext.h"

namespace zyl {

RangeSimpleMesh::RangeSimpleMesh(const LocalIDs& localIDs, Grafo::Devices::EPrimitiveType type,
                                 const Grafo::Objects::AutoPtr<Grafo::Devices::AVertexBuffer>& vertices,
                                 const Grafo::Objects::AutoPtr<Grafo::Devices::AIndexBuffer>& indices,
                                 const Grafo::Objects::SBox3& box)
    : CallbackMesh(type, vertices, indices, box)
    , m_visibility(localIDs, PrimitiveCount())
{
}

RangeSimpleMesh::RangeSimpleMesh(const RangeSimpleMesh& other) : CallbackMesh(other), m_visibility(other.m_visibility)
{
}

// A subset: the source's buffers, box and IDs, no callback.
RangeSimpleMesh::RangeSimpleMesh(const RangeSimpleMesh& source, const std::shared_ptr<MeshRangeList>& ranges)
    : CallbackMesh(source.PrimitiveType(), source.VertexBuffer(), source.IndexBuffer(), source.BoundingBox())
    , m_visibility(source.localIDs(), ranges)
{
}

RangeSimpleMesh::~RangeSimpleMesh() = default;

void RangeSimpleMesh::Draw(Grafo::Devices::ADrawContext* context, int)
{
    // The callback is told of the draw even when no run is visible, so its begin and end stay
    // paired.
    if (drawCallback())
        drawCallback()->onBeginDraw(context ? context->VirtualDevice() : nullptr);
    // Held for the draw: the list may be shared with copies.
    const std::shared_ptr<MeshRangeList> ranges = m_visibility.ranges();
    // Three indices make a triangle: the run from 2 to 5 starts at index 6 and covers 9 indices.
    for (const MeshRange& r : *ranges)
        DrawRange(context, 3 * r.begin, 3 * (r.end - r.begin));
    if (std::shared_ptr<IDrawCallback> callback = drawCallback())
        callback->onEndDraw();
}

void RangeSimpleMesh::changeVisibility(const std::set<unsigned int>* show, const std::set<unsigned int>* hide)
{
    m_visibility.change(show, hide);
}

void RangeSimpleMesh::clearVisibility(bool visible)
{
    m_visibility.clear(visible, PrimitiveCount());
}

RangeSimpleMesh* RangeSimpleMesh::extractSubset(const std::set<unsigned int>& ids)
{
    // The extracted runs leave this mesh here, so the new mesh must be kept for those triangles to
    // stay drawable.
    std::shared_ptr<MeshRangeList> subset = m_visibility.extract(ids);
    return subset ? new RangeSimpleMesh(*this, subset) : nullptr;
}

} // namespace zyl
