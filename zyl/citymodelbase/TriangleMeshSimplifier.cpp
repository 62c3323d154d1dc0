#include "TriangleMeshSimplifier.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

// Two values computed side by side in SSE2 lanes, each lane doing the
// operations of the scalar code in its order, give the scalar code's bits.
// Not where the compiler may fuse multiplies and adds in the scalar code.
#if defined(__SSE2__) && !defined(__FMA__)
#define ZYL_SIMPLIFIER_LANES 1
#include <emmintrin.h>
#endif

#include "Quadric.h"
#include "TriangleMesh.h"
#include "TriangleMeshTool.h"
#include "TriangleMeshTopology.h"

namespace zyl {

namespace {

constexpr unsigned int None = TriangleMeshTopology::None;

// Merging `removed` into `survivor`, which keeps its own position; the cost
// is the merged quadric's error there.
struct CollapseCandidate {
    double cost;
    unsigned int removed;
    unsigned int survivor;
};

// A cost's bits turned so that they order as unsigned numbers order, -0
// taken as +0 (which compares equal to it). Costs that are not numbers are
// never filed.
uint64_t orderedBits(double cost)
{
    cost += 0.0; // -0 becomes +0
    uint64_t bits;
    std::memcpy(&bits, &cost, sizeof bits);
    return bits >> 63 ? ~bits : bits | uint64_t(1) << 63;
}

double costOf(uint64_t ordered)
{
    const uint64_t bits = ordered >> 63 ? ordered & ~(uint64_t(1) << 63) : ~ordered;
    double cost;
    std::memcpy(&cost, &bits, sizeof bits);
    return cost;
}

// A candidate as one unsigned 128-bit number: the cost's ordered bits above
// the removed vertex and the survivor. Keys order candidates by cost, then
// removed, then survivor. Candidates of cost NaN are never filed, so this is
// a strict total order over the filed candidates (one per edge).
using CandidateKey = unsigned __int128;

CandidateKey keyOf(const CollapseCandidate& c)
{
    return CandidateKey(orderedBits(c.cost)) << 64 | uint64_t(c.removed) << 32 | c.survivor;
}

CollapseCandidate candidateOf(CandidateKey key)
{
    return {costOf(uint64_t(key >> 64)), static_cast<unsigned int>(uint64_t(key) >> 32),
            static_cast<unsigned int>(key)};
}

// An indexed four-ary heap of candidates in the order of their keys (see
// keyOf), held as those keys, whose comparisons need no branches. Its elements are
// laid out so that element 3 starts a 64-byte line: the children of element
// i (4i+1 to 4i+4) then share one line. An element is named by a slot that
// stays with it while it moves; the heap keeps each slot's position in a
// table of its own, so that moving elements touches no memory but the
// heap's.
class CandidateQueue {
public:
    CandidateQueue() = default;
    CandidateQueue(const CandidateQueue&) = delete;
    CandidateQueue& operator=(const CandidateQueue&) = delete;
    ~CandidateQueue() { std::free(m_block); }

    // Room for `capacity` elements; the queue is empty afterwards. A block
    // of that size or more is kept.
    void reset(size_t capacity)
    {
        m_size = 0;
        if (capacity > m_capacity) {
            std::free(m_block);
            m_block = nullptr;
            m_capacity = 0;
            const size_t bytes = ((capacity + 3) * sizeof(CandidateKey) + 63) / 64 * 64;
            m_block = static_cast<CandidateKey*>(std::aligned_alloc(64, bytes));
            if (!m_block)
                throw std::bad_alloc();
            m_capacity = capacity;
        }
        m_slotOf.clear();
        m_position.clear();
        m_freeSlots.clear();
        m_slotOf.reserve(capacity);
        m_position.reserve(capacity);
    }

    bool empty() const { return m_size == 0; }
    size_t size() const { return m_size; }
    CollapseCandidate top() const { return candidateOf(item(0)); }
    // The survivor of the element of `slot`.
    unsigned int survivorAt(unsigned int slot) const { return static_cast<unsigned int>(item(m_position[slot])); }

    // The first element's cheapest child, the next first element unless
    // the queue changes in between; false without children.
    bool cheapestChild(CollapseCandidate& child) const
    {
        if (m_size < 2)
            return false;
        CandidateKey best = item(1);
        for (size_t i = 2; i < 5 && i < m_size; ++i)
            best = std::min(best, item(i));
        child = candidateOf(best);
        return true;
    }

    // The key of the element of `slot`.
    CandidateKey keyAt(unsigned int slot) const { return item(m_position[slot]); }

    unsigned int insert(CandidateKey key)
    {
        const unsigned int slot = append(key);
        siftUp(m_size - 1);
        return slot;
    }

    // Adds c out of order; heapify() restores the order.
    unsigned int append(const CollapseCandidate& c) { return append(keyOf(c)); }
    unsigned int append(CandidateKey key)
    {
        unsigned int slot;
        if (m_freeSlots.empty()) {
            slot = static_cast<unsigned int>(m_position.size());
            m_position.push_back(0);
        } else {
            slot = m_freeSlots.back();
            m_freeSlots.pop_back();
        }
        if (m_slotOf.size() == m_size)
            m_slotOf.push_back(slot);
        place(m_size++, key, slot);
        return slot;
    }

    void heapify()
    {
        for (size_t i = m_size > 1 ? (m_size - 2) / 4 + 1 : 0; i-- > 0;)
            siftDown(i);
    }

    void update(unsigned int slot, CandidateKey key)
    {
        const size_t pos = m_position[slot];
        const CandidateKey old = item(pos);
        item(pos) = key;
        if (key < old)
            siftUp(pos);
        else if (old < key)
            siftDown(pos);
    }

    void erase(unsigned int slot)
    {
        const size_t pos = m_position[slot];
        m_freeSlots.push_back(slot);
        const CandidateKey gone = item(pos);
        --m_size;
        if (pos == m_size)
            return;
        place(pos, item(m_size), m_slotOf[m_size]);
        if (item(pos) < gone)
            siftUp(pos);
        else
            siftDown(pos);
    }

private:
    CandidateKey& item(size_t i) { return m_block[3 + i]; }
    const CandidateKey& item(size_t i) const { return m_block[3 + i]; }

    void place(size_t i, CandidateKey key, unsigned int slot)
    {
        item(i) = key;
        m_slotOf[i] = slot;
        m_position[slot] = static_cast<unsigned int>(i);
    }

    void siftUp(size_t i)
    {
        const CandidateKey key = item(i);
        const unsigned int slot = m_slotOf[i];
        while (i > 0) {
            const size_t parent = (i - 1) / 4;
            if (!(key < item(parent)))
                break;
            place(i, item(parent), m_slotOf[parent]);
            i = parent;
        }
        place(i, key, slot);
    }

    void siftDown(size_t i)
    {
        const CandidateKey key = item(i);
        const unsigned int slot = m_slotOf[i];
        for (;;) {
            const size_t first = 4 * i + 1;
            if (first >= m_size)
                break;
            size_t child = first;
            CandidateKey least = item(first);
            if (first + 4 <= m_size) {
                // A full set of children: selected without branches.
                for (size_t j = first + 1; j < first + 4; ++j) {
                    const CandidateKey k = item(j);
                    const bool less = k < least;
                    least = less ? k : least;
                    child = less ? j : child;
                }
            } else {
                for (size_t j = first + 1; j < m_size; ++j)
                    if (item(j) < least) {
                        least = item(j);
                        child = j;
                    }
            }
            if (!(least < key))
                break;
            place(i, least, m_slotOf[child]);
            i = child;
        }
        place(i, key, slot);
    }

    CandidateKey* m_block = nullptr;
    size_t m_capacity = 0; // elements the block has room for
    size_t m_size = 0;
    std::vector<unsigned int> m_slotOf;   // slot of each element
    std::vector<unsigned int> m_position; // position of each slot
    std::vector<unsigned int> m_freeSlots;
};
// A filed candidate, kept in the option list of its removed vertex, its
// cost as ordered bits (see orderedBits), so that the cheapest option is
// found by integer comparisons without branches. Packed: the lists are
// scanned on every collapse and their size is memory traffic.
#pragma pack(push, 4)
struct Option {
    uint64_t cost;
    unsigned int survivor;
};
#pragma pack(pop)

// The slots of a pool: a vector without the clearing of the slots it
// adds. Every slot is written before it is read (a list reads only its
// first size slots), and clearing them would be one more pass over all
// the blocks laid out, on every call.
template <typename T>
class SlotBuffer {
    static_assert(std::is_trivially_copyable<T>::value, "slots are moved as bytes");

public:
    SlotBuffer() = default;
    SlotBuffer(const SlotBuffer&) = delete;
    SlotBuffer& operator=(const SlotBuffer&) = delete;
    ~SlotBuffer() { std::free(m_data); }

    T* data() { return m_data; }
    const T* data() const { return m_data; }
    size_t size() const { return m_size; }
    T& operator[](size_t i) { return m_data[i]; }

    void reserve(size_t n)
    {
        if (n > m_capacity)
            reallocate(n);
    }
    // The slots added keep whatever the memory held.
    void resize(size_t n)
    {
        if (n > m_capacity)
            reallocate(std::max(n, 2 * m_size));
        m_size = n;
    }

private:
    void reallocate(size_t capacity)
    {
        T* data = static_cast<T*>(std::realloc(m_data, capacity * sizeof(T)));
        if (!data)
            throw std::bad_alloc();
        m_data = data;
        m_capacity = capacity;
    }

    T* m_data = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
};

// A list held in a block of a power-of-two number of slots of a pool.
struct BlockList {
    unsigned int begin;
    unsigned int size : 26;
    unsigned int capacityLog : 6; // the block has 2^capacityLog slots; 0: no block
};

// A free block keeps the next free block of its size in its first slot.
unsigned int& freeLink(Option& option)
{
    return option.survivor;
}
unsigned int& freeLink(unsigned int& slot)
{
    return slot;
}

// The blocks of the lists of one kind, in one array; a released block is
// handed out again for the next list of its size. The smallest block has
// 2^MinLog slots.
template <typename T, unsigned int MinLog>
class BlockPool {
public:
    // No blocks handed out; the slots' memory stays.
    void clear()
    {
        m_used = 0;
        m_free.clear();
    }
    void reserve(size_t slots) { m_slots.reserve(slots); }
    T* at(const BlockList& list) { return m_slots.data() + list.begin; }
    const T* at(const BlockList& list) const { return m_slots.data() + list.begin; }

    static unsigned int capacityOf(const BlockList& list) { return list.capacityLog ? 1u << list.capacityLog : 0; }

    // Moves the list to a block of at least `capacity` slots, more than its
    // own has.
    void grow(BlockList& list, unsigned int capacity)
    {
        unsigned int capacityLog = MinLog;
        while (1u << capacityLog < capacity)
            ++capacityLog;
        const unsigned int begin = allocate(capacityLog);
        std::copy(at(list), at(list) + list.size, m_slots.data() + begin);
        const unsigned int size = list.size;
        release(list);
        list.begin = begin;
        list.size = size;
        list.capacityLog = capacityLog;
    }

    // Gives each of the empty lists lists(0) to lists(n - 1) a block for
    // counts(i) slots (none for 0), one after the other in a pool that held
    // no blocks yet.
    template <typename Counts, typename Lists>
    void layOut(unsigned int n, Counts counts, Lists lists)
    {
        unsigned int used = m_used;
        for (unsigned int i = 0; i < n; ++i) {
            const unsigned int count = counts(i);
            if (!count)
                continue;
            unsigned int capacityLog = MinLog;
            while (1u << capacityLog < count)
                ++capacityLog;
            BlockList& list = lists(i);
            list.begin = used;
            list.size = 0;
            list.capacityLog = capacityLog;
            used += 1u << capacityLog;
        }
        m_used = used;
        if (m_used > m_slots.size())
            m_slots.resize(m_used);
    }

    void release(BlockList& list)
    {
        list.size = 0;
        if (list.capacityLog == 0)
            return;
        if (m_free.size() <= list.capacityLog)
            m_free.resize(list.capacityLog + 1, None);
        freeLink(m_slots[list.begin]) = m_free[list.capacityLog];
        m_free[list.capacityLog] = list.begin;
        list.capacityLog = 0;
    }

private:
    unsigned int allocate(unsigned int capacityLog)
    {
        if (capacityLog < m_free.size() && m_free[capacityLog] != None) {
            const unsigned int begin = m_free[capacityLog];
            m_free[capacityLog] = freeLink(m_slots[begin]);
            return begin;
        }
        const unsigned int begin = m_used;
        m_used += 1u << capacityLog;
        if (m_used > m_slots.size())
            m_slots.resize(std::max(m_slots.size() * 2, size_t(m_used)));
        return begin;
    }

    SlotBuffer<T> m_slots;
    unsigned int m_used = 0;          // the slots from here on were never handed out
    std::vector<unsigned int> m_free; // first free block per size class
};

// What a collapse reads of a vertex, in two cache lines of their own: its
// quadric, its position relative to the mesh's centre (see Centre), its
// option list, the corners of its active triangles, and its place in the
// queue or the reserve.
struct alignas(64) Vertex {
    Quadric quadric;
    Vec<3, double> position;
    BlockList options{};
    BlockList corners{};
    unsigned int queueSlot = None; // None while the vertex is not in the queue
    unsigned int listed = 0;       // 1 + the reserve bucket it is listed under; 0: none
};
static_assert(sizeof(Vertex) == 128, "a vertex fills two cache lines");

// The vertices, in one block that the next mesh fills again.
class VertexTable {
public:
    // Vertex v at positions[v] - centre, in one pass over the table.
    void load(const DynamicBuffer<Vec<3, double>>& positions, const Vec<3, double>& centre)
    {
        m_vertices.clear();
        m_vertices.reserve(positions.size());
        // Copies of one blank vertex: a vertex made in place is cleared
        // by a string instruction, whose start costs more than the
        // copy's eight stores.
        const Vertex blank;
        for (uint64_t i = 0; i < positions.size(); ++i) {
            m_vertices.push_back(blank);
            const Vec<3, double>& p = positions[i];
            m_vertices.back().position = Vec<3, double>(p.x - centre.x, p.y - centre.y, p.z - centre.z);
        }
    }
    size_t size() const { return m_vertices.size(); }
    Vertex& operator[](unsigned int v) { return m_vertices.data()[v]; }
    const Vertex& operator[](unsigned int v) const { return m_vertices.data()[v]; }

private:
    std::vector<Vertex> m_vertices;
};

// Starts loading the cache line at p. GCC may drop __builtin_prefetch from a
// loop that does nothing else, so x86 gets the instruction itself.
inline void prefetchLine(const void* p)
{
#if defined(__GNUC__) && defined(__x86_64__)
    asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(p)));
#else
    __builtin_prefetch(p);
#endif
}

bool contains(const std::vector<unsigned int>& list, unsigned int v)
{
    bool found = false;
    for (unsigned int u : list)
        found |= u == v;
    return found;
}

// A list of numbers written through a pointer: its room grows to the most
// it was asked for and stays, so filling it needs no checks per element.
class IndexList {
public:
    const unsigned int* begin() const { return m_items.data(); }
    const unsigned int* end() const { return m_items.data() + m_size; }
    size_t size() const { return m_size; }

    // Room for n elements from the start; the list keeps its size.
    unsigned int* room(size_t n)
    {
        if (m_items.size() < n)
            m_items.resize(std::max(n, 2 * m_items.size()));
        return m_items.data();
    }
    void resize(size_t n) { m_size = n; }
    // Element by element: the lists are short, shorter than a call to
    // memmove pays for.
    void assign(const unsigned int* first, const unsigned int* last)
    {
        unsigned int* items = room(last - first);
        for (const unsigned int* p = first; p != last; ++p)
            *items++ = *p;
        m_size = last - first;
    }

private:
    std::vector<unsigned int> m_items;
    size_t m_size = 0;
};

#ifndef ZYL_SIMPLIFIER_LANES
double dot(const Vec<3, double>& a, const Vec<3, double>& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vec<3, double> cross(const Vec<3, double>& a, const Vec<3, double>& b)
{
    return Vec<3, double>(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
#endif

unsigned int nextCorner(unsigned int c)
{
    return TriangleMeshTopology::NextCorner(c);
}
unsigned int previousCorner(unsigned int c)
{
    return TriangleMeshTopology::PrevCorner(c);
}

// The edge table holds exactly one candidate per edge between two inner
// (non-boundary) vertices: every edge gets one in the initial pass, a
// collapse drops all candidates of both its end points, and the survivor
// then gathers one for each of its edges. So the table never already holds
// a pair that is gathered, and dropping a vertex's candidates is emptying
// its option list and taking its pairs out of its neighbours' lists. A
// refused candidate leaves its list: like a refused table entry it is not
// offered again until one of its ends takes part in a collapse, which
// gathers the pair afresh.
//
// Each vertex with options has one element, its cheapest option as (cost,
// vertex, survivor); the first of all elements in candidate order is the
// first candidate of the whole table. The elements of the lowest cost
// buckets are in a small indexed heap, the others wait in a reserve of
// per-bucket lists (see bucketOf). A collapse re-keys only the vertices
// whose lists changed, so nothing stale is ever taken.
//
// The mesh is a corner table over the work copy of the indices: corner c
// belongs to triangle c / 3 and holds vertex m_work[c], and each vertex
// lists the corners of its active triangles in a block of its own. An
// active triangle names three different vertices.
//
// One simplification serves one mesh after the other: load() takes in the
// next, and the memory of the ones before is used again.
class Simplification {
public:
    void load(const TriangleMesh& input)
    {
        m_work.clear();
        m_work.append(IDataArray<const unsigned int>(input.indices.data(), input.indices.size()));
        m_vertices.load(input.positions, Centre(input.positions));
        m_corners.clear();
        m_options.clear();
        m_gathering = 0;
        m_ahead = Lookahead();
        // In triangle order, so that a vertex's quadric is the same sum
        // whoever computes it; two triangles' quadrics at a time.
        const uint64_t triangles = m_work.size() / 3;
        const auto add = [&](const unsigned int* corners, const Quadric& q) {
            for (int k = 0; k < 3; ++k)
                m_vertices[corners[k]].quadric += q;
        };
        uint64_t t = 0;
        for (; t + 1 < triangles; t += 2) {
            const unsigned int* a = &m_work[3 * t];
            const unsigned int* b = a + 3;
            Quadric qa, qb;
            Quadric::FromTrianglePair(m_vertices[a[0]].position, m_vertices[a[1]].position, m_vertices[a[2]].position,
                                      m_vertices[b[0]].position, m_vertices[b[1]].position, m_vertices[b[2]].position,
                                      qa, qb);
            add(a, qa);
            add(b, qb);
        }
        if (t < triangles) {
            const unsigned int* a = &m_work[3 * t];
            add(a, Quadric(m_vertices[a[0]].position, m_vertices[a[1]].position, m_vertices[a[2]].position));
        }
        listCorners();
        markBoundaryVertices();
        m_mark.assign(m_vertices.size(), 0);
        bool degenerate = false;
        for (unsigned int t = 0; t < m_active.size(); ++t) {
            const unsigned int a = m_work[3 * t], b = m_work[3 * t + 1], c = m_work[3 * t + 2];
            if (a == b || a == c || b == c) {
                excludeTriangle(t);
                degenerate = true;
            }
        }
        // Without degenerate triangles the neighbours met while marking the
        // boundary are those of the active triangles.
        m_higherKnown = !degenerate;
    }

    // The centre of the positions' box, rounded down to whole units. The
    // simplifier works on the positions moved by it: quadrics and fold-over
    // tests then see small coordinates, so a mesh at map coordinates (UTM,
    // millions of metres) is simplified like the same mesh at the origin,
    // where far from it the planes' constant terms would swallow the
    // heights. Whole units keep the move exact for the coordinates of both
    // meshes. Positions that are not numbers stay so (their vertices are
    // never merged away).
    static Vec<3, double> Centre(const DynamicBuffer<Vec<3, double>>& positions)
    {
        double low[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, high[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
        for (uint64_t i = 0; i < positions.size(); ++i)
            for (int k = 0; k < 3; ++k) {
                const double v = positions[i][k];
                if (!std::isfinite(v))
                    continue;
                low[k] = std::min(low[k], v);
                high[k] = std::max(high[k], v);
            }
        double centre[3];
        for (int k = 0; k < 3; ++k)
            centre[k] = low[k] <= high[k] ? std::floor(low[k] / 2 + high[k] / 2) : 0.0;
        return Vec<3, double>(centre[0], centre[1], centre[2]);
    }

    bool run(double maxError)
    {
        m_maxError = maxError;
        initialPass();
        bool collapsed = false;
        for (;;) {
            if (m_queue.empty())
                refill();
            if (m_queue.empty())
                break;
            // Only candidates within the bound are filed, so the first one
            // is never above it.
            const CollapseCandidate next = m_queue.top();
            prepare(next.removed, next.survivor);
            const bool folds = foldsOver(next.removed, next.survivor);
            stepLookahead();
            if (folds) {
                removeOption(next.removed, next.survivor);
                rekey(next.removed);
                continue;
            }
            collapse(next.removed, next.survivor);
            collapsed = true;
        }
        return collapsed;
    }

    // The active triangles renumbered over the vertices that still have
    // one, into indices; those vertices in ascending order are returned.
    const DynamicBuffer<unsigned int>& getResult(DynamicBuffer<unsigned int>& indices)
    {
        const unsigned int n = static_cast<unsigned int>(m_vertices.size());
        std::vector<unsigned int>& renumber = m_perVertex;
        renumber.resize(n);
        DynamicBuffer<unsigned int>& vertices = m_kept;
        vertices.clear();
        for (unsigned int v = 0; v < n; ++v)
            if (m_vertices[v].corners.size) {
                renumber[v] = static_cast<unsigned int>(vertices.size());
                vertices.push_back(v);
            }
        indices.clear();
        indices.reserve(static_cast<uint64_t>(std::count(m_active.begin(), m_active.end(), true)) * 3);
        for (unsigned int t = 0; t < m_active.size(); ++t)
            if (m_active[t])
                for (unsigned int c = 3 * t; c < 3 * t + 3; ++c)
                    indices.push_back(renumber[m_work[c]]);
        return vertices;
    }

private:
    // Every triangle active, in the corner lists of its vertices.
    void listCorners()
    {
        const unsigned int n = static_cast<unsigned int>(m_vertices.size());
        const unsigned int corners = static_cast<unsigned int>(m_work.size());
        m_active.assign(corners / 3, true);
        std::vector<unsigned int>& count = m_perVertex;
        count.assign(n, 0);
        for (unsigned int c = 0; c < corners; ++c)
            ++count[m_work[c]];
        // Merged lists take new blocks; room for as many again.
        m_corners.reserve(4 * size_t(corners));
        m_corners.layOut(
            n, [&](unsigned int v) { return count[v]; },
            [&](unsigned int v) -> BlockList& { return m_vertices[v].corners; });
        for (unsigned int c = 0; c < corners; ++c) {
            BlockList& list = m_vertices[m_work[c]].corners;
            m_corners.at(list)[list.size++] = c;
        }
    }

    // A vertex is on the boundary when one of its edges occurs an odd
    // number of times among the triangles' edges, degenerate triangles
    // included. Each occurrence of an edge (v, u) is one corner of v whose
    // next or previous corner holds u, so the corner lists count them
    // vertex by vertex. A self-edge (v, v) is counted through the next
    // corners only, as its previous-corner sighting is the same occurrence
    // again.
    //
    // The distinct vertices met from v are v's neighbours among all the
    // triangles; those numbered above v are kept in m_higher (from
    // m_higherStart[v] to m_higherStart[v + 1]) for the initial pass.
    void markBoundaryVertices()
    {
        const unsigned int n = static_cast<unsigned int>(m_vertices.size());
        m_boundary.assign(n, false);
        m_higher.clear();
        m_higher.reserve(m_work.size() / 2 + n);
        m_higherStart.resize(size_t(n) + 1);
        std::vector<unsigned int>& owner = m_perVertex;
        owner.assign(n, None);
        std::vector<unsigned char>& odd = m_odd;
        odd.assign(n, 0);
        std::vector<unsigned int>& seen = m_seen;
        for (unsigned int v = 0; v < n; ++v) {
            seen.clear();
            m_higherStart[v] = static_cast<unsigned int>(m_higher.size());
            const auto count = [&](unsigned int u) {
                if (owner[u] != v) {
                    owner[u] = v;
                    odd[u] = 0;
                    seen.push_back(u);
                }
                odd[u] ^= 1;
            };
            const BlockList& list = m_vertices[v].corners;
            const unsigned int* corners = m_corners.at(list);
            for (unsigned int i = 0; i < list.size; ++i) {
                const unsigned int next = m_work[nextCorner(corners[i])], prev = m_work[previousCorner(corners[i])];
                count(next);
                if (prev != v)
                    count(prev);
            }
            for (unsigned int u : seen) {
                if (odd[u]) {
                    m_boundary[v] = true;
                    m_boundary[u] = true;
                }
                if (u > v)
                    m_higher.push_back(u);
            }
        }
        m_higherStart[n] = static_cast<unsigned int>(m_higher.size());
    }

    void excludeTriangle(unsigned int t)
    {
        if (!m_active[t])
            return;
        m_active[t] = false;
        for (unsigned int c = 3 * t; c < 3 * t + 3; ++c)
            dropCorner(c);
    }

    // Takes corner c out of the list of its vertex.
    void dropCorner(unsigned int c)
    {
        BlockList& list = m_vertices[m_work[c]].corners;
        unsigned int* corners = m_corners.at(list);
        // The whole list is searched, without branches: where the corner
        // lies is no pattern to predict.
        unsigned int at = list.size;
        for (unsigned int i = 0; i < list.size; ++i)
            at = corners[i] == c ? i : at;
        if (at == list.size)
            return;
        corners[at] = corners[--list.size];
    }

    // Merges m into s: the triangles of both leave, m's other corners name
    // s and join s's list. m's corners were taken by prepare; m's own list
    // is let go as a whole, so the triangles that leave are taken out of
    // the lists of their other two vertices only.
    //
    // The third vertices of the triangles that leave go to m_leftBehind.
    void merge(unsigned int m, unsigned int s)
    {
        unsigned int leaving = 0;
        unsigned int* left = m_leftBehind.room(m_cornersOfM.size());
        for (unsigned int c : m_cornersOfM) {
            const unsigned int next = nextCorner(c), previous = previousCorner(c);
            if (m_work[next] != s && m_work[previous] != s)
                continue;
            m_active[c / 3] = false;
            dropCorner(next);
            dropCorner(previous);
            left[leaving++] = m_work[next] == s ? m_work[previous] : m_work[next];
        }
        m_leftBehind.resize(leaving);
        BlockList& to = m_vertices[s].corners;
        const unsigned int merged = to.size + static_cast<unsigned int>(m_cornersOfM.size()) - leaving;
        if (merged > m_corners.capacityOf(to))
            m_corners.grow(to, merged);
        unsigned int* target = m_corners.at(to) + to.size;
        for (unsigned int c : m_cornersOfM)
            if (m_active[c / 3]) {
                m_work[c] = s;
                *target++ = c;
            }
        to.size = merged;
        m_corners.release(m_vertices[m].corners);
    }

    // The end point whose own position gives the smaller error of the merged
    // quadric survives there; that error is the cost. On a tie the vertex
    // whose candidates are gathered survives.
    CollapseCandidate candidate(unsigned int a, unsigned int b) const
    {
        double ea, eb;
        evaluateSum(m_vertices[a], m_vertices[b], ea, eb);
        if (eb < ea)
            return {eb, a, b};
        return {ea, b, a};
    }

    // The sum of the quadrics of a and b at the position of each: what
    // (qa + qb).evaluate gives there, bit for bit. With SSE2 both values are
    // computed side by side, each lane doing the same operations in the same
    // order as Quadric::evaluate (without fused multiply-adds, which would
    // round differently from the scalar code where the compiler fuses).
    static void evaluateSum(const Vertex& a, const Vertex& b, double& atA, double& atB)
    {
#ifdef ZYL_SIMPLIFIER_LANES
        const double* ca = a.quadric.coefficients();
        const double* cb = b.quadric.coefficients();
        const auto sum = [&](int i) { return _mm_add_pd(_mm_loadu_pd(ca + i), _mm_loadu_pd(cb + i)); };
        const __m128d q[5] = {sum(0), sum(2), sum(4), sum(6), sum(8)};
        const auto lo = [](__m128d v) { return _mm_unpacklo_pd(v, v); };
        const auto hi = [](__m128d v) { return _mm_unpackhi_pd(v, v); };
        const __m128d two = _mm_set1_pd(2.0);
        const __m128d x = _mm_set_pd(b.position.x, a.position.x);
        const __m128d y = _mm_set_pd(b.position.y, a.position.y);
        const __m128d z = _mm_set_pd(b.position.z, a.position.z);
        const __m128d two1 = _mm_mul_pd(two, hi(q[0])); // 2 c1
        const __m128d two2 = _mm_mul_pd(two, lo(q[1])); // 2 c2
        const __m128d two5 = _mm_mul_pd(two, hi(q[2])); // 2 c5
        __m128d r = _mm_mul_pd(_mm_mul_pd(lo(q[0]), x), x);
        r = _mm_add_pd(r, _mm_mul_pd(_mm_mul_pd(two1, x), y));
        r = _mm_add_pd(r, _mm_mul_pd(_mm_mul_pd(two2, x), z));
        r = _mm_add_pd(r, _mm_mul_pd(_mm_mul_pd(lo(q[2]), y), y));
        r = _mm_add_pd(r, _mm_mul_pd(_mm_mul_pd(two5, y), z));
        r = _mm_add_pd(r, _mm_mul_pd(_mm_mul_pd(hi(q[3]), z), z));
        __m128d linear = _mm_add_pd(_mm_mul_pd(hi(q[1]), x), _mm_mul_pd(lo(q[3]), y));
        linear = _mm_add_pd(linear, _mm_mul_pd(lo(q[4]), z));
        r = _mm_add_pd(r, _mm_mul_pd(two, linear));
        r = _mm_add_pd(r, hi(q[4]));
        atA = _mm_cvtsd_f64(r);
        atB = _mm_cvtsd_f64(_mm_unpackhi_pd(r, r));
#else
        const Quadric q = a.quadric + b.quadric;
        atA = q.evaluate(a.position);
        atB = q.evaluate(b.position);
#endif
    }

    // A candidate above the bound would only come up once the loop is over.
    // One of cost NaN cannot be ordered and is never collapsed.
    bool fileable(const CollapseCandidate& c) const
    {
        return !(c.cost > m_maxError) && !std::isnan(c.cost);
    }

    // The initial pass: every edge once, from its lower end, which gathers.
    void initialPass()
    {
        const unsigned int n = static_cast<unsigned int>(m_vertices.size());
        // Every inner vertex a block of the smallest size at once (most
        // never need more), and room for as much again for the blocks of
        // the lists that grow.
        unsigned int inner = 0;
        for (unsigned int v = 0; v < n; ++v)
            inner += !m_boundary[v];
        m_options.reserve(2 * (size_t(inner) << OptionsMinLog) + 16);
        m_options.layOut(
            n, [&](unsigned int v) { return m_boundary[v] ? 0u : 1u; },
            [&](unsigned int v) -> BlockList& { return m_vertices[v].options; });
        m_queue.reset(n);
        m_lookahead = n > LookaheadVertices;
        for (unsigned int a = 0; a < n; ++a) {
            if (m_boundary[a])
                continue;
            if (m_higherKnown) {
                for (unsigned int i = m_higherStart[a]; i < m_higherStart[a + 1]; ++i) {
                    const unsigned int b = m_higher[i];
                    if (m_boundary[b])
                        continue;
                    const CollapseCandidate c = candidate(a, b);
                    if (fileable(c))
                        addOption(c.removed, {orderedBits(c.cost), c.survivor});
                }
                continue;
            }
            higherInnerNeighbors(a);
            for (unsigned int b : m_neighbors) {
                const CollapseCandidate c = candidate(a, b);
                if (fileable(c))
                    addOption(c.removed, {orderedBits(c.cost), c.survivor});
            }
        }
        // Each vertex's element once. The reserve starts at the lowest
        // bucket in use; lower ones only ever go to the queue.
        std::vector<CollapseCandidate>& elements = m_elements;
        std::vector<unsigned int>& buckets = m_perVertex;
        elements.clear();
        buckets.clear();
        elements.reserve(inner);
        buckets.reserve(inner);
        m_base = None;
        unsigned int top = 0;
        for (unsigned int v = 0; v < n; ++v) {
            CollapseCandidate best;
            if (!cheapestOption(v, best))
                continue;
            const unsigned int bucket = bucketOf(best.cost);
            elements.push_back(best);
            buckets.push_back(bucket);
            m_base = std::min(m_base, bucket);
            top = std::max(top, bucket);
        }
        if (m_base == None)
            m_base = 0;
        m_limit = m_base;
        // The lists of the mesh before keep their room.
        for (std::vector<unsigned int>& listed : m_reserve)
            listed.clear();
        if (elements.empty()) {
            m_reserve.clear();
            return;
        }
        // What the first refill would take: the lowest buckets, whole,
        // until the queue holds RefillTarget elements or all of them. Those
        // go to the queue at once, the others to the reserve.
        std::vector<unsigned int>& count = m_bucketCounts;
        count.assign(top - m_base + 1, 0);
        for (unsigned int bucket : buckets)
            ++count[bucket - m_base];
        size_t taken = 0;
        while (taken < RefillTarget && m_limit <= top)
            taken += count[m_limit++ - m_base];
        m_reserve.resize(top - m_base + 1);
        for (unsigned int bucket = m_limit; bucket <= top; ++bucket)
            m_reserve[bucket - m_base].reserve(count[bucket - m_base]);
        for (size_t i = 0; i < elements.size(); ++i) {
            const unsigned int v = elements[i].removed;
            if (buckets[i] < m_limit)
                m_vertices[v].queueSlot = m_queue.append(elements[i]);
            else
                list(v, buckets[i]);
        }
        m_queue.heapify();
    }

    // The distinct vertices next to v in its triangles. A vertex is taken
    // when its mark is not yet that of this gathering.
    //
    // Without branches: each vertex is written and counted only when it
    // was not yet marked, the two other corners of a triangle found from
    // one remainder.
    void neighbours(IndexList& out, unsigned int v)
    {
        if (++m_gathering == 0) {
            std::fill(m_mark.begin(), m_mark.end(), 0);
            m_gathering = 1;
        }
        const BlockList& list = m_vertices[v].corners;
        const unsigned int* corners = m_corners.at(list);
        unsigned int* items = out.room(2 * size_t(list.size));
        unsigned int* mark = m_mark.data();
        const unsigned int* work = m_work.data();
        const unsigned int gathering = m_gathering;
        size_t n = 0;
        const auto add = [&](unsigned int u) {
            items[n] = u;
            n += mark[u] != gathering;
            mark[u] = gathering;
        };
        static constexpr int toNext[3] = {1, 1, -2}, toPrevious[3] = {2, -1, -1};
        for (unsigned int i = 0; i < list.size; ++i) {
            const unsigned int c = corners[i], r = c % 3;
            add(work[c + toNext[r]]);
            add(work[c + toPrevious[r]]);
        }
        out.resize(n);
    }

    // The neighbours of a with higher numbers that are inner vertices, into
    // m_neighbors: the ends of the edges a gathers in the initial pass.
    void higherInnerNeighbors(unsigned int a)
    {
        neighbours(m_neighbors, a);
        unsigned int* items = m_neighbors.room(0);
        size_t n = 0;
        for (size_t i = 0; i < m_neighbors.size(); ++i)
            if (items[i] > a && !m_boundary[items[i]])
                items[n++] = items[i];
        m_neighbors.resize(n);
    }

    // Each collapse lands at a new place of the mesh and would wait for
    // nearly every line it reads. So what it reads is requested ahead: the
    // collapse before requested the corner lists of m and s and the
    // vertices around them (see startLookahead); here m's corners are
    // taken, and the vertices around m and s (the vertex after each of
    // their corners: all of a closed fan) or their option lists are
    // requested.
    void prepare(unsigned int m, unsigned int s)
    {
        // Unless the last collapse foresaw this one and requested them.
        const bool foreseen = m_ahead.removed == m && m_ahead.survivor == s;
        startLookahead();
        const BlockList& corners = m_vertices[m].corners;
        m_cornersOfM.assign(m_corners.at(corners), m_corners.at(corners) + corners.size);
        m_optionsRequested = foreseen;
        if (!m_lookahead)
            return;
        const BlockList& ofS = m_vertices[s].corners;
        const unsigned int* cornersOfS = m_corners.at(ofS);
        if (!foreseen) {
            for (unsigned int c : m_cornersOfM)
                prefetchVertex(m_work[nextCorner(c)]);
            for (unsigned int i = 0; i < ofS.size; ++i)
                prefetchVertex(m_work[nextCorner(cornersOfS[i])]);
            return;
        }
        // The vertices of a foreseen neighbourhood are in: request their
        // option lists too (collapse() does it otherwise), and the corner
        // lists that the merge edits: those of the third vertices of the
        // triangles of m and s.
        for (unsigned int c : m_cornersOfM)
            prefetchOptions(m_work[nextCorner(c)]);
        for (unsigned int i = 0; i < ofS.size; ++i)
            prefetchOptions(m_work[nextCorner(cornersOfS[i])]);
        for (unsigned int c : m_cornersOfM) {
            const unsigned int next = m_work[nextCorner(c)], previous = m_work[previousCorner(c)];
            if (next == s)
                prefetchLine(m_corners.at(m_vertices[previous].corners));
            if (previous == s)
                prefetchLine(m_corners.at(m_vertices[next].corners));
        }
    }

    // The next collapse is, but for a few in a million, the cheapest child of
    // the queue's first element (the first element itself leaves or moves
    // down, and the candidates a collapse re-keys hardly ever come first).
    // While this collapse runs, what it will read is requested a stage per
    // step, each stage reading what the one before requested, so that
    // nothing waits: the vertices' corner lists, their triangles, and the
    // vertices of those triangles. The steps are spread over the collapse
    // (after the fold-over test, the merge and the dropping of candidates),
    // each a memory access after the one before.
    void startLookahead()
    {
        m_ahead.stage = 0;
        m_ahead.removed = m_ahead.survivor = None;
        if (!m_lookahead)
            return;
        CollapseCandidate next;
        if (!m_queue.cheapestChild(next))
            return;
        m_ahead.removed = next.removed;
        m_ahead.survivor = next.survivor;
        for (unsigned int v : {next.removed, next.survivor})
            prefetchLine(&m_vertices[v].corners);
    }

    void stepLookahead()
    {
        if (m_ahead.removed == None || m_ahead.stage == Lookahead::Stages)
            return;
        const unsigned int stage = m_ahead.stage++;
        for (unsigned int v : {m_ahead.removed, m_ahead.survivor}) {
            const BlockList& list = m_vertices[v].corners;
            const unsigned int* corners = m_corners.at(list);
            if (stage == 0) {
                if (list.size)
                    prefetchLine(corners + list.size - 1);
                prefetchLine(corners);
                continue;
            }
            for (unsigned int i = 0; i < list.size && i < Lookahead::MaxCorners; ++i) {
                const unsigned int c = corners[i];
                // The vertex after each corner: all neighbours of a closed
                // fan, and a repeat costs less than looking for it.
                if (stage == 1)
                    prefetchLine(&m_work[c - c % 3]);
                else
                    prefetchVertex(m_work[nextCorner(c)]);
            }
        }
    }

    void collapse(unsigned int m, unsigned int s)
    {
        if (!m_optionsRequested && m_lookahead) {
            for (unsigned int c : m_cornersOfM)
                prefetchOptions(m_work[nextCorner(c)]);
            const BlockList& ofS = m_vertices[s].corners;
            const unsigned int* cornersOfS = m_corners.at(ofS);
            for (unsigned int i = 0; i < ofS.size; ++i)
                prefetchOptions(m_work[nextCorner(cornersOfS[i])]);
        }

        // The merge goes first while the option lists load.
        merge(m, s);
        m_vertices[s].quadric += m_vertices[m].quadric;
        stepLookahead();

        // Drop the candidates of both ends: their own lists, and their pairs
        // in the lists of their neighbours. m leaves the queue; s and every
        // neighbour whose queue element was a dropped pair are re-keyed from
        // their lists once the survivor's candidates are in.
        //
        // The neighbours of m and s before the merge, but for the two, are
        // those of s after it and the third vertices of the triangles that
        // left that no longer share one with s: a vertex next to m or s
        // lies in a triangle of s after the merge unless all its triangles
        // with them held both.
        Vertex& removed = m_vertices[m];
        Vertex& survivor = m_vertices[s];
        m_options.release(removed.options);
        m_queue.erase(removed.queueSlot);
        removed.queueSlot = None;
        removed.listed = 0;
        survivor.options.size = 0;
        m_dirty.clear();
        m_dirty.push_back(s);
        neighbours(m_neighbors, s);
        for (unsigned int o : m_leftBehind)
            if (m_mark[o] != m_gathering && removeOptions(o, m, s))
                markDirty(o);
        stepLookahead();

        // s is an inner vertex: only such vertices have candidates.
        // The neighbours are distinct and none is a left-behind vertex, so
        // a neighbour is dirty when its own drop made it so.
        for (unsigned int b : m_neighbors) {
            if (m_boundary[b])
                continue;
            const bool dirty = removeOptions(b, m, s);
            if (dirty)
                m_dirty.push_back(b);
            const CollapseCandidate c = candidate(s, b);
            if (!fileable(c))
                continue;
            addOption(c.removed, {orderedBits(c.cost), c.survivor});
            // A neighbour whose queue element still stands only needs to
            // know whether the new pair comes first.
            if (c.removed == b && !dirty)
                offer(c);
        }
        for (unsigned int v : m_dirty)
            rekey(v);
    }

    // Takes the pairs of v with m and with s out of v's list; true when v
    // needs re-keying for it (see keyedOn).
    bool removeOptions(unsigned int v, unsigned int m, unsigned int s)
    {
        BlockList& list = m_vertices[v].options;
        Option* options = m_options.at(list);
        unsigned int atM = list.size, atS = list.size;
        for (unsigned int i = 0; i < list.size; ++i) {
            atM = options[i].survivor == m ? i : atM;
            atS = options[i].survivor == s ? i : atS;
        }
        const bool rekeyed = (atM != list.size && keyedOn(v, m)) || (atS != list.size && keyedOn(v, s));
        // The later one first, so that the earlier one stays where it is.
        if (atM < atS)
            std::swap(atM, atS);
        if (atM != list.size)
            options[atM] = options[--list.size];
        if (atS != list.size)
            options[atS] = options[--list.size];
        return rekeyed;
    }

    void prefetchVertex(unsigned int v) const
    {
        const char* line = reinterpret_cast<const char*>(&m_vertices[v]);
        prefetchLine(line);
        prefetchLine(line + 64);
    }

    // Reads v's option list (see prefetchVertex) to start loading its slots.
    void prefetchOptions(unsigned int v) const
    {
        prefetchLine(m_options.at(m_vertices[v].options));
    }

    void markDirty(unsigned int v)
    {
        if (!contains(m_dirty, v))
            m_dirty.push_back(v);
    }

    // Takes the pair (v, survivor) out of v's list; true when it was there.
    bool removeOption(unsigned int v, unsigned int survivor)
    {
        BlockList& list = m_vertices[v].options;
        Option* options = m_options.at(list);
        // Searched like a corner list (see dropCorner).
        unsigned int at = list.size;
        for (unsigned int i = 0; i < list.size; ++i)
            at = options[i].survivor == survivor ? i : at;
        if (at == list.size)
            return false;
        options[at] = options[--list.size];
        return true;
    }

    void addOption(unsigned int v, const Option& option)
    {
        BlockList& list = m_vertices[v].options;
        if (list.size == m_options.capacityOf(list))
            m_options.grow(list, list.size + 1);
        m_options.at(list)[list.size++] = option;
    }

    // v's cheapest option as a queue key (see keyOf).
    bool cheapestKey(unsigned int v, CandidateKey& best) const
    {
        const BlockList& list = m_vertices[v].options;
        if (list.size == 0)
            return false;
        const Option* options = m_options.at(list);
        // Without branches: which option comes first is no pattern to predict.
        const auto key = [](const Option& o) { return CandidateKey(o.cost) << 64 | o.survivor; };
        CandidateKey least = key(options[0]);
        for (unsigned int i = 1; i < list.size; ++i)
            least = std::min(least, key(options[i]));
        best = least | CandidateKey(uint64_t(v) << 32);
        return true;
    }

    bool cheapestOption(unsigned int v, CollapseCandidate& best) const
    {
        CandidateKey key;
        if (!cheapestKey(v, key))
            return false;
        best = candidateOf(key);
        return true;
    }

    // True when v needs re-keying after losing its pair with `survivor`:
    // when that pair was its queue element, and always for a vertex in the
    // reserve (its data is at hand, and so its listing stays exact).
    bool keyedOn(unsigned int v, unsigned int survivor) const
    {
        const unsigned int slot = m_vertices[v].queueSlot;
        return slot == None || m_queue.survivorAt(slot) == survivor;
    }

    // The queue proper holds the vertices whose element falls in the cost
    // buckets below m_limit, all of them, so its first element is the first
    // of all; the rest wait in the reserve, listed under the bucket of their
    // element. A queue of a few thousand elements stays in the nearest
    // caches, where one of all vertices would miss on every step.
    // The buckets follow the bits of the cost (sixteen to an octave), so
    // their order is the order of the costs; the reserve holds those from
    // m_base on, as many as are used.
    static constexpr size_t RefillTarget = 4096;
    // About 2 MB of vertices, corners and options, more than the nearest caches hold.
    static constexpr unsigned int LookaheadVertices = 1u << 13;

    static unsigned int bucketOf(double cost)
    {
        if (!(cost > 0))
            return 0;
        uint64_t bits;
        std::memcpy(&bits, &cost, sizeof bits);
        return 1 + static_cast<unsigned int>(bits >> 48);
    }

    // bucketOf the cost of a key: a cost above zero has its sign bit set
    // among the ordered bits, and its own bits below it.
    static unsigned int bucketOfKey(CandidateKey key)
    {
        const uint64_t ordered = uint64_t(key >> 64), positive = uint64_t(1) << 63;
        return ordered > positive ? 1 + static_cast<unsigned int>((ordered - positive) >> 48) : 0;
    }

    // A vertex not in the queue whose element is c.
    void file(unsigned int v, CandidateKey key)
    {
        const unsigned int bucket = bucketOfKey(key);
        if (bucket >= m_limit) {
            list(v, bucket);
            return;
        }
        m_vertices[v].listed = 0;
        m_vertices[v].queueSlot = m_queue.insert(key);
    }

    // Lists v in the reserve under `bucket`; an older listing goes stale.
    void list(unsigned int v, unsigned int bucket)
    {
        Vertex& vertex = m_vertices[v];
        if (vertex.listed == bucket + 1)
            return;
        const unsigned int index = bucket - m_base;
        if (index >= m_reserve.size())
            m_reserve.resize(index + 1);
        m_reserve[index].push_back(v);
        vertex.listed = bucket + 1;
    }

    // Takes the next buckets of the reserve into the empty queue. A vertex
    // in the reserve is listed under the bucket of its element; listings it
    // left behind are passed over.
    void refill()
    {
        while (m_queue.size() < RefillTarget && m_limit - m_base < m_reserve.size()) {
            const unsigned int bucket = m_limit++;
            std::vector<unsigned int>& listed = m_reserve[bucket - m_base];
            // Listed vertices lie anywhere: their lists are requested
            // sixteen ahead and their options eight ahead.
            const size_t count = listed.size();
            for (size_t i = 0; i < count && i < 16; ++i)
                prefetchLine(&m_vertices[listed[i]].options);
            for (size_t i = 0; i < count; ++i) {
                if (i + 16 < count)
                    prefetchLine(&m_vertices[listed[i + 16]].options);
                if (i + 8 < count)
                    prefetchOptions(listed[i + 8]);
                const unsigned int v = listed[i];
                Vertex& vertex = m_vertices[v];
                if (vertex.listed != bucket + 1)
                    continue;
                vertex.listed = 0;
                CandidateKey best;
                if (cheapestKey(v, best))
                    vertex.queueSlot = m_queue.append(best);
            }
            listed.clear();
        }
        m_queue.heapify();
    }

    // A new option of c.removed whose other options are unchanged: it
    // becomes the vertex's element when it comes first.
    void offer(const CollapseCandidate& c)
    {
        const unsigned int slot = m_vertices[c.removed].queueSlot;
        if (slot == None) {
            rekey(c.removed);
            return;
        }
        const CandidateKey key = keyOf(c);
        if (key < m_queue.keyAt(slot))
            m_queue.update(slot, key);
    }

    // Puts v's cheapest option where it belongs: the queue, the reserve, or
    // nowhere when v has no option.
    void rekey(unsigned int v)
    {
        CandidateKey best;
        const bool has = cheapestKey(v, best);
        Vertex& vertex = m_vertices[v];
        if (vertex.queueSlot == None) {
            if (has)
                file(v, best);
            else
                vertex.listed = 0;
            return;
        }
        if (!has || bucketOfKey(best) >= m_limit) {
            m_queue.erase(vertex.queueSlot);
            vertex.queueSlot = None;
            if (has)
                list(v, bucketOfKey(best));
            return;
        }
        m_queue.update(vertex.queueSlot, best);
    }

    // True when moving m onto s would turn one of m's triangles (those not
    // holding s) over, flatten it, or tilt it by more than 60 degrees: the
    // triangle's normals before and after must have a cosine of at least
    // one half. A flat triangle has no side left to keep, and every later
    // move would pass a test of sides unnoticed; tilts close to a right
    // angle turn a surface over in a few steps, each of which keeps its side.
    bool foldsOver(unsigned int m, unsigned int s) const
    {
        const Vec<3, double>& pm = m_vertices[m].position;
        const Vec<3, double>& ps = m_vertices[s].position;
#ifdef ZYL_SIMPLIFIER_LANES
        // The normals before and after side by side in SSE2 lanes, each
        // lane the operations of cross() and dot() below in their order;
        // the products across the lanes are the same either way round.
        const __m128d qx = _mm_set_pd(ps.x, pm.x), qy = _mm_set_pd(ps.y, pm.y), qz = _mm_set_pd(ps.z, pm.z);
        const auto swapped = [](__m128d v) { return _mm_shuffle_pd(v, v, 1); };
#endif
        for (unsigned int c : m_cornersOfM) {
            const unsigned int j = nextCorner(c);
            const unsigned int k = nextCorner(j);
            const unsigned int o1 = m_work[j], o2 = m_work[k];
            if (o1 == s || o2 == s)
                continue;
            const Vec<3, double>& p1 = m_vertices[o1].position;
#ifdef ZYL_SIMPLIFIER_LANES
            // e = p2 - p1 coordinate by coordinate, in registers.
            const Vec<3, double>& p2 = m_vertices[o2].position;
            const __m128d ex = _mm_set1_pd(p2.x - p1.x), ey = _mm_set1_pd(p2.y - p1.y), ez = _mm_set1_pd(p2.z - p1.z);
            const __m128d dx = _mm_sub_pd(qx, _mm_set1_pd(p1.x)), dy = _mm_sub_pd(qy, _mm_set1_pd(p1.y)),
                          dz = _mm_sub_pd(qz, _mm_set1_pd(p1.z));
            const __m128d nx = _mm_sub_pd(_mm_mul_pd(ey, dz), _mm_mul_pd(ez, dy));
            const __m128d ny = _mm_sub_pd(_mm_mul_pd(ez, dx), _mm_mul_pd(ex, dz));
            const __m128d nz = _mm_sub_pd(_mm_mul_pd(ex, dy), _mm_mul_pd(ey, dx));
            const __m128d squares = _mm_add_pd(_mm_add_pd(_mm_mul_pd(nx, nx), _mm_mul_pd(ny, ny)), _mm_mul_pd(nz, nz));
            const double d = _mm_cvtsd_f64(_mm_add_pd(
                _mm_add_pd(_mm_mul_pd(nx, swapped(nx)), _mm_mul_pd(ny, swapped(ny))), _mm_mul_pd(nz, swapped(nz))));
            const double lengths = _mm_cvtsd_f64(_mm_mul_pd(squares, swapped(squares)));
            if (!(d > 0) || !(4 * d * d >= lengths))
                return true;
#else
            const Vec<3, double> e = m_vertices[o2].position - p1;
            const Vec<3, double> before = cross(e, pm - p1);
            const Vec<3, double> after = cross(e, ps - p1);
            const double d = dot(before, after);
            // Not a number refuses too.
            if (!(d > 0) || !(4 * d * d >= dot(before, before) * dot(after, after)))
                return true;
#endif
        }
        return false;
    }

    DynamicBuffer<unsigned int> m_work;
    VertexTable m_vertices;
    BlockPool<unsigned int, 1> m_corners;
    std::vector<bool> m_active;   // per triangle
    std::vector<bool> m_boundary; // per vertex
    // Each vertex's neighbours numbered above it, met while marking the
    // boundary (see markBoundaryVertices); m_higherKnown when they are
    // those of the active triangles. Used by the initial pass.
    std::vector<unsigned int> m_higher;
    std::vector<unsigned int> m_higherStart;
    bool m_higherKnown = false;
    std::vector<unsigned int> m_mark; // per vertex: the last gathering of neighbours that took it
    unsigned int m_gathering = 0;
    double m_maxError = 0;

    // Most vertices have up to four options: they never move.
    static constexpr unsigned int OptionsMinLog = 2;
    BlockPool<Option, OptionsMinLog> m_options;
    CandidateQueue m_queue;
    std::vector<std::vector<unsigned int>> m_reserve; // vertex lists per cost bucket from m_base on
    unsigned int m_base = 0;
    unsigned int m_limit = 0; // first bucket not in the queue

    std::vector<unsigned int> m_dirty;
    IndexList m_neighbors;
    IndexList m_leftBehind; // by merge: the third vertices of the triangles that left
    IndexList m_cornersOfM; // taken by prepare
    // Working lists of loading and of the initial pass, and the result's
    // vertices (see getResult).
    std::vector<unsigned int> m_perVertex; // counts, owners or buckets, one phase at a time
    std::vector<unsigned char> m_odd;
    std::vector<unsigned int> m_seen;
    std::vector<CollapseCandidate> m_elements;
    std::vector<unsigned int> m_bucketCounts;
    DynamicBuffer<unsigned int> m_kept;
    bool m_optionsRequested = false;
    // Whether to request memory ahead: only when the working data is larger
    // than the nearest caches, where each collapse would otherwise wait for
    // it. A mesh that fits would only pay for the requests.
    bool m_lookahead = false;
    struct Lookahead {
        static constexpr unsigned int Stages = 3;
        static constexpr unsigned int MaxCorners = 16; // per vertex
        unsigned int removed = None;
        unsigned int survivor = None;
        unsigned int stage = 0; // stages requested
    } m_ahead;
};

} // namespace

bool TriangleMeshSimplifier::SimplifyMesh(const TriangleMesh& input, double maxError, TriangleMesh& output)
{
    if (input.positions.empty() || input.indices.empty())
        return false;
    if (&input == &output) {
        // Gathering reads the input while it writes the output.
        TriangleMesh result;
        result.copyFrom(output);
        if (!SimplifyMesh(input, maxError, result))
            return false;
        output.copyFrom(result);
        return true;
    }
    // The thread's simplification keeps its memory for the next call, so
    // that simplifying one tile after the other takes memory that is
    // already in place. After a mesh larger than KeptVertices or
    // KeptTriangles (some 30 MB of working memory) it is let go. It is
    // taken out of the thread's slot for the call, so that a call that
    // throws leaves no half-loaded simplification behind.
    static constexpr uint64_t KeptVertices = uint64_t(1) << 16, KeptTriangles = uint64_t(1) << 17;
    thread_local std::unique_ptr<Simplification> kept;
    std::unique_ptr<Simplification> simplification = std::move(kept);
    if (!simplification)
        simplification.reset(new Simplification);
    simplification->load(input);
    const bool collapsed = simplification->run(maxError);
    if (collapsed) {
        const DynamicBuffer<unsigned int>& vertices = simplification->getResult(output.indices);
        TriangleMeshTool::ExtractVertexSubset(input, IDataArray<unsigned int const>(vertices.data(), vertices.size()),
                                              output);
    }
    if (input.positions.size() <= KeptVertices && input.indices.size() <= 3 * KeptTriangles)
        kept = std::move(simplification);
    return collapsed;
}

} // namespace zyl
