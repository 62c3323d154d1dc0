#include "InstancedMesh.h"

#include "ContextLock.h"
#include "GLFunctions.h"

namespace Grafo::Devices {

using detail::GL;

InstancedMesh::InstancedMesh(int primitiveType, const Objects::AutoPtr<AVertexBuffer>& vertices,
                             const Objects::AutoPtr<AIndexBuffer>& indices,
                             const Objects::AutoPtr<AVertexBuffer>& instances, const Objects::SBox3& box)
    : SimpleMesh(primitiveType, vertices, indices, box), m_instances(instances)
{
}

void InstancedMesh::AddExtraAttributes()
{
    if (m_instances)
        SetAttributes(*m_instances);
}

void InstancedMesh::Draw(ADrawContext*, int)
{
    ContextLock lock;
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

const Objects::Name* InstancedMesh::ClassName() const
{
    static const Objects::Name* name = Objects::Intern(L"InstancedMesh");
    return name;
}

Objects::AObject* InstancedMesh::GetInterface(const Objects::Name* name)
{
    return name == InstancedMesh::ClassName() ? this : SimpleMesh::GetInterface(name);
}

Objects::AObject* InstancedMesh::Clone() const
{
    return new InstancedMesh(PrimitiveType(), VertexBuffer(), IndexBuffer(), m_instances, BoundingBox());
}

} // namespace Grafo::Devices
