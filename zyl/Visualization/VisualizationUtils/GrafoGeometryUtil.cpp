/*
 * Works on triangle lists through the graphics layer's locks and buffer builders and keeps no
 * state between calls. The two edits read the mesh's current buffers: one collects a longer index
 * list and installs it as a new buffer, the other swaps data inside the locked buffer. The box is
 * made in stages: BoxCorners fixes the triangle order as corner numbers, Corner turns a number
 * into a position, and CreateBox derives face, normal and texture coordinates from a corner's
 * place in that list. A change to the order in BoxCorners must therefore be matched in CreateBox.
 */
#include "GrafoGeometryUtil.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "AIndexBuffer.h"
#include "AVertexBuffer.h"
#include "AVirtualDevice.h"
#include "GeometryNode.h"
#include "IndexBufferBuilder.h"
#include "ObjectInfoManager.h"
#include "Renderer/ZYLSolidEffect.h"
#include "Renderer/ZYLSolidEffectInstance.h"
#include "SharedMatrix.h"
#include "SimpleMesh.h"
#include "TextureInstance.h"
#include "VertexBufferBuilder.h"
#include "VertexFormat.h"

namespace zyl {

namespace GD = Grafo::Devices;
using Grafo::vec2;
using Grafo::vec3;
using Grafo::Objects::AutoPtr;

namespace {

// The graphics layer's buffer-building codes (usage, access, state) that
// every builder here passes.
constexpr int kBufferUsage = 0, kBufferAccess = 3, kBufferState = 2;
// Index buffers below this many entries use 16-bit indices.
constexpr uint32_t kShortIndexLimit = 0x3FFF;

// Reads index i of a locked buffer of 16- or 32-bit entries.
uint32_t IndexAt(const void* data, bool shortIndices, uint32_t i)
{
    return shortIndices ? static_cast<const uint16_t*>(data)[i] : static_cast<const uint32_t*>(data)[i];
}

// Exchanges entries i and j in place, so the buffer must be locked for writing and shortIndices
// must match its real entry width.
void SwapIndices(void* data, bool shortIndices, uint32_t i, uint32_t j)
{
    if (shortIndices)
        std::swap(static_cast<uint16_t*>(data)[i], static_cast<uint16_t*>(data)[j]);
    else
        std::swap(static_cast<uint32_t*>(data)[i], static_cast<uint32_t*>(data)[j]);
}

// The box's triangles as corner numbers (bit 0 of a corner: x at the
// maximum, bit 1: y, bit 2: z), two faces per axis, x first: the minimum
// side, then the maximum side, each face two triangles.
std::vector<uint32_t> BoxCorners()
{
    std::vector<uint32_t> corners;
    corners.reserve(36);
    for (int axis = 0; axis < 3; ++axis) {
        // h is the bit of the face's own axis; a and b are the two following axes in cyclic order.
        // For axis 0 they are 1, 2 and 4, which gives {0, 2, 4, 4, 2, 6} for the minimum side and
        // {7, 3, 5, 5, 3, 1} for the maximum side. The cyclic order makes a cross b point along
        // the positive axis, so the minimum side winds into the box; the maximum side lists its
        // corners the other way round to face inward too.
        const uint32_t h = 1u << axis, a = 1u << ((axis + 1) % 3), b = 1u << ((axis + 2) % 3);
        corners.insert(corners.end(), {0, a, b, b, a, a | b});
        corners.insert(corners.end(), {h | a | b, h | a, h | b, h | b, h | a, h});
    }
    return corners;
}

// Picks the maximum or minimum per axis from the bits of k: corner 5 (binary 101) is maximum x,
// minimum y, maximum z.
vec3<float> Corner(const Grafo::Objects::SBox3& box, uint32_t k)
{
    return vec3<float>((k & 1) ? box.Max().x : box.Min().x, (k & 2) ? box.Max().y : box.Min().y,
                       (k & 4) ? box.Max().z : box.Min().z);
}

} // namespace

// Both windings use the same vertices, so a back face has the same normals as its front face. A
// second call on the same mesh doubles the list again and draws each face twice.
void GrafoGeometryUtil::AddBackFaces(GD::SimpleMesh& mesh)
{
    const AutoPtr<GD::AIndexBuffer> indices = mesh.IndexBuffer();
    const AutoPtr<GD::AVertexBuffer> vertices = mesh.VertexBuffer();
    if (!vertices)
        return;
    // Without an index buffer the vertices are taken in order, as if the indices were 0, 1, 2 and
    // so on.
    const uint32_t n = indices ? indices->IndexCount() : vertices->VertexCount();
    std::vector<uint32_t> out;
    out.reserve(size_t(n) * 2);
    if (indices) {
        const void* data = indices->Lock(0, 0, GD::LOCK_READONLY);
        if (!data)
            return;
        const bool shortIndices = indices->HasShortIndex();
        // The bound is written as k + 2 < n so that n = 0 does not wrap around in unsigned
        // arithmetic. It also drops an incomplete last triangle: with n = 7 the loop runs for k =
        // 0 and 3, and entry 6 is ignored.
        for (uint32_t k = 0; k + 2 < n; k += 3) {
            const uint32_t i0 = IndexAt(data, shortIndices, k), i1 = IndexAt(data, shortIndices, k + 1),
                           i2 = IndexAt(data, shortIndices, k + 2);
            out.insert(out.end(), {i0, i1, i2, i0, i2, i1});
        }
        indices->Unlock();
    } else {
        for (uint32_t k = 0; k + 2 < n; k += 3)
            out.insert(out.end(), {k, k + 1, k + 2, k, k + 2, k + 1});
    }
    // Fewer than three entries give no triangle, and the mesh then keeps the buffers it had.
    if (out.empty())
        return;
    // The list holds two triangles for each one read, so 36 entries become 72, and 72 is below
    // kShortIndexLimit, which selects 16-bit entries.
    GD::IndexBufferBuilder builder(uint32_t(out.size()));
    builder.SetIndices(0, 0, uint32_t(out.size()), out.data());
    mesh.SetIndexBuffer(
        builder.ToIndexBuffer(nullptr, 2 * n < kShortIndexLimit, kBufferUsage, kBufferAccess, kBufferState));
}

// Turns (i0, i1, i2) into (i1, i0, i2), so a second call restores the first state. Stored normals
// keep their direction; only the winding changes.
void GrafoGeometryUtil::InvertOrientation(GD::SimpleMesh& mesh)
{
    const AutoPtr<GD::AVertexBuffer> vertices = mesh.VertexBuffer();
    if (!vertices)
        return;
    const uint32_t primitives = mesh.PrimitiveCount();
    if (const AutoPtr<GD::AIndexBuffer> indices = mesh.IndexBuffer()) {
        void* data = indices->Lock();
        if (!data)
            return;
        // The smaller of the two counts keeps the swaps inside the buffer when the mesh's
        // primitive count and the buffer's length disagree.
        const uint32_t count = std::min(primitives, indices->IndexCount() / 3);
        for (uint32_t t = 0; t < count; ++t)
            SwapIndices(data, indices->HasShortIndex(), 3 * t, 3 * t + 1);
        indices->Unlock();
        return;
    }
    // Without indices the corners are the vertex records themselves. Whole records are exchanged,
    // so that normals, texture coordinates and other fields move together with their positions.
    auto* data = static_cast<unsigned char*>(vertices->Lock());
    if (!data)
        return;
    const uint32_t stride = vertices->Stride();
    const uint32_t count = std::min(primitives, vertices->VertexCount() / 3);
    std::vector<unsigned char> scratch(stride);
    for (uint32_t t = 0; t < count; ++t) {
        // With a stride of 24 bytes, triangle 2 starts at byte 3 * 2 * 24 = 144 and its second
        // corner at 168. The size_t cast makes the product with the stride a size_t one.
        unsigned char* first = data + size_t(3 * t) * stride;
        unsigned char* second = first + stride;
        std::memcpy(scratch.data(), first, stride);
        std::memcpy(first, second, stride);
        std::memcpy(second, scratch.data(), stride);
    }
    vertices->Unlock();
}

AutoPtr<GD::SimpleMesh> GrafoGeometryUtil::CreateScreenQuadGeometry(const AutoPtr<GD::AVirtualDevice>& device,
                                                                    const vec2<float>& a, const vec2<float>& b,
                                                                    const vec2<float>& c, const vec2<float>& d)
{
    // The two triangles share the diagonal from (a.x, b.y) to (b.x, a.y) and wind the same way.
    // The uv list below follows the same vertex order, so the two arrays must be changed together.
    // With a = (-1, -1), b = (1, 1), c = (0, 0) and d = (1, 1), the vertex (-1, -1) gets (0, 1)
    // and (-1, 1) gets (0, 0).
    const float positions[] = {a.x, a.y, 0, a.x, b.y, 0, b.x, a.y, 0, a.x, b.y, 0, b.x, b.y, 0, b.x, a.y, 0};
    const float uv[] = {c.x, d.y, c.x, c.y, d.x, d.y, c.x, c.y, d.x, c.y, d.x, d.y};
    GD::VertexBufferBuilder builder(6, GD::VF_POSITION | GD::VF_TEXCOORD0);
    builder.SetPositions(0, 6, positions);
    builder.SetTexCoord2D(0, 0, 6, uv);
    return AutoPtr<GD::SimpleMesh>(new GD::SimpleMesh(
        GD::PRIMITIVE_TRIANGLELIST, builder.ToVertexBuffer(device.get(), kBufferUsage, kBufferAccess, kBufferState),
        nullptr, Grafo::Objects::SBox3()));
}

AutoPtr<Grafo::Graphics::GeometryNode> GrafoGeometryUtil::CreateBox(const Grafo::Objects::SBox3& box,
                                                                    const AutoPtr<GD::AVirtualDevice>& device,
                                                                    uint32_t format, GD::IBaseRaster* raster,
                                                                    bool addVertexID)
{
    // A texture needs coordinates, so the field is added before the vertex format is made from
    // these flags.
    if (raster)
        format |= GD::VF_TEXCOORD0;
    AutoPtr<GD::VertexFormat> vertexFormat(new GD::VertexFormat(format));
    // The extra field changes the layout, so it has to be in the format before a vertex buffer is
    // built from it.
    if (addVertexID)
        ObjectInfoManager::AddVertexIDField(*vertexFormat);

    const std::vector<uint32_t> corners = BoxCorners();
    const bool withNormals = (format & GD::VF_NORMAL) != 0;
    AutoPtr<GD::AVertexBuffer> vertexBuffer;
    AutoPtr<GD::AIndexBuffer> indexBuffer;
    // Eight shared corners are enough only while a vertex carries nothing that depends on the
    // face. A corner belongs to three faces, and each of these needs its own normal and texture
    // coordinates.
    if (!withNormals && !raster) {
        std::vector<float> positions;
        for (uint32_t k = 0; k < 8; ++k) {
            const vec3<float> p = Corner(box, k);
            positions.insert(positions.end(), {p.x, p.y, p.z});
        }
        GD::VertexBufferBuilder builder(8, vertexFormat);
        builder.SetPositions(0, 8, positions.data());
        vertexBuffer = builder.ToVertexBuffer(device.get(), kBufferUsage, kBufferAccess, kBufferState);
        GD::IndexBufferBuilder indices(uint32_t(corners.size()));
        indices.SetIndices(0, 0, uint32_t(corners.size()), corners.data());
        indexBuffer = indices.ToIndexBuffer(device.get(), false, kBufferUsage, kBufferAccess, kBufferState);
    } else {
        const uint32_t count = uint32_t(corners.size());
        std::vector<float> positions, normals, uv;
        for (uint32_t i = 0; i < count; ++i) {
            // Recovers the face from the position in the BoxCorners list, six entries to a face
            // and two faces to an axis. Entry 17 is in face 2, which is axis 1 on the minimum
            // side.
            const uint32_t face = i / 6, axis = face / 2;
            const bool maxSide = (face % 2) == 1;
            const uint32_t k = corners[i];
            const vec3<float> p = Corner(box, k);
            positions.insert(positions.end(), {p.x, p.y, p.z});
            // The normals point into the box, as the windings do.
            float n[3] = {0, 0, 0};
            n[axis] = maxSide ? -1.f : 1.f;
            normals.insert(normals.end(), {n[0], n[1], n[2]});
            // These are the same two in-plane axes as in BoxCorners; u follows a, and v runs
            // against b. Entry 0 (corner 0, minimum x) gets (0, 1). Entry 6 (corner 7, maximum x)
            // has both bits set and gets (0, 0), because its u is mirrored.
            const uint32_t a = 1u << ((axis + 1) % 3), b = 1u << ((axis + 2) % 3);
            // The maximum side mirrors u, so that a picture reads the same
            // way round from outside on opposite faces.
            const float u = (k & a) ? 1.f : 0.f;
            uv.insert(uv.end(), {maxSide ? 1.f - u : u, (k & b) ? 0.f : 1.f});
        }
        GD::VertexBufferBuilder builder(count, vertexFormat);
        builder.SetPositions(0, count, positions.data());
        if (withNormals)
            builder.SetNormals(0, count, normals.data());
        if (raster)
            builder.SetTexCoord2D(0, 0, count, uv.data());
        vertexBuffer = builder.ToVertexBuffer(device.get(), kBufferUsage, kBufferAccess, kBufferState);
    }
    // The mesh keeps the box, so that the node is culled and counted into
    // its group's box like every other node.
    AutoPtr<GD::SimpleMesh> mesh(new GD::SimpleMesh(GD::PRIMITIVE_TRIANGLELIST, vertexBuffer, indexBuffer, box));

    // Stays null without a device, or when the effect makes an instance of another type. The node
    // is then built without an effect instance, and the raster is not applied.
    AutoPtr<ZYLSolidEffectInstance> instance;
    if (device) {
        AutoPtr<ZYLSolidEffect> effect(new ZYLSolidEffect(*device, false));
        AutoPtr<GD::EffectInstance> made(effect->NewInstance());
        instance = dynamic_cast<ZYLSolidEffectInstance*>(made.get());
    }
    if (instance && raster) {
        AutoPtr<GD::TextureInstance> texture(new GD::TextureInstance(raster));
        instance->Texture(texture.get());
        instance->Opacity(0.4f);
        instance->TextureAlphaFlag(true);
    }
    AutoPtr<Grafo::Graphics::GeometryNode> node(new Grafo::Graphics::GeometryNode(mesh.get(), instance.get()));
    // Each node gets a matrix object of its own, so that placing one box does not move another.
    node->WorldMatrix(AutoPtr<Grafo::Objects::SharedMatrix>(new Grafo::Objects::SharedMatrix).get());
    return node;
}

} // namespace zyl
