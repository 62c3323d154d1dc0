#pragma once

#include <cstdint>

#include "AIndexBuffer.h"
#include "AObject.h"
#include "AVertexBuffer.h"
#include "AutoPtr.h"
#include "SBox3.h"
#include "mat4.h"
#include "grafo_export.h"

namespace Grafo::Objects {
class ADevMatrix;
}

namespace Grafo::Devices {

class ADrawContext;
class IIntersectionList;
class IRenderItem;
class SelectionContext;
struct NodeState;

// Primitive types by Direct3D's numbers.
enum EPrimitiveType : int {
    PRIMITIVE_POINTLIST = 1,
    PRIMITIVE_LINELIST = 2,
    PRIMITIVE_LINESTRIP = 3,
    PRIMITIVE_TRIANGLELIST = 4,
    PRIMITIVE_TRIANGLESTRIP = 5,
    PRIMITIVE_TRIANGLEFAN = 6,
};

// Geometry: a vertex buffer, an optional index buffer and a bounding box.
// Drawing uses the program that is active on the device; vertex fields feed
// the fixed shader input locations of VertexField::Location. The vertex
// array object is made at the first draw. Subclasses may draw differently.
class GRAFO_EXPORT SimpleMesh : public Objects::AObject {
public:
    SimpleMesh(int primitiveType, const Objects::AutoPtr<AVertexBuffer>& vertices,
               const Objects::AutoPtr<AIndexBuffer>& indices, const Objects::SBox3& box);

    int PrimitiveType() const { return m_primitive; }
    const Objects::AutoPtr<AVertexBuffer>& VertexBuffer() const { return m_vertices; }
    const Objects::AutoPtr<AIndexBuffer>& IndexBuffer() const { return m_indices; }
    // Replaces the index buffer (null: draw the vertices in order). The
    // vertex array is made anew at the next draw, since the element buffer
    // belongs to it.
    void SetIndexBuffer(const Objects::AutoPtr<AIndexBuffer>& indices);
    const Objects::SBox3& BoundingBox() const { return m_box; }
    void SetBoundingBox(const Objects::SBox3& box) { m_box = box; }
    // Vertices drawn: the index count, or the vertex count without indices.
    uint32_t ElementCount() const;
    uint32_t PrimitiveCount() const;

    // Draws the whole mesh (takes the ContextLock). flags are unused.
    virtual void Draw(ADrawContext* context, int flags = 0);
    // Draws count elements (indices, or vertices without an index buffer)
    // from element first on, clamped to the mesh (takes the ContextLock).
    void DrawRange(ADrawContext* context, uint32_t first, uint32_t count);

    // Picks on the CPU copy of the buffers: the state's world ray, moved into
    // the mesh's space by world (null: identity), is tested against the box
    // and then each triangle (Moeller-Trumbore). Hits are appended to list,
    // only the nearest when the selection hint is 1; back faces count only
    // when the selection does not cull them. Subclasses may answer for
    // themselves. True when something was hit.
    virtual bool SelectTest(ADrawContext& context, const SelectionContext& selection, NodeState& state,
                            Objects::ADevMatrix* world, IRenderItem* item, IIntersectionList* list);

    const Objects::Name* ClassName() const override;
    Objects::AObject* GetInterface(const Objects::Name* name) override;
    // Shares the buffers.
    Objects::AObject* Clone() const override;

protected:
    ~SimpleMesh() override;
    // Binds the vertex array, making it and uploading the buffers as needed.
    // Requires the ContextLock. False when the mesh cannot be drawn.
    bool Bind();
    // Adds the attributes of another buffer (per-instance data) to the
    // vertex array being made.
    virtual void AddExtraAttributes() {}
    // byteOffset moves every field of the buffer (per-instance data drawn
    // from a later instance on).
    static void SetAttributes(AVertexBuffer& buffer, uintptr_t byteOffset = 0);
    static unsigned GLPrimitive(int type);

    // The triangle test of SelectTest with toWorld taking the mesh's space
    // to world; instance (may be null) takes it to the node's space, where
    // the hit points are reported.
    bool SelectTriangles(const SelectionContext& selection, const NodeState& state, const mat4<float>& toWorld,
                         const mat4<float>* instance, int instanceIndex, IIntersectionList* list);

private:
    int m_primitive;
    Objects::AutoPtr<AVertexBuffer> m_vertices;
    Objects::AutoPtr<AIndexBuffer> m_indices;
    Objects::SBox3 m_box;
    uint32_t m_vao = 0;
};

} // namespace Grafo::Devices
