/*
 * Tests a ray against single triangles read from a model's vertex and index buffers, and computes
 * normals from the same corners. Both queries fetch their corners through one helper, which
 * creates the locked view of the buffers on first use, so an intersector that is never queried
 * locks nothing. The corners point into locked memory and are copied out before the arithmetic.
 */
#include "vb_primitive_intersector.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "AIndexBuffer.h"
#include "AVertexBuffer.h"
#include "ModelData.h"

namespace zyl {

vb_primitive_intersector::vb_primitive_intersector(const ModelData& model, const TileID& tile)
    : m_vertices(model.vertexBuffer)
    , m_indices(model.indexBuffer)
    , m_tile(tile)
{
}

vb_primitive_intersector::~vb_primitive_intersector() = default;

bool vb_primitive_intersector::corners(uint32_t primitive, const float* (&p)[3]) const
{
    // call_once lets concurrent const queries share one locked view instead of each creating its
    // own.
    std::call_once(m_once, [this] { m_triangles = std::make_unique<vb_triangle_buffers>(m_vertices, m_indices); });
    for (uint32_t k = 0; k < 3; ++k) {
        p[k] = m_triangles->corner(primitive, k);
        // Stops at the first refused corner and leaves later entries of p unset, so callers must
        // not read p after false.
        if (!p[k])
            return false;
    }
    return true;
}

namespace {

inline void Sub(const float* a, const float* b, float* out)
{
    out[0] = a[0] - b[0];
    out[1] = a[1] - b[1];
    out[2] = a[2] - b[2];
}
inline void Cross(const float* a, const float* b, float* out)
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}
inline float Dot(const float* a, const float* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

} // namespace

bool vb_primitive_intersector::intersect(uint32_t primitive, const vexa::bvh_ray& ray, float* out) const
{
    const float* p[3];
    if (!corners(primitive, p))
        return false;
    float p0[3], p1[3], p2[3];
    std::memcpy(p0, p[0], sizeof p0);
    std::memcpy(p1, p[1], sizeof p1);
    std::memcpy(p2, p[2], sizeof p2);
    float e1[3], e2[3], h[3], s[3], q[3];
    Sub(p1, p0, e1);
    Sub(p2, p0, e2);
    Cross(ray.direction, e2, h);
    const float det = Dot(e1, h);
    // A determinant near zero means that the ray runs parallel to the triangle or that the
    // triangle has almost no area. Both signs beyond the limit go on, which is why back faces are
    // hit.
    if (det > -1e-10f && det < 1e-10f)
        return false;
    Sub(ray.origin, p0, s);
    const float u = Dot(s, h) / det;
    // The negated form also rejects NaN.
    if (!(u >= 0.f && u <= 1.f))
        return false;
    Cross(s, e1, q);
    const float v = Dot(ray.direction, q) / det;
    // The sum bounds the slanted edge: u 0.7 and v 0.4 are each in range, but 1.1 is a miss.
    if (!(v >= 0.f && u + v <= 1.f))
        return false;
    // t counts lengths of ray.direction: with direction (0, 0, 2), a plane 10 units ahead gives t
    // = 5.
    const float t = Dot(e2, q) / det;
    if (!(t >= 0.f && t <= std::numeric_limits<float>::max()))
        return false;
    out[0] = t;
    out[1] = u;
    out[2] = v;
    return true;
}

bool vb_primitive_intersector::getTriangleNormal(Vec<3, float>& normal, uint32_t primitive) const
{
    const float* p[3];
    if (!corners(primitive, p))
        return false;
    float p0[3], p1[3], p2[3], e1[3], e2[3], n[3];
    std::memcpy(p0, p[0], sizeof p0);
    std::memcpy(p1, p[1], sizeof p1);
    std::memcpy(p2, p[2], sizeof p2);
    Sub(p1, p0, e1);
    Sub(p2, p0, e2);
    Cross(e1, e2, n);
    const float length = std::sqrt(Dot(n, n));
    // A triangle without area yields the zero vector and still returns true.
    const float scale = length > 0.f ? 1.f / length : 0.f;
    normal = Vec<3, float>(n[0] * scale, n[1] * scale, n[2] * scale);
    return true;
}

} // namespace zyl
