#include "GrafoGeometry.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "AVirtualDevice.h"
#include "DeviceCaches.h"
#include "IndexBufferBuilder.h"
#include "MathUtils.h"
#include "SBox3.h"
#include "SimpleMesh.h"
#include "VertexBufferBuilder.h"
#include "VertexFormat.h"

namespace zyl {

namespace GD = Grafo::Devices;
using Grafo::Objects::AutoPtr;
using Grafo::Objects::SBox3;

namespace {

// Positions and normals as xyz triples, and the triangle list over them.
struct MeshData {
    std::vector<float> positions;
    std::vector<float> normals;
    std::vector<uint32_t> indices;

    void addVertex(float x, float y, float z, float nx, float ny, float nz)
    {
        positions.insert(positions.end(), {x, y, z});
        normals.insert(normals.end(), {nx, ny, nz});
    }
    void addTriangle(uint32_t a, uint32_t b, uint32_t c) { indices.insert(indices.end(), {a, b, c}); }
    uint32_t vertexCount() const { return uint32_t(positions.size() / 3); }
};

// A triangle list of position and normal vertices with the box of its
// positions.
GD::SimpleMesh* ToMesh(GD::AVirtualDevice& device, const MeshData& data)
{
    const uint32_t count = data.vertexCount();
    GD::VertexBufferBuilder vertices(count, device.Caches().Formats().Acquire(GD::VF_POSITION | GD::VF_NORMAL));
    vertices.SetPositions(0, count, data.positions.data());
    vertices.SetNormals(0, count, data.normals.data());
    GD::IndexBufferBuilder indices(uint32_t(data.indices.size()));
    indices.SetIndices(0, 0, uint32_t(data.indices.size()), data.indices.data());
    SBox3 box;
    for (uint32_t i = 0; i < count; ++i)
        box.IncludePoint({data.positions[3 * i], data.positions[3 * i + 1], data.positions[3 * i + 2]});
    return new GD::SimpleMesh(GD::PRIMITIVE_TRIANGLELIST, vertices.ToVertexBuffer(&device),
                              indices.ToIndexBuffer(&device, true), box);
}

} // namespace

GD::SimpleMesh* GrafoGeometry::CreateCubeMesh(GD::AVirtualDevice& device)
{
    // Corners of each face, wound so that (b, b+1, b+2), (b, b+2, b+3) are
    // the face's two triangles, and the face's normal.
    static const float faces[6][4][3] = {
        {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 0, 1}, {0, 1, 1}, {1, 1, 1}, {1, 0, 1}},
        {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}}, {{1, 0, 0}, {1, 0, 1}, {1, 1, 1}, {1, 1, 0}},
        {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}}, {{0, 1, 0}, {1, 1, 0}, {1, 1, 1}, {0, 1, 1}}};
    static const float normals[6][3] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}};
    MeshData data;
    for (int f = 0; f < 6; ++f) {
        for (const auto& p : faces[f])
            data.addVertex(p[0], p[1], p[2], normals[f][0], normals[f][1], normals[f][2]);
        const uint32_t b = uint32_t(4 * f);
        data.addTriangle(b, b + 1, b + 2);
        data.addTriangle(b, b + 2, b + 3);
    }
    return ToMesh(device, data);
}

GD::SimpleMesh* GrafoGeometry::CreateConeMesh(GD::AVirtualDevice& device, int n)
{
    if (n < 3)
        return nullptr;
    // The step is added up in single precision, so the last position lands
    // on (not exactly at) the first and closes the ring.
    const float step = float(double(1.0f / float(n - 1)) * 2.0 * MathUtils::Pi);
    std::vector<float> angles(static_cast<size_t>(n));
    float angle = 0.f;
    for (float& a : angles) {
        a = angle;
        angle += step;
    }
    MeshData data;
    for (float a : angles) {
        const float c = std::cos(a), s = std::sin(a);
        data.addVertex(c, s, 0.f, c, s, 1.f);   // base vertex 2i
        data.addVertex(0.f, 0.f, 1.f, c, s, 1.f); // its apex copy 2i + 1
    }
    for (int i = 0; i + 1 < n; ++i) {
        const uint32_t b = uint32_t(2 * i + 2);
        data.addTriangle(b - 2, b, b - 1);
        data.addTriangle(b - 1, b, b + 1);
    }
    const uint32_t cap = data.vertexCount();
    for (float a : angles)
        data.addVertex(std::cos(a), std::sin(a), 0.f, 0.f, 0.f, -1.f);
    for (uint32_t k = 1; k + 1 < uint32_t(n); ++k)
        data.addTriangle(cap, cap + k, cap + k + 1);
    return ToMesh(device, data);
}

} // namespace zyl
