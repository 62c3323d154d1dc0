#pragma once

#include <cstdint>
#include <mutex>

#include "AutoPtr.h"
#include "TileID.h"
#include "Vec.h"
#include "bvh/bvh_primitive_intersector.h"
#include "bvh/bvh_types.h"
#include "pvvisualization_export.h"

namespace Grafo::Devices {
class AIndexBuffer;
class AVertexBuffer;
} // namespace Grafo::Devices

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
    void lock() const;
    bool corners(uint32_t primitive, const float* (&p)[3]) const;

    Grafo::Objects::AutoPtr<Grafo::Devices::AVertexBuffer> m_vertices;
    Grafo::Objects::AutoPtr<Grafo::Devices::AIndexBuffer> m_indices;
    TileID m_tile;
    mutable std::once_flag m_once;
    mutable bool m_locked = false;
    mutable const unsigned char* m_vertexData = nullptr;
    mutable uint32_t m_stride = 0;
    mutable uint32_t m_vertexCount = 0;
    mutable const unsigned char* m_indexData = nullptr;
    mutable uint32_t m_indexCount = 0;
    mutable uint32_t m_indexSize = 4;
};

} // namespace zyl
