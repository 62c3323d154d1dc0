#pragma once

#include <cstdint>
#include <string>

#include "BBox.h"
#include "Color4B.h"
#include "DynamicBuffer.h"
#include "Vec.h"
#include "pvcitymodelbase_export.h"

namespace zyl {

// A vertex list with optional per-vertex attributes and an optional triangle
// index list. Other libraries read and append to the buffers directly.
//
// An attribute is absent when its buffer is empty; a present per-vertex
// attribute (normals, colors, a texCoords channel, ids) holds exactly one
// element per position. With indices the mesh is an indexed triangle list,
// without them vertices 3t, 3t+1, 3t+2 form triangle t. bbox is a cache that
// only TriangleMeshTool::ComputeBBox fills.
class PVCITYMODELBASE_EXPORT TriangleMesh {
public:
    // Local object id of a vertex or mesh without an object.
    static const unsigned int UndefLocalID;
    static constexpr int TexChannels = 8;

    TriangleMesh();
    virtual ~TriangleMesh();
    TriangleMesh(const TriangleMesh&) = delete;
    TriangleMesh& operator=(const TriangleMesh&) = delete;

    // Empties every buffer, keeping its storage, and empties bbox.
    void reset();
    // Element-wise copy of other, reusing storage that is large enough.
    void copyFrom(const TriangleMesh& other);
    // Hook for consistency checks; checks nothing.
    void checkConsistency() const {}
    // Writes the mesh as a compressed SFF file (mesh group with the id,
    // a material when texture channel 0 is present, then positions, normals,
    // channel 0, colours, indices). The file appears under its name only when
    // complete: it is written to a temporary file in the same folder and
    // renamed. False on any failure; an older file of that name then stays.
    bool writeToSff(const std::wstring& fileName, int64_t id) const;

    DynamicBuffer<Vec<3, double>> positions;
    DynamicBuffer<Vec<3, float>> normals;
    DynamicBuffer<Color4B> colors;
    DynamicBuffer<Vec<2, double>> texCoords[TexChannels];
    DynamicBuffer<unsigned int> indices;
    DynamicBuffer<unsigned int> ids;
    BBox<3, double> bbox;

    // The box with every minimum +inf and every maximum -inf.
    static BBox<3, double> EmptyBox();
};

} // namespace zyl
