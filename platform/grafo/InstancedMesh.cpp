/*
 * Draws one mesh many times with a single GL call, reading per-instance fields from a second
 * vertex buffer, and picks against each copy. Both draw methods take the ContextLock, set the
 * mirrored-view state, bind, draw and unbind the vertex array, in that order. Picking does not use
 * the drawn result: SelectTest reads each transform back through InstanceMatrix and hands it to
 * SelectTriangles.
 */
#include "InstancedMesh.h"

#include <algorithm>
#include <cstring>

#include "ADevMatrix.h"
#include "ADrawContext.h"
#include "ARasterizerState.h"
#include "ContextLock.h"
#include "GLFunctions.h"

namespace Grafo::Devices {

using detail::GL;

InstancedMesh::InstancedMesh(int primitiveType, const Objects::AutoPtr<AVertexBuffer>& vertices,
                             const Objects::AutoPtr<AIndexBuffer>& indices,
                             const Objects::AutoPtr<AVertexBuffer>& instances, const Objects::SBox3& box)
    : SimpleMesh(primitiveType, vertices, indices, box)
    , m_instances(instances)
{
}

// Adds the instance buffer's fields to the mesh's own attributes; without an instance buffer there
// is nothing to add.
void InstancedMesh::AddExtraAttributes()
{
    if (m_instances)
        SetAttributes(*m_instances);
}

void InstancedMesh::Draw(ADrawContext* context, int)
{
    // Held to the end of the method, since the rasterizer state, the binding and the draw all act
    // on the shared GL context.
    ContextLock lock;
    ARasterizerState::SetMirroredView(context && context->MirroredView());
    if (InstanceCount() == 0 || !Bind())
        return;
    const auto& gl = GL();
    const GLsizei instances = GLsizei(InstanceCount());
    if (IndexBuffer())
        gl.DrawElementsInstanced(GLPrimitive(PrimitiveType()), GLsizei(IndexBuffer()->IndexCount()),
                                 IndexBuffer()->HasShortIndex() ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT, nullptr,
                                 instances);
    else
        gl.DrawArraysInstanced(GLPrimitive(PrimitiveType()), 0, GLsizei(VertexBuffer()->VertexCount()), instances);
    gl.BindVertexArray(0);
}

void InstancedMesh::DrawInstanceRange(ADrawContext* context, uint32_t first, uint32_t count)
{
    const uint32_t total = InstanceCount();
    // Without an instance buffer total is 0, so this also returns before m_instances is
    // dereferenced below.
    if (first >= total)
        return;
    // As first is below total, the subtraction cannot wrap: of 10 instances, first 8 and count 5
    // draw 2.
    count = std::min(count, total - first);
    ContextLock lock;
    ARasterizerState::SetMirroredView(context && context->MirroredView());
    if (count == 0 || !Bind())
        return;
    // The start is moved by a byte offset into the instance buffer: first 3 with a stride of 64
    // begins at byte 192.
    const auto& gl = GL();
    // Bind pointed the instance fields at element 0; the next Bind points
    // them there again.
    if (first != 0)
        SetAttributes(*m_instances, uintptr_t(first) * m_instances->Stride());
    if (IndexBuffer())
        gl.DrawElementsInstanced(GLPrimitive(PrimitiveType()), GLsizei(IndexBuffer()->IndexCount()),
                                 IndexBuffer()->HasShortIndex() ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT, nullptr,
                                 GLsizei(count));
    else
        gl.DrawArraysInstanced(GLPrimitive(PrimitiveType()), 0, GLsizei(VertexBuffer()->VertexCount()), GLsizei(count));
    // Must happen before the vertex array is unbound, because the attribute pointers are stored in
    // the bound vertex array.
    if (first != 0)
        SetAttributes(*m_instances);
    gl.BindVertexArray(0);
}

const Objects::Name* InstancedMesh::ClassName() const
{
    static const Objects::Name* name = Objects::Intern(L"InstancedMesh");
    return name;
}

Objects::AObject* InstancedMesh::GetInterface(const Objects::Name* name)
{
    return name == InstancedMesh::ClassName() ? this : SimpleMesh::GetInterface(name);
}

// The clone shares the instance buffer, so a later write to it moves the instances of both meshes.
Objects::AObject* InstancedMesh::Clone() const
{
    return new InstancedMesh(PrimitiveType(), VertexBuffer(), IndexBuffer(), m_instances, BoundingBox());
}

} // namespace Grafo::Devices

namespace Grafo::Devices {

// Starts from identity and replaces it only when the stream has a layout it knows; a missing
// buffer, a missing format or an index past the end gives identity.
mat4<float> InstancedMesh::InstanceMatrix(uint32_t i)
{
    Objects::ADevMatrix m = Objects::ADevMatrix::Identity();
    if (!m_instances || i >= m_instances->VertexCount() || !m_instances->Format())
        return m;
    const VertexFormat& format = *m_instances->Format();
    const int stream = m_instances->Stream();
    // Finds a texture coordinate set among the fields of the instance stream only, so a mesh field
    // with the same set number is not taken.
    auto field = [&](int set) -> const VertexField* {
        for (const VertexField& f : format.Fields())
            if (f.stream == stream && f.usage == USAGE_TEXCOORD && f.usageIndex == set)
                return &f;
        return nullptr;
    };
    const auto* data = static_cast<const uint8_t*>(m_instances->Lock(0, 0, LOCK_READONLY));
    if (!data)
        return m;
    const uint8_t* element = data + size_t(i) * m_instances->Stride();
    const VertexField* rows[4] = {field(9), field(10), field(11), field(12)};
    bool matrix = true;
    // One missing row or one of another type rules out the matrix as a whole; set 9 may then still
    // serve as an offset.
    for (const VertexField* r : rows)
        matrix = matrix && r && r->type == DECLTYPE_FLOAT4;
    if (matrix) {
        for (int r = 0; r < 4; ++r)
            std::memcpy(&m(r, 0), element + rows[r]->offset, sizeof(float) * 4);
    } else if (rows[0] && (rows[0]->type == DECLTYPE_FLOAT2 || rows[0]->type == DECLTYPE_FLOAT3)) {
        // A float2 fills only x and y with its 8 bytes, so z stays 0.
        float t[3] = {0, 0, 0};
        std::memcpy(t, element + rows[0]->offset, rows[0]->type == DECLTYPE_FLOAT2 ? 8 : 12);
        m = Objects::ADevMatrix::Translation(t[0], t[1], t[2]);
    }
    // Reached by every path that locked the buffer, also when neither layout matched.
    m_instances->Unlock();
    return m;
}

bool InstancedMesh::SelectTest(ADrawContext&, const SelectionContext& selection, NodeState& state,
                               Objects::ADevMatrix* world, IRenderItem*, IIntersectionList* list)
{
    const Objects::ADevMatrix toNodeWorld = world ? *world : Objects::ADevMatrix::Identity();
    bool found = false;
    const uint32_t n = InstanceCount();
    for (uint32_t i = 0; i < n; ++i) {
        const mat4<float> instance = InstanceMatrix(i);
        // With row vectors the left matrix applies first: the instance's transform, then the
        // node's world matrix.
        const Objects::ADevMatrix toWorld = Objects::ADevMatrix::Multiply(instance, toNodeWorld);
        // The call stands left of the || so that it runs for every instance; the other way round,
        // the first hit would end the testing and later hits would be missing from the list.
        found = SelectTriangles(selection, state, toWorld, &instance, int(i), list) || found;
    }
    return found;
}

} // namespace Grafo::Devices
