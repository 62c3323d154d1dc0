#pragma once

#include <cstdint>
#include <vector>

#include "AutoPtr.h"
#include "YbxScene.h"
#include "mat4.h"
#include "pvybx_export.h"

namespace Grafo::Devices {
class AVirtualDevice;
class EffectInstance;
class SimpleMesh;
} // namespace Grafo::Devices
namespace Grafo::Graphics {
class GeometryNode;
}

namespace ybx {

// Turns a scene into the graphics layer's geometry nodes: one node per
// mesh of every visible scene node, in the scene's node order, each with the
// scene node's transform as its world matrix and the effect of its material.
//
// A mesh becomes an unindexed triangle list (an index buffer counting 0, 1,
// 2, ...) of vertices with position, normal and texture coordinate: each
// triangle gives 3 vertices, each quad (a, b, c, d) the triangles (a, b, c)
// and (c, d, a); faces of other sizes are skipped. A mesh without normals
// gets its triangles' face normals, one without texture coordinates (0, 0).
// Builds buffers only: no drawing, no lock, any thread.
class PVYBX_EXPORT GrafoSceneBuilder {
public:
    using EffectList = std::vector<Grafo::Objects::AutoPtr<Grafo::Devices::EffectInstance>>;

    // effects[i] is the effect of material i; a mesh whose material has none
    // (or no material) gets a clone of fallback. device (may be null) lends
    // its cached vertex format. triangles grows by the triangles made.
    static void Build(const Scene& scene, const EffectList& effects, Grafo::Devices::EffectInstance* fallback,
                      Grafo::Devices::AVirtualDevice* device,
                      std::vector<Grafo::Objects::AutoPtr<Grafo::Graphics::GeometryNode>>& nodes, uint64_t& triangles);
    // The vertices MakeMesh puts into the vertex buffer, eight floats each
    // (position, normal, texture coordinate), three a triangle; empty for a
    // mesh without triangles or quads. Plain memory: the SFF model file is
    // written from these without a graphics device.
    static std::vector<float> TriangleVertices(const Mesh& mesh);
    // A scene node's transform as the geometry node's world matrix.
    static Grafo::mat4<float> FloatMatrix(const Matrix& m);
    // Null for a mesh without triangles or quads.
    static Grafo::Objects::AutoPtr<Grafo::Devices::SimpleMesh>
    MakeMesh(const Mesh& mesh, Grafo::Devices::AVirtualDevice* device, uint64_t& triangles);
};

} // namespace ybx
