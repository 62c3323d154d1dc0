#pragma once

#include <cstdint>

#include "AutoPtr.h"
#include "SBox3.h"
#include "Vectors.h"
#include "pvvisualization_export.h"

namespace Grafo::Devices {
class AVirtualDevice;
class IBaseRaster;
class SimpleMesh;
} // namespace Grafo::Devices
namespace Grafo::Graphics {
class GeometryNode;
}

namespace zyl {

// Builders and in-place edits of triangle-list meshes: back faces sharing
// the front faces' vertices, reversed windings, the screen quad of the debug
// overlay and the box of the placeholder tile. No locks and no errors: a
// mesh without a vertex buffer is left alone. The edits change buffers that
// the caller owns; they run on the thread that owns the mesh (the loader
// thread for model files) and draw nothing.
class PVVISUALIZATION_EXPORT GrafoGeometryUtil {
public:
    // Gives the mesh a new index buffer that holds, for every triangle
    // (i0, i1, i2), that triangle and then its reverse (i0, i2, i1).
    static void AddBackFaces(Grafo::Devices::SimpleMesh& mesh);
    // Swaps the first two corners of every triangle: in the index buffer, or
    // without one, whole vertex records.
    static void InvertOrientation(Grafo::Devices::SimpleMesh& mesh);
    // Six unindexed vertices (position and texture set 0) spanning the
    // position corners a and b in the plane z = 0; the texture coordinates
    // run from c to d with v against y: a gets (c.x, d.y), b gets (d.x, c.y).
    static Grafo::Objects::AutoPtr<Grafo::Devices::SimpleMesh>
    CreateScreenQuadGeometry(const Grafo::Objects::AutoPtr<Grafo::Devices::AVirtualDevice>& device,
                             const Grafo::vec2<float>& a, const Grafo::vec2<float>& b, const Grafo::vec2<float>& c,
                             const Grafo::vec2<float>& d);
    // A box node drawn with the program's unlit effect. Without normals and
    // texture it is indexed (8 corners, 36 indices); otherwise 36 vertices.
    // The windings and normals face into the box. A raster textures it at
    // opacity 0.4 with the texture's alpha.
    static Grafo::Objects::AutoPtr<Grafo::Graphics::GeometryNode>
    CreateBox(const Grafo::Objects::SBox3& box, const Grafo::Objects::AutoPtr<Grafo::Devices::AVirtualDevice>& device,
              uint32_t format, Grafo::Devices::IBaseRaster* raster, bool addVertexID);
};

} // namespace zyl
