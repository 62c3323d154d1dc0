#pragma once

#include <cstddef>

#include "bvh_types.h"
#include "pvcore_export.h"

namespace vexa {

class bvh_primitive_iterator;
class bvh_primitive_intersector;
class bvh_triangle_intersector;
struct bvh_child_pair;
struct bvh_wide_node;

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
// mirror_z the hierarchy keeps an in-memory copy. When every box is finite,
// ordered (minimum <= maximum) and inside its parent's box, as in every
// hierarchy this class builds, the copy is wide: each node holds the boxes
// of up to four children side by side (an inner node's children and,
// chosen by box area, grandchildren in place of their parents), the query
// tests a ray against them at once and visits the children it hits nearest
// entry first. Where the processor has AVX2 and the hierarchy is not very
// large (pairs of up to 8 MB), nodes hold up to eight children and the walk
// runs on AVX2; nodes of at most four children stay four-wide. Otherwise
// each inner node keeps both children's boxes side by side, laid out in
// small subtrees of adjacent cache lines, and the query visits the nodes in
// the order of a walk of the stored nodes (nearer child first, the first on
// a tie). Either way the box tests give the decisions of intersect_box and
// intersect_box_vertical. In the hierarchies the tests and the benchmark
// build, the wide copy takes less memory than the pairs (one cache line
// per inner node).
//
// The answer does not depend on the order of the walk: of hits at equal
// distance the lower primitive number wins, a hit must be strictly closer
// than the hit.t the caller passed in, and a node is skipped only when the
// ray enters it beyond hit.t (the caller's until a hit is found, then the
// best) by more than a relative cull_margin, so that the rounding of box
// and triangle tests cannot hide a hit at an equal or slightly smaller
// computed distance. With a
// bvh_triangle_intersector the query tests the triangles of a leaf itself,
// four at a time. The copy names a leaf's primitives through a query list
// of its own, in blocks of four: each leaf's run of up to four lies whole
// in one block (shared with nearby leaves' runs), a longer run starts a
// block (when no two leaves' runs overlap; else the list is the primitive
// list), so that a leaf of up to four triangles is one block test.
class PVCORE_EXPORT bvh {
public:
    static constexpr int max_depth = 63;
    // A node entered beyond hit.t * (1 + cull_margin) is skipped.
    static constexpr float cull_margin = 1.f / 65536;

    bvh();
    ~bvh();
    bvh(const bvh&) = delete;
    bvh& operator=(const bvh&) = delete;

    void build(const bvh_primitive_iterator& primitives);

    // Nearest hit closer than hit.t (of equal distances, the lower primitive
    // number); true when hit was updated.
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

    // Bytes of the in-memory query copy.
    size_t query_copy_bytes() const;
    // Widest nodes (4 or 8 children) that query copies made from now on may
    // use; eight needs AVX2 and is the default where the processor has it.
    // For tests and comparisons of the two walks.
    static void set_widest_nodes(int children);

    void mirror_z();
    void print_root_box() const;
    void reserve_nodes(int32_t n);

private:
    friend class bvh_triangle_intersector;

    void clear();
    void check();
    void build_pairs();
    bool nested_boxes() const;
    void layout_pairs(const int32_t* leafRef);
    void layout_wide(const int32_t* leafRef);
    void free_pairs();

    bvh_node* m_nodes = nullptr;
    int32_t m_nodeCount = 0;
    int32_t m_nodeCapacity = 0;
    int32_t* m_primitives = nullptr;
    int32_t m_primitiveCount = 0;
    float m_tolerance = 0.f;
    bool m_valid = false;
    // The query list (see above): list entries of the leaves' runs, -1 in
    // the gaps; made with the query copy.
    int32_t* m_slots = nullptr;
    int32_t m_slotCount = 0;
    // The query copy, one of the three; all null when not valid or the root is a leaf.
    bvh_wide_node* m_wide = nullptr;  // four-wide nodes
    bvh_wide_node* m_wide8 = nullptr; // eight-wide nodes, each one or two 128-byte units
    int32_t m_wideCount = 0;          // 128-byte units of m_wide or m_wide8
    bvh_child_pair* m_pairs = nullptr;
    int32_t m_pairCount = 0;
    bool m_orderedBoxes = false; // every box in m_pairs is finite with minimum <= maximum
    bool m_fetchAhead = false;   // the copy is too large to stay cached: fetch nodes early
    // Process-wide unique number of the current primitive list and nodes,
    // so that an intersector that copied the query list's order can tell
    // that it still holds.
    uint64_t m_listVersion = 0;
};

} // namespace vexa
