#include "SimpleMesh.h"

#include "ContextLock.h"
#include "GLFunctions.h"
#include "GLRuntime.h"

namespace Grafo::Devices {

using detail::GL;

SimpleMesh::SimpleMesh(int primitiveType, const Objects::AutoPtr<AVertexBuffer>& vertices,
                       const Objects::AutoPtr<AIndexBuffer>& indices, const Objects::SBox3& box)
    : m_primitive(primitiveType), m_vertices(vertices), m_indices(indices), m_box(box)
{
}

SimpleMesh::~SimpleMesh()
{
    detail::GLRuntime::DeleteLater(detail::GLObjectKind::VertexArray, m_vao);
}

uint32_t SimpleMesh::ElementCount() const
{
    if (m_indices)
        return m_indices->IndexCount();
    return m_vertices ? m_vertices->VertexCount() : 0;
}

uint32_t SimpleMesh::PrimitiveCount() const
{
    const uint32_t n = ElementCount();
    switch (m_primitive) {
    case PRIMITIVE_POINTLIST: return n;
    case PRIMITIVE_LINELIST: return n / 2;
    case PRIMITIVE_LINESTRIP: return n > 1 ? n - 1 : 0;
    case PRIMITIVE_TRIANGLELIST: return n / 3;
    case PRIMITIVE_TRIANGLESTRIP:
    case PRIMITIVE_TRIANGLEFAN: return n > 2 ? n - 2 : 0;
    default: return 0;
    }
}

unsigned SimpleMesh::GLPrimitive(int type)
{
    switch (type) {
    case PRIMITIVE_POINTLIST: return GL_POINTS;
    case PRIMITIVE_LINELIST: return GL_LINES;
    case PRIMITIVE_LINESTRIP: return GL_LINE_STRIP;
    case PRIMITIVE_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    case PRIMITIVE_TRIANGLEFAN: return GL_TRIANGLE_FAN;
    default: return GL_TRIANGLES;
    }
}

void SimpleMesh::SetAttributes(AVertexBuffer& buffer)
{
    const auto& gl = GL();
    buffer.Upload();
    const GLsizei stride = GLsizei(buffer.Stride());
    for (const VertexField& f : buffer.Format()->Fields()) {
        const int location = f.Location();
        if (f.stream != buffer.Stream() || location < 0)
            continue;
        const void* offset = reinterpret_cast<const void*>(uintptr_t(f.offset));
        gl.EnableVertexAttribArray(location);
        switch (f.type) {
        case DECLTYPE_D3DCOLOR:
            if (f.usage == USAGE_COLOR)
                // 0xAARRGGBB in memory is B, G, R, A: BGRA gives (r, g, b, a).
                gl.VertexAttribPointer(location, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, offset);
            else
                gl.VertexAttribIPointer(location, 1, GL_UNSIGNED_INT, stride, offset);
            break;
        case DECLTYPE_UBYTE4:
            gl.VertexAttribIPointer(location, 4, GL_UNSIGNED_BYTE, stride, offset);
            break;
        default:
            gl.VertexAttribPointer(location, GLint(VertexFormat::TypeSize(f.type) / 4), GL_FLOAT, GL_FALSE, stride,
                                   offset);
            break;
        }
        gl.VertexAttribDivisor(location, GLuint(f.instanceCount));
    }
}

bool SimpleMesh::Bind()
{
    if (!m_vertices)
        return false;
    const auto& gl = GL();
    if (!m_vao) {
        gl.GenVertexArrays(1, &m_vao);
        gl.BindVertexArray(m_vao);
        SetAttributes(*m_vertices);
        AddExtraAttributes();
        // The element buffer belongs to the vertex array.
        if (m_indices)
            m_indices->Upload();
        return true;
    }
    // Binding the array that is bound already is free; uploads happen only
    // for buffers that changed.
    gl.BindVertexArray(m_vao);
    if (m_vertices->NeedsUpload())
        m_vertices->Upload();
    AddExtraAttributes();
    if (m_indices && m_indices->NeedsUpload())
        m_indices->Upload();
    return true;
}

void SimpleMesh::Draw(ADrawContext*, int)
{
    ContextLock lock;
    if (!Bind())
        return;
    const auto& gl = GL();
    if (m_indices)
        gl.DrawElements(GLPrimitive(m_primitive), GLsizei(m_indices->IndexCount()),
                        m_indices->HasShortIndex() ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT, nullptr);
    else
        gl.DrawArrays(GLPrimitive(m_primitive), 0, GLsizei(m_vertices->VertexCount()));
    // The array stays bound: unbinding and binding it again for the next
    // draw makes the driver validate the vertex input anew every time. Code
    // that binds element buffers binds its own vertex array first (every
    // mesh does).
}

const Objects::Name* SimpleMesh::ClassName() const
{
    static const Objects::Name* name = Objects::Intern(L"SimpleMesh");
    return name;
}

Objects::AObject* SimpleMesh::GetInterface(const Objects::Name* name)
{
    return name == SimpleMesh::ClassName() ? this : Objects::AObject::GetInterface(name);
}

Objects::AObject* SimpleMesh::Clone() const
{
    return new SimpleMesh(m_primitive, m_vertices, m_indices, m_box);
}

} // namespace Grafo::Devices
