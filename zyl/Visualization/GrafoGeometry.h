#pragma once

#include "Vec.h"
#include "pvvisualization_export.h"

namespace Grafo::Devices {
class AVirtualDevice;
class SimpleMesh;
} // namespace Grafo::Devices
namespace Grafo::Graphics {
class ARenderNode;
}
namespace Grafo::Objects {
class ADevMatrix;
}

namespace zyl {

class GrafoGraphicsContext;

// Builders of the solid shapes that 3D handles are assembled from. Each
// returns a new graphics-layer object without holding a reference to it:
// the caller takes its own (the gizmos do, and the graphics context keeps
// its unit meshes). A returned node holds its mesh and its effect instance,
// and an instance its effect. Vectors are scene units, colours (r, g, b, a)
// each 0 to 1 (the effects ignore a colour outside that range), angles of
// the torus radians. Ring and segment counts must be 3 or more.
//
// The mesh builders do no device work (buffers reach the device at the
// first draw) and may run on any thread; the node builders make effect
// objects and run on the GUI thread, as gizmos do.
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

    // A box from corner to corner + size: the context's unit cube under a
    // world matrix, lit with the context's gizmo effect (ambient half the
    // colour, opacity its alpha).
    static Grafo::Graphics::ARenderNode* CreateCubeNode(GrafoGraphicsContext* context, const Vec<3, float>& corner,
                                                        const Vec<3, float>& size, const Vec<4, float>& colour);
    // A line from one point to the other in the flat colour (r, g, b); the
    // alpha is not used.
    static Grafo::Graphics::ARenderNode* CreateLineNode(Grafo::Devices::AVirtualDevice& device,
                                                        const Vec<3, float>& from, const Vec<3, float>& to,
                                                        const Vec<4, float>& colour);
    // The parallelogram from first spanned by the edges second and third,
    // in the flat colour (r, g, b); the alpha is not used.
    static Grafo::Graphics::ARenderNode* CreateBoundedPlaneNode(Grafo::Devices::AVirtualDevice& device,
                                                                const Vec<3, float>& first, const Vec<3, float>& second,
                                                                const Vec<3, float>& third,
                                                                const Vec<4, float>& colour);
    // A tube of radius tubeRadius bent around the z axis at ringRadius in
    // the plane z = 0, from startAngle to endAngle: n rings of n vertices,
    // (n - 1)^2 * 2 triangles.
    static Grafo::Graphics::ARenderNode* CreateTorusArc(Grafo::Devices::AVirtualDevice& device,
                                                        const Vec<4, float>& colour, float ringRadius, float tubeRadius,
                                                        float startAngle, float endAngle, int n);
    // A cone with its base circle of the radius at base and its apex at tip:
    // a cone mesh of its own under a world matrix, lit with the context's
    // gizmo effect.
    static Grafo::Graphics::ARenderNode* CreateConeNode(GrafoGraphicsContext* context, const Vec<3, float>& base,
                                                        const Vec<3, float>& tip, float radius,
                                                        const Vec<4, float>& colour, int n);
    // A closed cylinder of the radius from one point to the other, its
    // vertices in scene coordinates (no world matrix).
    static Grafo::Graphics::ARenderNode* CreateCylinderNode(Grafo::Devices::AVirtualDevice& device,
                                                            const Vec<3, float>& from, const Vec<3, float>& to,
                                                            float radius, const Vec<4, float>& colour, int n);

    // The rotation (row vectors) that turns +z onto the direction of d: the
    // identity for a zero d or one along +z, a half turn for one along -z.
    static Grafo::Objects::ADevMatrix AxisRotation(const Vec<3, float>& d);
};

} // namespace zyl
