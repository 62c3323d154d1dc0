#pragma once

#include <cstdint>
#include <vector>

#include "DynamicBuffer.h"
#include "IDataArray.h"
#include "pvcitymodelbase_export.h"

namespace zyl {

// Corner table over the index list of an indexed triangle mesh, edited in
// place while edges collapse. Corner c belongs to triangle c / 3 and holds
// vertex indices[c]. Each vertex has a list of the corners of active
// triangles that name it, threaded through cornerLinks; None ends a list.
//
// The topology does not own the indices: the caller keeps the storage alive
// and unmoved, and the editing operations take the DynamicBuffer behind the
// view and write into it. Boundary flags are computed once, at construction.
class PVCITYMODELBASE_EXPORT TriangleMeshTopology {
public:
    static constexpr unsigned int None = 0xFFFFFFFFu;

    enum EdgeType { NoEdge = 0, BorderEdge = 1, InnerEdge = 2, NonManifoldEdge = 3 };

    TriangleMeshTopology(unsigned int vertexCount, const IDataArray<unsigned int const>& indices);
    TriangleMeshTopology(const TriangleMeshTopology&) = default;
    TriangleMeshTopology& operator=(const TriangleMeshTopology&) = default;
    ~TriangleMeshTopology();

    unsigned int getVertexCount() const { return m_vertexCount; }
    unsigned int getIndexCount() const { return static_cast<unsigned int>(m_indices.count); }
    unsigned int getIndex(unsigned int i) const { return m_indices[i]; }
    const IDataArray<unsigned int const>& getIndices() const { return m_indices; }

    static unsigned int NextCorner(unsigned int c) { return c % 3 == 2 ? c - 2 : c + 1; }
    static unsigned int PrevCorner(unsigned int c) { return c % 3 == 0 ? c + 2 : c - 1; }

    bool vertexActive(unsigned int v) const { return m_vertexCorners[v] != None; }
    bool triangleActive(unsigned int t) const { return m_activeTriangles[t]; }
    bool isBoundaryVertex(unsigned int v) const { return m_boundaryVertices[v]; }

    // First corner of v whose next corner holds w; None when there is none.
    unsigned int findEdge(unsigned int v, unsigned int w) const;
    // Append to buf (not cleared).
    void getAdjacentCorners(std::vector<unsigned int>& buf, unsigned int v) const;
    void getAdjacentFaces(std::vector<unsigned int>& buf, unsigned int v) const;
    void getAdjacentFaces(std::vector<unsigned int>& buf, unsigned int v, unsigned int w) const;
    EdgeType getEdgeType(unsigned int v, unsigned int w) const;
    // Replaces buf by the distinct vertices next to v in its triangles.
    void getNeighbors(std::vector<unsigned int>& buf, unsigned int v) const;

    void excludeTriangle(unsigned int t);
    void excludeDegenerateTriangles();
    // Merges v into w: v's corners name w in buf, v's list joins w's, and
    // triangles that now name a vertex twice are excluded.
    void replaceVertex(DynamicBuffer<unsigned int>& buf, unsigned int v, unsigned int w);
    void swapVertices(DynamicBuffer<unsigned int>& buf, unsigned int v, unsigned int w);

    // The indices of the active triangles, unchanged, in triangle order.
    void getIndicesSubset(DynamicBuffer<unsigned int>& buf) const;
    // Compacted index list and ascending list of surviving vertices; writes
    // nothing when no vertex and no triangle was dropped, and leaves vertices
    // untouched when only triangles were.
    void getCleanedMesh(DynamicBuffer<unsigned int>& indices, DynamicBuffer<unsigned int>& vertices) const;

private:
    void markBoundaryVertices();
    void unlinkCorner(unsigned int v, unsigned int c);

    unsigned int m_vertexCount;
    IDataArray<unsigned int const> m_indices;
    std::vector<bool> m_activeTriangles;
    std::vector<unsigned int> m_vertexCorners;
    std::vector<bool> m_boundaryVertices;
    std::vector<unsigned int> m_cornerLinks;
    // The corner before each corner on its list (None at the head), so that
    // excluding a triangle unlinks its corners without walking the lists.
    std::vector<unsigned int> m_cornerPrevious;
};

} // namespace zyl
