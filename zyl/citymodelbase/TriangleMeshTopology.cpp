#include "TriangleMeshTopology.h"

#include <algorithm>
#include <utility>

namespace zyl {

TriangleMeshTopology::TriangleMeshTopology(unsigned int vertexCount, const IDataArray<unsigned int const>& indices)
    : m_vertexCount(vertexCount)
    , m_indices(indices)
    , m_activeTriangles(indices.count / 3, true)
    , m_vertexCorners(vertexCount, None)
    , m_cornerLinks(indices.count, None)
    , m_cornerPrevious(indices.count, None)
{
    for (unsigned int i = 0; i < indices.count; ++i) {
        const unsigned int v = indices[i];
        const unsigned int first = m_vertexCorners[v];
        m_cornerLinks[i] = first;
        if (first != None)
            m_cornerPrevious[first] = i;
        m_vertexCorners[v] = i;
    }
    markBoundaryVertices();
}

TriangleMeshTopology::~TriangleMeshTopology() = default;

void TriangleMeshTopology::markBoundaryVertices()
{
    // An edge is a boundary edge when it occurs an odd number of times among
    // the triangles' edges. Each occurrence of an edge (v, u) is one corner of
    // v whose next or previous corner holds u, so the corner lists count
    // them vertex by vertex in one pass over the corners, without sorting all
    // edges. A self-edge (v, v) is counted through the next corners only, as
    // its previous-corner sighting is the same occurrence again.
    m_boundaryVertices.assign(m_vertexCount, false);
    std::vector<unsigned int> owner(m_vertexCount, None);
    std::vector<unsigned char> odd(m_vertexCount, 0);
    std::vector<unsigned int> seen;
    for (unsigned int v = 0; v < m_vertexCount; ++v) {
        if (m_vertexCorners[v] == None)
            continue;
        seen.clear();
        auto count = [&](unsigned int u) {
            if (owner[u] != v) {
                owner[u] = v;
                odd[u] = 0;
                seen.push_back(u);
            }
            odd[u] ^= 1;
        };
        for (unsigned int c = m_vertexCorners[v]; c != None; c = m_cornerLinks[c]) {
            const unsigned int next = m_indices[NextCorner(c)], prev = m_indices[PrevCorner(c)];
            count(next);
            if (prev != v)
                count(prev);
        }
        for (unsigned int u : seen)
            if (odd[u]) {
                m_boundaryVertices[v] = true;
                m_boundaryVertices[u] = true;
            }
    }
}

unsigned int TriangleMeshTopology::findEdge(unsigned int v, unsigned int w) const
{
    for (unsigned int c = m_vertexCorners[v]; c != None; c = m_cornerLinks[c])
        if (m_indices[NextCorner(c)] == w)
            return c;
    return None;
}

void TriangleMeshTopology::getAdjacentCorners(std::vector<unsigned int>& buf, unsigned int v) const
{
    for (unsigned int c = m_vertexCorners[v]; c != None; c = m_cornerLinks[c])
        buf.push_back(c);
}

void TriangleMeshTopology::getAdjacentFaces(std::vector<unsigned int>& buf, unsigned int v) const
{
    for (unsigned int c = m_vertexCorners[v]; c != None; c = m_cornerLinks[c]) {
        const unsigned int first = c - c % 3;
        bool earlier = false;
        for (unsigned int k = first; k < c; ++k)
            if (m_indices[k] == v)
                earlier = true;
        if (!earlier)
            buf.push_back(c / 3);
    }
}

void TriangleMeshTopology::getAdjacentFaces(std::vector<unsigned int>& buf, unsigned int v, unsigned int w) const
{
    if (v == w)
        return;
    for (unsigned int c = m_vertexCorners[v]; c != None; c = m_cornerLinks[c]) {
        const unsigned int n = NextCorner(c), p = PrevCorner(c);
        if ((m_indices[n] == v && n < c) || (m_indices[p] == v && p < c))
            continue;
        if (m_indices[n] != w && m_indices[p] != w)
            continue;
        buf.push_back(c / 3);
    }
}

TriangleMeshTopology::EdgeType TriangleMeshTopology::getEdgeType(unsigned int v, unsigned int w) const
{
    std::vector<unsigned int> faces;
    getAdjacentFaces(faces, v, w);
    switch (faces.size()) {
    case 0: return NoEdge;
    case 1: return BorderEdge;
    case 2: return InnerEdge;
    default: return NonManifoldEdge;
    }
}

void TriangleMeshTopology::getNeighbors(std::vector<unsigned int>& buf, unsigned int v) const
{
    // Neighbourhoods are mostly small and gathered on the stack. Around an
    // inner vertex of a manifold every neighbour follows v in one triangle
    // and precedes it in another: the vertices that follow v are gathered
    // first (rarely a repeat among them), then those that precede it (nearly
    // always a repeat, found early). Long lists (fans) are sorted instead,
    // which keeps them linear-log.
    constexpr unsigned int SmallList = 32;
    unsigned int next[SmallList], previous[SmallList];
    unsigned int corners = 0;
    for (unsigned int c = m_vertexCorners[v]; c != None; c = m_cornerLinks[c]) {
        if (corners == SmallList) {
            buf.clear();
            for (unsigned int k = m_vertexCorners[v]; k != None; k = m_cornerLinks[k]) {
                buf.push_back(m_indices[NextCorner(k)]);
                buf.push_back(m_indices[PrevCorner(k)]);
            }
            std::sort(buf.begin(), buf.end());
            buf.erase(std::unique(buf.begin(), buf.end()), buf.end());
            return;
        }
        const unsigned int first = c - c % 3, at = c - first;
        next[corners] = m_indices[first + (at == 2 ? 0 : at + 1)];
        previous[corners] = m_indices[first + (at == 0 ? 2 : at - 1)];
        ++corners;
    }
    unsigned int found[2 * SmallList];
    unsigned int count = 0;
    const auto add = [&](unsigned int u) {
        for (unsigned int i = 0; i < count; ++i)
            if (found[i] == u)
                return;
        found[count++] = u;
    };
    for (unsigned int i = 0; i < corners; ++i)
        add(next[i]);
    for (unsigned int i = 0; i < corners; ++i)
        add(previous[i]);
    buf.assign(found, found + count);
}

void TriangleMeshTopology::unlinkCorner(unsigned int v, unsigned int c)
{
    const unsigned int previous = m_cornerPrevious[c], next = m_cornerLinks[c];
    // Not on v's list (an index edited behind the topology's back): as a walk
    // of the list would, leave the list alone.
    if (previous == None ? m_vertexCorners[v] != c : m_cornerLinks[previous] != c)
        return;
    if (previous == None)
        m_vertexCorners[v] = next;
    else
        m_cornerLinks[previous] = next;
    if (next != None)
        m_cornerPrevious[next] = previous;
}

void TriangleMeshTopology::excludeTriangle(unsigned int t)
{
    if (!m_activeTriangles[t])
        return;
    m_activeTriangles[t] = false;
    for (unsigned int c = 3 * t; c < 3 * t + 3; ++c)
        unlinkCorner(m_indices[c], c);
}

void TriangleMeshTopology::excludeDegenerateTriangles()
{
    for (unsigned int t = 0; t < m_activeTriangles.size(); ++t) {
        if (!m_activeTriangles[t])
            continue;
        const unsigned int a = m_indices[3 * t], b = m_indices[3 * t + 1], c = m_indices[3 * t + 2];
        if (a == b || a == c || b == c)
            excludeTriangle(t);
    }
}

void TriangleMeshTopology::replaceVertex(DynamicBuffer<unsigned int>& buf, unsigned int v, unsigned int w)
{
    if (v == w)
        return;
    unsigned int last = None;
    for (unsigned int c = m_vertexCorners[v]; c != None; c = m_cornerLinks[c])
        buf[c] = w;
    for (unsigned int c = m_vertexCorners[w]; c != None; c = m_cornerLinks[c])
        last = c;
    const unsigned int first = m_vertexCorners[v];
    if (last == None)
        m_vertexCorners[w] = first;
    else
        m_cornerLinks[last] = first;
    if (first != None)
        m_cornerPrevious[first] = last;
    m_vertexCorners[v] = None;

    // The triangles that now name a vertex twice, once each (at the first
    // corner of the triangle that holds w), gathered before any is excluded
    // since excluding edits w's list. Usually two: a few on the stack.
    unsigned int local[16];
    std::vector<unsigned int> more;
    unsigned int count = 0;
    for (unsigned int c = m_vertexCorners[w]; c != None; c = m_cornerLinks[c]) {
        const unsigned int first = c - c % 3;
        const unsigned int a = buf[first], b = buf[first + 1], d = buf[first + 2];
        if (a != b && a != d && b != d)
            continue;
        bool earlier = false;
        for (unsigned int k = first; k < c; ++k)
            if (buf[k] == w)
                earlier = true;
        if (earlier)
            continue;
        if (count < 16)
            local[count++] = c / 3;
        else
            more.push_back(c / 3);
    }
    for (unsigned int i = 0; i < count; ++i)
        excludeTriangle(local[i]);
    for (unsigned int t : more)
        excludeTriangle(t);
}

void TriangleMeshTopology::swapVertices(DynamicBuffer<unsigned int>& buf, unsigned int v, unsigned int w)
{
    for (unsigned int c = m_vertexCorners[v]; c != None; c = m_cornerLinks[c])
        buf[c] = w;
    for (unsigned int c = m_vertexCorners[w]; c != None; c = m_cornerLinks[c])
        buf[c] = v;
    if (v != w)
        std::swap(m_vertexCorners[v], m_vertexCorners[w]);
}

void TriangleMeshTopology::getIndicesSubset(DynamicBuffer<unsigned int>& buf) const
{
    buf.clear();
    const auto active = std::count(m_activeTriangles.begin(), m_activeTriangles.end(), true);
    buf.reserve(static_cast<uint64_t>(active) * 3);
    for (unsigned int t = 0; t < m_activeTriangles.size(); ++t)
        if (m_activeTriangles[t])
            for (unsigned int c = 3 * t; c < 3 * t + 3; ++c)
                buf.push_back(m_indices[c]);
}

void TriangleMeshTopology::getCleanedMesh(DynamicBuffer<unsigned int>& indices,
                                          DynamicBuffer<unsigned int>& vertices) const
{
    unsigned int activeVertices = 0;
    for (unsigned int v = 0; v < m_vertexCount; ++v)
        if (vertexActive(v))
            ++activeVertices;
    const auto activeTriangles =
        static_cast<uint64_t>(std::count(m_activeTriangles.begin(), m_activeTriangles.end(), true));
    if (activeVertices == m_vertexCount && activeTriangles == m_activeTriangles.size())
        return;

    std::vector<unsigned int> renumber(m_vertexCount);
    if (activeVertices < m_vertexCount) {
        vertices.clear();
        vertices.reserve(activeVertices);
        for (unsigned int v = 0; v < m_vertexCount; ++v)
            if (vertexActive(v)) {
                renumber[v] = static_cast<unsigned int>(vertices.size());
                vertices.push_back(v);
            }
    } else {
        for (unsigned int v = 0; v < m_vertexCount; ++v)
            renumber[v] = v;
    }
    indices.clear();
    indices.reserve(activeTriangles * 3);
    for (unsigned int t = 0; t < m_activeTriangles.size(); ++t)
        if (m_activeTriangles[t])
            for (unsigned int c = 3 * t; c < 3 * t + 3; ++c)
                indices.push_back(renumber[m_indices[c]]);
}

} // namespace zyl
