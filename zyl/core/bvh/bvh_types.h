#pragma once

#include <cstdint>
#include <limits>

namespace vexa {

// One node of a hierarchy; also the on-disk layout of SFF record 43/100
// (little-endian, nodes back to back). An inner node has count 0 and its two
// children at first and first + 1; a leaf owns primitives
// [first, first + count) of the primitive list.
struct alignas(16) bvh_node {
    float min[3];
    int32_t first;
    float max[3];
    int32_t count;
};
static_assert(sizeof(bvh_node) == 32, "bvh_node is stored as 32 bytes");

// x, y, z in the first three lanes (a node's layout without its integers).
struct alignas(16) bvh_box {
    float min[4];
    float max[4];

    static bvh_box empty()
    {
        const float inf = std::numeric_limits<float>::infinity();
        return bvh_box{{inf, inf, inf, 0.f}, {-inf, -inf, -inf, 0.f}};
    }
    void extend(const float* p)
    {
        for (int a = 0; a < 3; ++a) {
            if (p[a] < min[a])
                min[a] = p[a];
            if (p[a] > max[a])
                max[a] = p[a];
        }
    }
};

// The caller fills origin, direction and the reciprocal direction
// (1/x, 1/y, 1/z; a zero component gives an infinity, which the box test
// handles). Use make() for all three.
struct alignas(16) bvh_ray {
    float origin[4];
    float direction[4];
    float rdirection[4];

    static bvh_ray make(const float* o, const float* d)
    {
        bvh_ray r{{o[0], o[1], o[2], 0.f}, {d[0], d[1], d[2], 0.f}, {1.f / d[0], 1.f / d[1], 1.f / d[2], 0.f}};
        return r;
    }
};

// Nearest hit so far. Callers start with (-1, std::numeric_limits<float>::max());
// a query only lowers t, so its start value is the maximum distance.
struct bvh_hit {
    int32_t primitive = -1;
    float t = std::numeric_limits<float>::max();
};

} // namespace vexa
