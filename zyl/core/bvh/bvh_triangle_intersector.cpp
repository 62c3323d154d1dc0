/*
 * Copies triangles into blocks of four, as one corner and two edges each, and answers
 * single-primitive ray tests from that copy. The constructor first settles a storage place for
 * every triangle, then fills the blocks. intersect() maps a primitive number to its place and
 * reads one lane of the block test. ordered_for() tells whether a hierarchy's query list still
 * matches the stored order.
 */
#include "bvh_triangle_intersector.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "bvh.h"
#include "triangle_block.h"

namespace vexa {

bvh_triangle_intersector::bvh_triangle_intersector(const void* vertices, int32_t stride, const int32_t* triangles,
                                                   int32_t count, const bvh* order)
    : m_count(count > 0 ? count : 0)
{
    // The hierarchy's query list decides the order when it names only these
    // triangles; a triangle it names twice is stored twice, one it does not
    // name is stored behind the list, and its gaps stay empty lanes.
    const int32_t* list = nullptr;
    int32_t listCount = 0;
    if (order && order->valid() && order->m_slots && order->primitives_below(m_count)) {
        list = order->m_slots;
        listCount = order->m_slotCount;
        m_order = order;
        m_orderList = order->m_listVersion;
    }
    int64_t places = m_count;
    if (list) {
        // The extra element keeps the request above zero bytes when there are no triangles:
        // malloc(0) may return null, which would pass for a failure here.
        m_place = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * (size_t(m_count) + 1)));
        if (!m_place)
            throw std::bad_alloc();
        std::fill(m_place, m_place + m_count, -1);
        // Walking backwards leaves the first of a repeated triangle's places in m_place: for a
        // list 5, -1, 5 the entry for 5 ends as 0.
        for (int32_t k = listCount - 1; k >= 0; --k)
            if (list[k] >= 0)
                m_place[list[k]] = k;
        places = listCount;
        for (int32_t p = 0; p < m_count; ++p)
            if (m_place[p] < 0)
                m_place[p] = static_cast<int32_t>(places++);
        if (places > INT32_MAX) {
            // The destructor does not run when a constructor throws, so m_place is freed by hand.
            std::free(m_place);
            throw std::bad_alloc();
        }
    }
    const size_t blocks = size_t((places + 3) / 4);
    const size_t bytes = (std::max<size_t>(blocks, 1) * sizeof(triangle_block) + 63) / 64 * 64;
    m_blocks = static_cast<triangle_block*>(allocate_for_queries(bytes));
    if (!m_blocks) {
        std::free(m_place);
        throw std::bad_alloc();
    }
    std::memset(m_blocks, 0, bytes);

    const unsigned char* base = static_cast<const unsigned char*>(vertices);
    auto store = [&](int64_t place, int32_t primitive) {
        float v[3][3];
        for (int c = 0; c < 3; ++c)
            std::memcpy(v[c], base + int64_t(triangles[3 * int64_t(primitive) + c]) * stride, sizeof v[c]);
        triangle_block& b = m_blocks[place >> 2];
        const int l = static_cast<int>(place & 3);
        b.ax[l] = v[0][0], b.ay[l] = v[0][1], b.az[l] = v[0][2];
        b.e1x[l] = v[1][0] - v[0][0], b.e1y[l] = v[1][1] - v[0][1], b.e1z[l] = v[1][2] - v[0][2];
        b.e2x[l] = v[2][0] - v[0][0], b.e2y[l] = v[2][1] - v[0][1], b.e2z[l] = v[2][2] - v[0][2];
    };
    if (!list) {
        for (int32_t p = 0; p < m_count; ++p)
            store(p, p);
        return;
    }
    for (int32_t k = 0; k < listCount; ++k)
        if (list[k] >= 0)
            store(k, list[k]);
    // Places from listCount on belong to triangles the list does not name; the loop above has
    // stored the others.
    for (int32_t p = 0; p < m_count; ++p)
        if (m_place[p] >= listCount)
            store(m_place[p], p);
}

bvh_triangle_intersector::~bvh_triangle_intersector()
{
    std::free(m_blocks);
    std::free(m_place);
}

bool bvh_triangle_intersector::ordered_for(const bvh& h) const
{
    // The version is unique across the process, so another hierarchy later created at the same
    // address does not match.
    return m_order == &h && m_orderList == h.m_listVersion;
}

bool bvh_triangle_intersector::intersect(uint32_t primitive, const bvh_ray& ray, float* out) const
{
    if (primitive >= static_cast<uint32_t>(m_count))
        return false;
    const int32_t at = place(primitive);
    __m128 t, u, v;
    // All four lanes are tested, but only the primitive's own counts: place 6 is lane 2 of block
    // 1.
    const int mask = intersect_block(m_blocks[at >> 2], triangle_ray(ray), t, u, v);
    const int lane = at & 3;
    if (!(mask >> lane & 1))
        return false;
    alignas(16) float tl[4], ul[4], vl[4];
    _mm_store_ps(tl, t);
    _mm_store_ps(ul, u);
    _mm_store_ps(vl, v);
    out[0] = tl[lane];
    out[1] = ul[lane];
    out[2] = vl[lane];
    return true;
}

} // namespace vexa
