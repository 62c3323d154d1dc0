/*
 * Builds and inspects triangle meshes held as parallel per-vertex arrays plus an optional index
 * array, three indices per triangle. An empty array means the attribute is absent, and a filled
 * one is expected to match the position count. Conversions between indexed and unindexed form, and
 * vertex subsets, go through one gather step that copies chosen vertices in list order across
 * positions, normals, colours and texture channels, but not ids or bounding box. No state is kept
 * between calls. Several conversions read by index without a range check, so doubtful meshes
 * should first go through the validity check with range checking on.
 */
#include "TriangleMeshTool.h"

#include <cmath>
#include <map>
#include <vector>

#include "GeometryBuffer.h"
#include "TriangleMesh.h"

namespace zyl {

TriangleMeshTool::MeshFormat::MeshFormat(const TriangleMesh& mesh)
{
    hasPositions(!mesh.positions.empty());
    hasIndices(!mesh.indices.empty());
    hasNormals(!mesh.normals.empty());
    hasColors(!mesh.colors.empty());
    hasIDs(!mesh.ids.empty());
    for (int i = 0; i < TriangleMesh::TexChannels; ++i)
        hasTexCoords(i, !mesh.texCoords[i].empty());
}

// An empty mesh prints as an opening parenthesis, two spaces and a closing one, since each present
// attribute adds its own trailing space.
std::wostream& operator<<(std::wostream& os, const TriangleMeshTool::MeshFormat& format)
{
    os << L"( ";
    if (format.hasPositions())
        os << L"Positions ";
    if (format.hasIndices())
        os << L"Indices ";
    for (int i = 0; i < TriangleMesh::TexChannels; ++i)
        if (format.hasTexCoords(i))
            os << L"TexCoords" << i << L" ";
    if (format.hasNormals())
        os << L"Normals ";
    if (format.hasColors())
        os << L"Colors ";
    if (format.hasIDs())
        os << L"IDs ";
    os << L" )";
    return os;
}

namespace {

template <typename T>
bool emptyOrCount(const DynamicBuffer<T>& buffer, uint64_t n)
{
    return buffer.empty() || buffer.size() == n;
}

// Per-vertex attributes other than positions and ids all empty or of the
// vertex count.
bool attributesParallel(const TriangleMesh& mesh, uint64_t n)
{
    if (!emptyOrCount(mesh.normals, n) || !emptyOrCount(mesh.colors, n))
        return false;
    for (const auto& channel : mesh.texCoords)
        if (!emptyOrCount(channel, n))
            return false;
    return true;
}

// Replaces target with source[list[0]] to source[list[count - 1]]; repeats in list are copied
// again. Target is cleared before source is read, so the two must be different buffers. An absent
// source attribute leaves target empty, which keeps it absent in the result.
template <typename T, typename List>
void gather(DynamicBuffer<T>& target, const DynamicBuffer<T>& source, const List& list, uint64_t count)
{
    target.clear();
    if (source.empty())
        return;
    target.reserve(count);
    for (uint64_t i = 0; i < count; ++i)
        target.push_back(source[list[i]]);
}

template <typename List>
void gatherVertices(TriangleMesh& target, const TriangleMesh& source, const List& list, uint64_t count)
{
    gather(target.positions, source.positions, list, count);
    gather(target.normals, source.normals, list, count);
    gather(target.colors, source.colors, list, count);
    for (int c = 0; c < TriangleMesh::TexChannels; ++c)
        gather(target.texCoords[c], source.texCoords[c], list, count);
}

// Three-way lexicographic compare: the first differing component decides. Values are compared
// exactly, with no tolerance, so nearly equal vertices stay distinct.
template <int N, typename T>
int compareVec(const Vec<N, T>& a, const Vec<N, T>& b)
{
    for (int i = 0; i < N; ++i) {
        if (a[i] < b[i])
            return -1;
        if (b[i] < a[i])
            return 1;
    }
    return 0;
}

int compareColor(const Color4B& a, const Color4B& b)
{
    const unsigned char x[4] = {a.r, a.g, a.b, a.a};
    const unsigned char y[4] = {b.r, b.g, b.b, b.a};
    for (int i = 0; i < 4; ++i)
        if (x[i] != y[i])
            return x[i] < y[i] ? -1 : 1;
    return 0;
}

// Orders vertex numbers of one mesh by position, normal, colour, texture
// channels 0..7, each only when present.
struct VertexLess {
    const TriangleMesh* mesh;
    bool operator()(unsigned int a, unsigned int b) const
    {
        const TriangleMesh& m = *mesh;
        int c = compareVec(m.positions[a], m.positions[b]);
        if (c == 0 && !m.normals.empty())
            c = compareVec(m.normals[a], m.normals[b]);
        if (c == 0 && !m.colors.empty())
            c = compareColor(m.colors[a], m.colors[b]);
        // The c == 0 condition stops at the first channel that differs, so later channels cannot
        // override an earlier decision.
        for (int i = 0; c == 0 && i < TriangleMesh::TexChannels; ++i)
            if (!m.texCoords[i].empty())
                c = compareVec(m.texCoords[i][a], m.texCoords[i][b]);
        return c < 0;
    }
};

} // namespace

// An empty mesh passes. Without checkRange the index values are not looked at, only their number.
bool TriangleMeshTool::MeshDataValid(const TriangleMesh& mesh, bool checkRange)
{
    if (mesh.indices.size() % 3 != 0)
        return false;
    const uint32_t n = static_cast<uint32_t>(mesh.positions.size());
    if (!attributesParallel(mesh, n))
        return false;
    if (checkRange)
        for (unsigned int index : mesh.indices)
            if (index >= n)
                return false;
    return true;
}

// Merges vertices equal in every present attribute and emits one index per input vertex, in input
// order. Vertices A B C A C D give indices 0 1 2 0 2 3 and kept 0 1 2 5. Ids take no part in the
// comparison.
std::shared_ptr<TriangleMesh> TriangleMeshTool::CreateIndexedMesh(const TriangleMesh& mesh)
{
    const uint64_t n = mesh.positions.size();
    if (n == 0 || mesh.indices.size() % 3 != 0 || !attributesParallel(mesh, n))
        return {};
    auto result = std::make_shared<TriangleMesh>();
    std::map<unsigned int, unsigned int, VertexLess> numbers(VertexLess{&mesh});
    std::vector<unsigned int> kept;
    result->indices.reserve(n);
    for (uint64_t i = 0; i < n; ++i) {
        // The offered number is the next free slot in kept. If an equal vertex is already in the
        // map, emplace changes nothing and returns the earlier entry, so the first occurrence
        // represents all its duplicates.
        const auto inserted = numbers.emplace(static_cast<unsigned int>(i), static_cast<unsigned int>(kept.size()));
        if (inserted.second)
            kept.push_back(static_cast<unsigned int>(i));
        result->indices.push_back(inserted.first->second);
    }
    gatherVertices(*result, mesh, kept, kept.size());
    return result;
}

// Writes one vertex per index, so shared vertices are duplicated and the result has no indices.
// Every index must be below the vertex count.
std::shared_ptr<TriangleMesh> TriangleMeshTool::CreateUnindexedMesh(const TriangleMesh& mesh)
{
    if (mesh.indices.empty())
        return {};
    auto result = std::make_shared<TriangleMesh>();
    gatherVertices(*result, mesh, mesh.indices, mesh.indices.size());
    return result;
}

// Leaves target's indices, ids and bbox as they were; target must not be source.
void TriangleMeshTool::ExtractVertexSubset(const TriangleMesh& source, const IDataArray<unsigned int const>& list,
                                           TriangleMesh& target)
{
    gatherVertices(target, source, list, list.count);
}

void TriangleMeshTool::ComputeBBox(TriangleMesh& mesh)
{
    // Starting from the empty box drops any earlier extent; a mesh without positions keeps that
    // empty box.
    mesh.bbox = TriangleMesh::EmptyBox();
    for (const auto& p : mesh.positions)
        mesh.bbox.grow(p);
}

namespace {
template <typename T>
Vec<3, T> triangleNormal(const Vec<3, T>& p0, const Vec<3, T>& p1, const Vec<3, T>& p2, bool normalize)
{
    const Vec<3, T> u = p1 - p0;
    const Vec<3, T> v = p2 - p0;
    // Cross product of two edges, so swapping two corners flips its sign. Unnormalized, its length
    // is twice the area: (0,0,0), (2,0,0), (0,3,0) give (0,0,6) for area 3.
    Vec<3, T> n(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
    if (normalize)
        n *= T(1) / std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    return n;
}
} // namespace

Vec<3, double> TriangleMeshTool::ComputeTriangleNormal(const Vec<3, double>& p0, const Vec<3, double>& p1,
                                                       const Vec<3, double>& p2, bool normalize)
{
    return triangleNormal(p0, p1, p2, normalize);
}

Vec<3, float> TriangleMeshTool::ComputeTriangleNormal(const Vec<3, float>& p0, const Vec<3, float>& p1,
                                                      const Vec<3, float>& p2, bool normalize)
{
    return triangleNormal(p0, p1, p2, normalize);
}

std::shared_ptr<GeometryBuffer> TriangleMeshTool::GetBoundary(const TriangleMesh&)
{
    return {};
}

} // namespace zyl
