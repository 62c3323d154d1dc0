#pragma once

#include "pvvisualization_export.h"

namespace Grafo::Devices {
class AVirtualDevice;
class SimpleMesh;
} // namespace Grafo::Devices

namespace zyl {

// Builders of the solid shapes that 3D handles are assembled from. Each
// returns a new graphics-layer object without holding a reference to it:
// the caller takes its own (the graphics context keeps its unit meshes).
// No device work happens here (buffers reach the device at the first
// draw), so the builders may run on any thread.
class PVVISUALIZATION_EXPORT GrafoGeometry {
public:
    // The unit cube from (0, 0, 0) to (1, 1, 1): 24 vertices, four per face,
    // each with its face's normal, faces in the order -z, +z, -x, +x, -y,
    // +y; 12 triangles; the bounding box is that of the vertices.
    static Grafo::Devices::SimpleMesh* CreateCubeMesh(Grafo::Devices::AVirtualDevice& device);
    // A cone of radius 1 from its base circle at z = 0 to the apex (0, 0, 1)
    // with n ring positions (n >= 3) of which the last repeats the first
    // (n - 1 sides), side normals (cos, sin, 1) and a closed base facing -z.
    // Null for fewer than three positions.
    static Grafo::Devices::SimpleMesh* CreateConeMesh(Grafo::Devices::AVirtualDevice& device, int n);
};

} // namespace zyl
