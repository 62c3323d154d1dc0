#pragma once

#include <memory>
#include <ostream>

#include "BBox.h"
#include "IDataArray.h"
#include "Vec.h"
#include "pvcitymodelbase_export.h"

namespace zyl {

class GeometryBuffer;
class TriangleMesh;

// Static operations on TriangleMesh: its vertex format, validation, indexed
// and unindexed forms, vertex gathering, bounds, normals and 2D clipping.
// Operations that build a mesh return an empty pointer for input they
// cannot use.
class PVCITYMODELBASE_EXPORT TriangleMeshTool {
public:
    // The vertex attributes a mesh has or an effect needs, one bit each:
    // 1 positions, 2 indices, 4 normals, 8 colours, 16 ids, 32 << i texture
    // channel i. The mask is the ordering key.
    struct PVCITYMODELBASE_EXPORT MeshFormat {
        int mask = 0;

        MeshFormat() = default;
        explicit MeshFormat(const TriangleMesh& mesh);

        bool hasPositions() const { return (mask & 1) != 0; }
        bool hasIndices() const { return (mask & 2) != 0; }
        bool hasNormals() const { return (mask & 4) != 0; }
        bool hasColors() const { return (mask & 8) != 0; }
        bool hasIDs() const { return (mask & 16) != 0; }
        bool hasTexCoords(int channel) const { return (mask & (32 << channel)) != 0; }

        void hasPositions(bool on) { set(1, on); }
        void hasIndices(bool on) { set(2, on); }
        void hasNormals(bool on) { set(4, on); }
        void hasColors(bool on) { set(8, on); }
        void hasIDs(bool on) { set(16, on); }
        void hasTexCoords(int channel, bool on) { set(32 << channel, on); }

        // Every attribute of this format is also in other.
        bool isSubsetOf(const MeshFormat& other) const { return (mask & ~other.mask) == 0; }
        bool operator==(const MeshFormat& other) const { return mask == other.mask; }
        bool operator!=(const MeshFormat& other) const { return mask != other.mask; }
        bool operator<(const MeshFormat& other) const { return mask < other.mask; }
        int key() const { return mask; }

    private:
        void set(int bit, bool on) { mask = on ? (mask | bit) : (mask & ~bit); }
    };

    // Index count a multiple of 3 and every present normals, colours and
    // texture channel of the vertex count; with checkRange every index below
    // the vertex count. ids are not examined.
    static bool MeshDataValid(const TriangleMesh& mesh, bool checkRange);
    // Reads mesh as an unindexed triangle list and welds vertices equal in
    // every attribute (exact comparison), in order of first occurrence.
    static std::shared_ptr<TriangleMesh> CreateIndexedMesh(const TriangleMesh& mesh);
    // One vertex per corner; empty when mesh has no indices.
    static std::shared_ptr<TriangleMesh> CreateUnindexedMesh(const TriangleMesh& mesh);
    // target's positions, normals, colours and texture channels become the
    // source's vertices named by list (unchecked); indices, ids and bbox stay.
    static void ExtractVertexSubset(const TriangleMesh& source, const IDataArray<unsigned int const>& list,
                                    TriangleMesh& target);
    static void ComputeBBox(TriangleMesh& mesh);
    // (p1 - p0) x (p2 - p0); unit length on request (not guarded against 0).
    static Vec<3, double> ComputeTriangleNormal(const Vec<3, double>& p0, const Vec<3, double>& p1,
                                                const Vec<3, double>& p2, bool normalize);
    static Vec<3, float> ComputeTriangleNormal(const Vec<3, float>& p0, const Vec<3, float>& p1,
                                               const Vec<3, float>& p2, bool normalize);
    // No boundary is computed: always empty.
    static std::shared_ptr<GeometryBuffer> GetBoundary(const TriangleMesh& mesh);
    // Appends the part of input inside the x-y box to output (a different
    // mesh, empty or of input's attributes). Triangles wholly inside keep
    // sharing their vertices; crossing ones are clipped and fanned, with
    // interpolated attributes; a new vertex takes the id of the nearest
    // corner (largest weight). An unindexed input is read as a triangle list.
    static void Clip2D(TriangleMesh& output, const TriangleMesh& input, const BBox<2, double>& box);

private:
    TriangleMeshTool() = delete;
};

// "( Positions Indices TexCoords0 Normals  )" style text of a format.
PVCITYMODELBASE_EXPORT std::wostream& operator<<(std::wostream& os, const TriangleMeshTool::MeshFormat& format);

} // namespace zyl
