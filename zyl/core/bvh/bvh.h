#pragma once

#include "bvh_types.h"
#include "pvcore_export.h"

namespace vexa {

class bvh_primitive_iterator;
class bvh_primitive_intersector;
class bvh_triangle_intersector;
struct bvh_child_pair;

// Binary tree of single-precision boxes over primitives, built once from a
// primitive iterator (or restored from a tile's two arrays) and then used
// for nearest-hit ray queries. Queries only read: several threads may query
// one hierarchy, each with its own hit record. Building is not
// synchronised.
//
// Restored arrays come from files: set_nodes and set_primitives check the
// pair (child indices inside the array and after their parent, every node
// the child of one parent only, leaf runs inside the primitive list, depth
// at most max_depth) and a hierarchy that fails answers no query (valid()
// is false). primitives_below() checks the primitive numbers against the
// caller's primitive count.
//
// Queries do not walk the stored node array: after every build, restore and
// mirror_z the hierarchy keeps an in-memory copy in which each inner node
// holds both children's boxes side by side, laid out in small subtrees of
// adjacent cache lines. The query visits the same nodes in the same order
// as a walk of the stored nodes would, with box tests that give the same
// distances and decisions. With a
// bvh_triangle_intersector it tests the triangles of a leaf itself, four
// at a time.
class PVCORE_EXPORT bvh {
public:
    static constexpr int max_depth = 63;

    bvh();
    ~bvh();
    bvh(const bvh&) = delete;
    bvh& operator=(const bvh&) = delete;

    void build(const bvh_primitive_iterator& primitives);

    // Nearest hit closer than hit.t; true when hit was updated.
    bool intersect(const bvh_ray& ray, bvh_hit& hit, const bvh_primitive_intersector& intersector) const;

    // Slab test; a NaN from a ray lying in a slab plane never decides.
    static bool intersect_box(const bvh_ray& ray, const bvh_node& node, float& entry, float& exit);
    static bool intersect_box(const bvh_ray& ray, const bvh_box& box, float& entry, float& exit);
    // Plan-view containment of point (x, y); near and far are the z offsets
    // of the box's bottom and top from the point.
    static bool intersect_box_vertical(const float* point, const bvh_node& node, float& near, float& far);

    void set_nodes(const void* nodes, int32_t count);
    void set_primitives(const int32_t* primitives, int32_t count);

    bool valid() const { return m_valid; }
    // Every primitive number lies in [0, limit).
    bool primitives_below(int32_t limit) const;

    const bvh_node* nodes() const { return m_nodes; }
    int32_t node_count() const { return m_nodeCount; }
    const int32_t* primitives() const { return m_primitives; }
    int32_t primitive_count() const { return m_primitiveCount; }

    void mirror_z();
    void print_root_box() const;
    void reserve_nodes(int32_t n);

private:
    friend class bvh_triangle_intersector;

    void clear();
    void check();
    void build_pairs();
    void layout_pairs();
    void free_pairs();

    bvh_node* m_nodes = nullptr;
    int32_t m_nodeCount = 0;
    int32_t m_nodeCapacity = 0;
    int32_t* m_primitives = nullptr;
    int32_t m_primitiveCount = 0;
    float m_tolerance = 0.f;
    bool m_valid = false;
    bvh_child_pair* m_pairs = nullptr; // the query copy; null when not valid or the root is a leaf
    bool m_orderedBoxes = false;       // every box in m_pairs is finite with minimum <= maximum
    bool m_fetchAhead = false;         // the pairs are too many to stay cached: fetch subtrees early
    // Process-wide unique number of the current primitive list, so that an
    // intersector that copied the list's order can tell that it still holds.
    uint64_t m_listVersion = 0;
};

} // namespace vexa
