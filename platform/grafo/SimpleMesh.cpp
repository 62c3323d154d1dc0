/*
 * Holds a vertex buffer, an optional index buffer and a bounding box, and serves them in two ways:
 * drawing through OpenGL and picking on the CPU. Draw and DrawRange take the context lock and call
 * Bind, which builds the vertex array object on first use and later uploads just the buffers that
 * changed. SelectTest passes on to SelectTriangles, which moves the ray into the buffer's own
 * space, tests it against the box and then facet by facet, and adds the hits to a list.
 */
#include "SimpleMesh.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "ADevMatrix.h"
#include "ADrawContext.h"
#include "ARasterizerState.h"
#include "ContextLock.h"
#include "IIntersectionList.h"
#include "NodeState.h"
#include "SelectionContext.h"
#include "GLFunctions.h"
#include "GLRuntime.h"

namespace Grafo::Devices {

using detail::GL;

SimpleMesh::SimpleMesh(int primitiveType, const Objects::AutoPtr<AVertexBuffer>& vertices,
                       const Objects::AutoPtr<AIndexBuffer>& indices, const Objects::SBox3& box)
    : m_primitive(primitiveType)
    , m_vertices(vertices)
    , m_indices(indices)
    , m_box(box)
{
}

SimpleMesh::~SimpleMesh()
{
    detail::GLRuntime::DeleteLater(detail::GLObjectKind::VertexArray, m_vao);
}

// A vertex array records its element buffer, so the old array would go on drawing with the old
// indices. Zeroing m_vao makes the next Bind build a new one.
void SimpleMesh::SetIndexBuffer(const Objects::AutoPtr<AIndexBuffer>& indices)
{
    m_indices = indices;
    detail::GLRuntime::DeleteLater(detail::GLObjectKind::VertexArray, m_vao);
    m_vao = 0;
}

uint32_t SimpleMesh::ElementCount() const
{
    if (m_indices)
        return m_indices->IndexCount();
    return m_vertices ? m_vertices->VertexCount() : 0;
}

// Leftover elements are dropped: 8 indices make 2 triangles as a list and 6 as a strip or fan. The
// n > 1 and n > 2 tests keep the unsigned subtraction from wrapping on short input.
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

// Upload comes first because the pointer calls below record whichever buffer is bound to
// GL_ARRAY_BUFFER at that moment. byteOffset shifts the fields alike: one at offset 12 with
// byteOffset 64 is read from byte 76.
void SimpleMesh::SetAttributes(AVertexBuffer& buffer, uintptr_t byteOffset)
{
    const auto& gl = GL();
    buffer.Upload();
    const GLsizei stride = GLsizei(buffer.Stride());
    for (const VertexField& f : buffer.Format()->Fields()) {
        const int location = f.Location();
        if (f.stream != buffer.Stream() || location < 0)
            continue;
        const void* offset = reinterpret_cast<const void*>(uintptr_t(f.offset) + byteOffset);
        gl.EnableVertexAttribArray(location);
        switch (f.type) {
        case DECLTYPE_D3DCOLOR:
            if (f.usage == USAGE_COLOR)
                // 0xAARRGGBB in memory is B, G, R, A: BGRA gives (r, g, b, a).
                gl.VertexAttribPointer(location, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, offset);
            else
                gl.VertexAttribIPointer(location, 1, GL_UNSIGNED_INT, stride, offset);
            break;
        case DECLTYPE_UBYTE4: gl.VertexAttribIPointer(location, 4, GL_UNSIGNED_BYTE, stride, offset); break;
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
    // Needs the vertex array bound above: binding an element buffer changes the array that is
    // current.
    if (m_indices && m_indices->NeedsUpload())
        m_indices->Upload();
    return true;
}

void SimpleMesh::Draw(ADrawContext* context, int)
{
    ContextLock lock;
    ARasterizerState::SetMirroredView(context && context->MirroredView());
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

// first and count are in elements, not primitives. With 36 elements, first 30 and count 12 are cut
// to 6. After the check total - first cannot wrap, and first + count, which could, is not formed.
void SimpleMesh::DrawRange(ADrawContext* context, uint32_t first, uint32_t count)
{
    const uint32_t total = ElementCount();
    if (first >= total)
        return;
    count = std::min(count, total - first);
    ContextLock lock;
    ARasterizerState::SetMirroredView(context && context->MirroredView());
    if (count == 0 || !Bind())
        return;
    const auto& gl = GL();
    if (m_indices)
        gl.DrawElements(GLPrimitive(m_primitive), GLsizei(count),
                        m_indices->HasShortIndex() ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                        reinterpret_cast<const void*>(uintptr_t(first) * m_indices->IndexBytes()));
    else
        gl.DrawArrays(GLPrimitive(m_primitive), GLint(first), GLsizei(count));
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

// The copy shares the vertex and index buffers, so a change to their content shows in both; it
// builds its own vertex array when first bound.
Objects::AObject* SimpleMesh::Clone() const
{
    return new SimpleMesh(m_primitive, m_vertices, m_indices, m_box);
}

} // namespace Grafo::Devices

namespace Grafo::Devices {

namespace {

// Slab test of a ray against a box (t >= 0 only).
bool RayHitsBox(const vec3<float>& o, const vec3<float>& d, const Objects::SBox3& box)
{
    // t0 to t1 is the stretch of the ray inside the slabs tested so far. Starting t0 at 0 rejects
    // boxes behind the origin.
    float t0 = 0.0f, t1 = std::numeric_limits<float>::max();
    for (int a = 0; a < 3; ++a) {
        const float lo = box.min[a], hi = box.max[a];
        // A ray parallel to the slab would divide by zero; here it is enough that the origin lies
        // between the planes.
        if (d[a] == 0.0f) {
            if (o[a] < lo || o[a] > hi)
                return false;
            continue;
        }
        float n = (lo - o[a]) / d[a], f = (hi - o[a]) / d[a];
        if (n > f)
            std::swap(n, f);
        t0 = std::max(t0, n);
        t1 = std::min(t1, f);
        if (t0 > t1)
            return false;
    }
    return true;
}

float Determinant3(const mat4<float>& m)
{
    return m(0, 0) * (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) - m(0, 1) * (m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0)) +
           m(0, 2) * (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0));
}

// Locks a buffer for reading for the life of the object.
template <class Buffer>
class ReadLock {
public:
    explicit ReadLock(Buffer* b)
        : m_buffer(b)
        , m_data(b ? static_cast<const uint8_t*>(b->Lock(0, 0, LOCK_READONLY)) : nullptr)
    {
    }
    ~ReadLock()
    {
        if (m_data)
            m_buffer->Unlock();
    }
    ReadLock(const ReadLock&) = delete;
    ReadLock& operator=(const ReadLock&) = delete;
    const uint8_t* Data() const { return m_data; }

private:
    Buffer* m_buffer;
    const uint8_t* m_data;
};

} // namespace

bool SimpleMesh::SelectTest(ADrawContext&, const SelectionContext& selection, NodeState& state,
                            Objects::ADevMatrix* world, IRenderItem*, IIntersectionList* list)
{
    return SelectTriangles(selection, state, world ? *world : Objects::ADevMatrix::Identity(), nullptr, -1, list);
}

// toWorld must lead from the buffer's coordinates all the way to world space, because the ray is
// brought back by its inverse. instance, if given, is applied just to the reported hit.point. The
// result tells whether a facet was hit.
bool SimpleMesh::SelectTriangles(const SelectionContext& selection, const NodeState& state, const mat4<float>& toWorld,
                                 const mat4<float>* instance, int instanceIndex, IIntersectionList* list)
{
    if (!list || !m_vertices)
        return false;
    if (m_primitive != PRIMITIVE_TRIANGLELIST && m_primitive != PRIMITIVE_TRIANGLESTRIP &&
        m_primitive != PRIMITIVE_TRIANGLEFAN)
        return false;
    mat4<float> toLocal;
    if (!Objects::ADevMatrix::Invert(toWorld, toLocal))
        return false; // a flattened node cannot be hit
    const vec3<float> o = Objects::ADevMatrix::TransformCoord(state.origin, toLocal);
    // Left unnormalised so that t means the same on both rays. Under a scale of 2 a unit world
    // direction becomes 0.5 long here, and a facet 3 local units away gives t = 6, its world
    // distance.
    const vec3<float> d = Objects::ADevMatrix::TransformNormal(state.direction, toLocal);
    if (!m_box.IsEmpty() && !RayHitsBox(o, d, m_box))
        return false;
    const VertexField* position = m_vertices->Format() ? m_vertices->Format()->Find(USAGE_POSITION) : nullptr;
    if (!position || position->stream != m_vertices->Stream())
        return false;
    // A front face has a positive determinant in an unmirrored left-handed
    // view: clockwise on screen is e1 x e2 facing the eye.
    const bool frontPositive = state.mirrored == (Determinant3(toWorld) < 0);
    const bool cull = selection.IsCullBackFace();
    const bool nearestOnly = selection.SelectionHint() == 1;

    ReadLock<AVertexBuffer> vertices(m_vertices.get());
    ReadLock<AIndexBuffer> indices(m_indices.get());
    if (!vertices.Data() || (m_indices && !indices.Data()))
        return false;
    const uint32_t stride = m_vertices->Stride();
    const uint32_t vertexCount = m_vertices->VertexCount();
    const uint8_t* base = vertices.Data() + position->offset;
    const bool shortIndices = m_indices && m_indices->HasShortIndex();
    auto indexAt = [&](uint32_t i) -> uint32_t {
        if (!m_indices)
            return i;
        if (shortIndices)
            return reinterpret_cast<const uint16_t*>(indices.Data())[i];
        return reinterpret_cast<const uint32_t*>(indices.Data())[i];
    };
    // Reads three floats whatever type the field declares; memcpy makes no demand on alignment.
    auto vertexAt = [&](uint32_t v) {
        vec3<float> p;
        std::memcpy(&p.x, base + size_t(v) * stride, sizeof(float) * 3);
        return p;
    };

    const uint32_t count = PrimitiveCount();
    bool found = false;
    FacetIntersection best;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t e0, e1, e2;
        // Element numbers for i = 3: a list takes 9, 10, 11, a strip 3, 5, 4 and a fan 0, 4, 5.
        switch (m_primitive) {
        case PRIMITIVE_TRIANGLELIST:
            e0 = 3 * i;
            e1 = e0 + 1;
            e2 = e0 + 2;
            break;
        case PRIMITIVE_TRIANGLESTRIP:
            // Odd triangles of a strip are wound the other way round.
            e0 = i;
            e1 = (i & 1) ? i + 2 : i + 1;
            e2 = (i & 1) ? i + 1 : i + 2;
            break;
        default:
            e0 = 0;
            e1 = i + 1;
            e2 = i + 2;
            break;
        }
        const uint32_t v0 = indexAt(e0), v1 = indexAt(e1), v2 = indexAt(e2);
        if (v0 >= vertexCount || v1 >= vertexCount || v2 >= vertexCount)
            continue; // a bad index is skipped, never read past the buffer
        const vec3<float> p0 = vertexAt(v0), p1 = vertexAt(v1), p2 = vertexAt(v2);
        const vec3<float> edge1 = p1 - p0, edge2 = p2 - p0;
        // From here down to t this is the Möller-Trumbore test: u and v are the weights of p1 and
        // p2, t the ray parameter.
        const vec3<float> h = Cross(d, edge2);
        const float det = Dot(edge1, h);
        // Near zero the ray runs parallel to the facet, or the facet has no area, as with repeated
        // vertices in a strip; dividing by det would then give meaningless values.
        if (det > -1e-10f && det < 1e-10f)
            continue;
        // frontPositive flips once for a mirrored view and once for a mirroring toWorld, so two
        // mirrorings cancel. With culling off both signs go on, and inv carries the sign into u, v
        // and t.
        if (cull && ((det > 0) != frontPositive))
            continue;
        const float inv = 1.0f / det;
        const vec3<float> s = o - p0;
        const float u = Dot(s, h) * inv;
        // The bounds are inclusive, so a ray through an edge shared by two facets can hit both.
        if (u < 0.0f || u > 1.0f)
            continue;
        const vec3<float> q = Cross(s, edge1);
        const float v = Dot(d, q) * inv;
        if (v < 0.0f || u + v > 1.0f)
            continue;
        const float t = Dot(edge2, q) * inv;
        // The negated test also drops NaN; the second one drops infinity.
        if (!(t >= 0.0f) || t > std::numeric_limits<float>::max())
            continue;
        // At equal distances the earlier facet stays.
        if (nearestOnly && found && !(t < best.distance))
            continue;
        FacetIntersection hit;
        hit.node = state.node;
        const vec3<float> local = o + d * t;
        hit.point = instance ? Objects::ADevMatrix::TransformCoord(local, *instance) : local;
        hit.worldPoint = state.origin + state.direction * t;
        hit.distance = t;
        // The primitive number, not a position in the index buffer: in a list, facet 2 covers
        // elements 6 to 8.
        hit.facetIndex = int(i);
        hit.instanceIndex = instanceIndex;
        hit.geometry = this;
        found = true;
        if (nearestOnly)
            best = std::move(hit);
        else
            list->Add(std::move(hit));
    }
    // Nearest-only mode adds its hit after the loop, so the list gets at most one entry per call.
    if (nearestOnly && found)
        list->Add(std::move(best));
    return found;
}

} // namespace Grafo::Devices
