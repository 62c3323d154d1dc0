/*
 * Flattens scene meshes into plain vertex data and wraps it in buffers and geometry nodes. Build
 * walks the visible nodes and calls MakeMesh for the meshes they name; MakeMesh takes its floats
 * from TriangleVertices, which hands single triangles to AddTriangle. The vertex layout is set by
 * VertexCode and FloatsPerVertex, so those two and the insert order in AddTriangle must change
 * together. Nothing is kept between calls: the caller's node list and triangle counter are added
 * to, not reset.
 */
#include "YbxGrafoBuilder.h"

#include <cmath>

#include "AIndexBuffer.h"
#include "AVertexBuffer.h"
#include "AVirtualDevice.h"
#include "DeviceCaches.h"
#include "EffectInstance.h"
#include "GeometryNode.h"
#include "SharedMatrix.h"
#include "SimpleMesh.h"
#include "VertexFormat.h"

namespace ybx {

namespace {

using Grafo::Objects::AutoPtr;

// Position, normal and texture set 0: eight floats a vertex.
constexpr uint32_t VertexCode = Grafo::Devices::VF_POSITION | Grafo::Devices::VF_NORMAL | Grafo::Devices::VF_TEXCOORD0;
constexpr size_t FloatsPerVertex = 8;

// Takes the cross product of two edges, so the normal points to the side from which a, b, c run
// counterclockwise: (0,0,0), (1,0,0), (0,1,0) give (0,0,1).
void FaceNormal(const float* a, const float* b, const float* c, float* n)
{
    const float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const float v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    n[0] = u[1] * v[2] - u[2] * v[1];
    n[1] = u[2] * v[0] - u[0] * v[2];
    n[2] = u[0] * v[1] - u[1] * v[0];
    const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // A triangle without area has length 0, and NaN or huge coordinates give a length that is not
    // finite; neither can be divided down to a unit normal, so such faces get the z axis.
    if (length > 0 && std::isfinite(length)) {
        n[0] /= length;
        n[1] /= length;
        n[2] /= length;
    } else {
        n[0] = 0;
        n[1] = 0;
        n[2] = 1;
    }
}

void AddTriangle(const Mesh& mesh, const uint32_t* corner, std::vector<float>& out)
{
    // Normals and texture coordinates count only when there is one per vertex, which keeps the
    // reads by index below in range: 4 vertices have 12 position floats and need 8 texture floats,
    // as 8 * 3 == 12 * 2.
    const bool normals = mesh.normals.size() == mesh.positions.size();
    const bool uvs = mesh.texcoords.size() * 3 == mesh.positions.size() * 2;
    float face[3] = {0, 0, 1};
    if (!normals)
        FaceNormal(&mesh.positions[3 * size_t(corner[0])], &mesh.positions[3 * size_t(corner[1])],
                   &mesh.positions[3 * size_t(corner[2])], face);
    for (int k = 0; k < 3; ++k) {
        const size_t v = corner[k];
        out.insert(out.end(), {mesh.positions[3 * v], mesh.positions[3 * v + 1], mesh.positions[3 * v + 2]});
        if (normals)
            out.insert(out.end(), {mesh.normals[3 * v], mesh.normals[3 * v + 1], mesh.normals[3 * v + 2]});
        else
            out.insert(out.end(), {face[0], face[1], face[2]});
        if (uvs)
            out.insert(out.end(), {mesh.texcoords[2 * v], mesh.texcoords[2 * v + 1]});
        else
            out.insert(out.end(), {0.0f, 0.0f});
    }
}

Grafo::mat4<float> ToFloatMatrix(const Matrix& m)
{
    Grafo::mat4<float> out;
    for (int i = 0; i < 16; ++i)
        out.Data()[i] = float(m[size_t(i)]);
    return out;
}

} // namespace

Grafo::mat4<float> GrafoSceneBuilder::FloatMatrix(const Matrix& m)
{
    return ToFloatMatrix(m);
}

std::vector<float> GrafoSceneBuilder::TriangleVertices(const Mesh& mesh)
{
    std::vector<float> vertices;
    const size_t vertexCount = mesh.VertexCount();
    size_t at = 0;
    for (uint32_t size : mesh.faceSizes) {
        if (at + size > mesh.corners.size())
            break;
        const uint32_t* c = &mesh.corners[at];
        // Stepping on before the checks below means that a skipped face still uses up its corners
        // and the next face starts at the right one.
        at += size;
        bool valid = true;
        for (uint32_t k = 0; k < size; ++k)
            valid = valid && c[k] < vertexCount;
        if (!valid)
            continue;
        if (size == 3) {
            AddTriangle(mesh, c, vertices);
        } else if (size == 4) {
            // Both halves keep the quad's winding and share the diagonal from c[0] to c[2]; one
            // quad thus adds 6 vertices, or 48 floats.
            const uint32_t first[3] = {c[0], c[1], c[2]};
            const uint32_t second[3] = {c[2], c[3], c[0]};
            AddTriangle(mesh, first, vertices);
            AddTriangle(mesh, second, vertices);
        }
    }
    return vertices;
}

AutoPtr<Grafo::Devices::SimpleMesh>
GrafoSceneBuilder::MakeMesh(const Mesh& mesh, Grafo::Devices::AVirtualDevice* device, uint64_t& triangles)
{
    using namespace Grafo::Devices;
    std::vector<float> vertices = TriangleVertices(mesh);
    const uint32_t n = uint32_t(vertices.size() / FloatsPerVertex);
    if (n == 0)
        return nullptr;
    triangles += n / 3;

    AutoPtr<VertexFormat> format =
        device ? device->Caches().Formats().Acquire(VertexCode) : AutoPtr<VertexFormat>(new VertexFormat(VertexCode));
    AutoPtr<AVertexBuffer> vb = AVertexBuffer::Create(format, n, vertices.data());
    // Indices run to n - 1, so 65535 vertices still fit 16 bits with 65534 as the highest; 65536
    // vertices take 32-bit indices.
    const bool shortIndices = n <= 0xffff;
    AutoPtr<AIndexBuffer> ib = AIndexBuffer::Create(n, shortIndices);
    if (!vb || !ib)
        return nullptr;
    if (void* p = ib->Lock()) {
        for (uint32_t i = 0; i < n; ++i) {
            if (shortIndices)
                static_cast<uint16_t*>(p)[i] = uint16_t(i);
            else
                static_cast<uint32_t*>(p)[i] = i;
        }
        ib->Unlock();
    }
    Grafo::Objects::SBox3 box;
    for (uint32_t i = 0; i < n; ++i) {
        const float* v = &vertices[size_t(i) * FloatsPerVertex];
        box.IncludePoint({v[0], v[1], v[2]});
    }
    return AutoPtr<SimpleMesh>(new SimpleMesh(PRIMITIVE_TRIANGLELIST, vb, ib, box));
}

void GrafoSceneBuilder::Build(const Scene& scene, const EffectList& effects, Grafo::Devices::EffectInstance* fallback,
                              Grafo::Devices::AVirtualDevice* device,
                              std::vector<AutoPtr<Grafo::Graphics::GeometryNode>>& nodes, uint64_t& triangles)
{
    using namespace Grafo::Devices;
    for (const Node& node : scene.nodes) {
        if (!node.visible)
            continue;
        for (int meshIndex : node.meshes) {
            if (meshIndex < 0 || size_t(meshIndex) >= scene.meshes.size())
                continue;
            const Mesh& mesh = scene.meshes[size_t(meshIndex)];
            // Geometry is built anew for each reference, so a mesh named by two nodes gets two
            // sets of buffers and counts twice in triangles.
            AutoPtr<SimpleMesh> geometry = MakeMesh(mesh, device, triangles);
            if (!geometry)
                continue;
            AutoPtr<EffectInstance> effect;
            if (mesh.material >= 0 && size_t(mesh.material) < effects.size())
                effect = effects[size_t(mesh.material)];
            // Meshes of one material share its effect instance, while each mesh that falls back
            // gets a clone of its own.
            if (!effect && fallback)
                effect = AutoPtr<EffectInstance>(static_cast<EffectInstance*>(fallback->Clone()));
            AutoPtr<Grafo::Graphics::GeometryNode> out(new Grafo::Graphics::GeometryNode(geometry.get(), effect.get()));
            AutoPtr<Grafo::Objects::SharedMatrix> world(new Grafo::Objects::SharedMatrix(ToFloatMatrix(node.world)));
            out->WorldMatrix(world.get());
            nodes.push_back(out);
        }
    }
}

} // namespace ybx
