#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "AutoPtr.h"
#include "TileID.h"
#include "Vec.h"
#include "bvh/bvh_primitive_intersector.h"
#include "bvh/bvh_types.h"
#include "pvvisualization_export.h"
#include "vb_triangle_buffers.h"

namespace zyl {

class ModelData;

// Tests a ray against one triangle of a model's device buffers for its
// hierarchy (Moeller-Trumbore, both faces count). The buffers are locked for
// reading at the first test and unlocked when the intersector goes, so it
// lives for one ray query.
class PVVISUALIZATION_EXPORT vb_primitive_intersector : public vexa::bvh_primitive_intersector {
public:
    vb_primitive_intersector(const ModelData& model, const TileID& tile);
    ~vb_primitive_intersector() override;
    vb_primitive_intersector(const vb_primitive_intersector&) = delete;
    vb_primitive_intersector& operator=(const vb_primitive_intersector&) = delete;

    // out: t, u, v.
    bool intersect(uint32_t primitive, const vexa::bvh_ray& ray, float* out) const override;
    // The unit normal of triangle i, direction (p1 - p0) x (p2 - p0); false
    // for a triangle that does not exist.
    bool getTriangleNormal(Vec<3, float>& normal, uint32_t primitive) const;
    const TileID& tile() const { return m_tile; }

private:
    bool corners(uint32_t primitive, const float* (&p)[3]) const;

    Grafo::Objects::AutoPtr<Grafo::Devices::AVertexBuffer> m_vertices;
    Grafo::Objects::AutoPtr<Grafo::Devices::AIndexBuffer> m_indices;
    TileID m_tile;
    // Locked at the first test.
    mutable std::once_flag m_once;
    mutable std::unique_ptr<vb_triangle_buffers> m_triangles;
};

} // namespace zyl
