/*
 * Copies a mesh's vertex data and indices out of its locked buffers into plain vectors, which stay
 * usable after the buffers are unlocked. The node overload finds the mesh and passes it to the
 * mesh overload, and a null mesh gives empty contents. The two small functions at the end measure
 * the vectors read back this way.
 */
#pragma once

// Helpers of the gizmo geometry tests: the contents of a mesh (positions,
// normals, indices) read back from its buffers, and small vector sums.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "AIndexBuffer.h"
#include "AVertexBuffer.h"
#include "GeometryNode.h"
#include "SimpleMesh.h"
#include "VertexFormat.h"

namespace gizmogeometrytest {

using Grafo::vec3;

struct MeshContents {
    int primitive = 0;
    std::vector<vec3<float>> positions;
    std::vector<vec3<float>> normals; // empty without a normal field
    std::vector<uint32_t> indices;    // empty without an index buffer
    bool indexed = false;

    // Counts through the index list alone: 36 indices give 12, while an unindexed mesh gives 0
    // however many vertices it has.
    size_t triangleCount() const { return indices.size() / 3; }
};

inline MeshContents Contents(Grafo::Devices::SimpleMesh* mesh)
{
    MeshContents c;
    if (!mesh)
        return c;
    c.primitive = mesh->PrimitiveType();
    Grafo::Devices::AVertexBuffer* vb = mesh->VertexBuffer().get();
    const Grafo::Devices::VertexFormat* format = vb->Format();
    // The position field is used unchecked below, so the format must have one; only the normal
    // field may be absent.
    const Grafo::Devices::VertexField* position = format->Find(Grafo::Devices::USAGE_POSITION);
    const Grafo::Devices::VertexField* normal = format->Find(Grafo::Devices::USAGE_NORMAL);
    const auto* bytes = static_cast<const unsigned char*>(vb->Lock());
    for (uint32_t i = 0; i < vb->VertexCount(); ++i) {
        float p[3];
        // Vertex i starts at i * stride bytes: with a stride of 24 and a field offset of 12,
        // vertex 2's field starts at byte 60.
        std::memcpy(p, bytes + size_t(i) * vb->Stride() + position->offset, sizeof p);
        c.positions.emplace_back(p[0], p[1], p[2]);
        if (normal) {
            std::memcpy(p, bytes + size_t(i) * vb->Stride() + normal->offset, sizeof p);
            c.normals.emplace_back(p[0], p[1], p[2]);
        }
    }
    vb->Unlock();
    if (Grafo::Devices::AIndexBuffer* ib = mesh->IndexBuffer().get()) {
        c.indexed = true;
        const void* data = ib->Lock();
        for (uint32_t i = 0; i < ib->IndexCount(); ++i) {
            if (ib->HasShortIndex())
                c.indices.push_back(static_cast<const uint16_t*>(data)[i]);
            else
                c.indices.push_back(static_cast<const uint32_t*>(data)[i]);
        }
        ib->Unlock();
    }
    return c;
}

inline MeshContents Contents(Grafo::Graphics::ARenderNode* node)
{
    // The cast gives null for a null node as well as for a node of another type.
    auto* geometry = dynamic_cast<Grafo::Graphics::GeometryNode*>(node);
    return Contents(geometry ? geometry->RenderGeometry() : nullptr);
}

inline float Length(const vec3<float>& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}
inline float Distance(const vec3<float>& a, const vec3<float>& b)
{
    return Length(a - b);
}

} // namespace gizmogeometrytest
