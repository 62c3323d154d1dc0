#include "TriangleMeshSimplifier.h"

#include <cstdint>
#include <memory>
#include <algorithm>
#include <cmath>
#include <vector>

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

// Cost, then removed, then survivor. Candidates of cost NaN are never filed,
// so this is a strict total order over the filed candidates (one per edge).
bool precedes(const CollapseCandidate& a, const CollapseCandidate& b)
{
    if (a.cost != b.cost) return a.cost < b.cost;
    if (a.removed != b.removed) return a.removed < b.removed;
    return a.survivor < b.survivor;
}

// A filed candidate, kept in the option list of its removed vertex.
struct Option {
    double cost;
    unsigned int survivor;
    unsigned int refused;  // taken and refused by the fold-over test
};

// A vertex's option list: a slice of the shared option pool. A full list
// moves to the end of the pool with twice the room.
struct OptionList {
    uint64_t begin;
    unsigned int size;
    unsigned int capacity;
};

double dot(const Vec<3, double>& a, const Vec<3, double>& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vec<3, double> cross(const Vec<3, double>& a, const Vec<3, double>& b)
{
    return Vec<3, double>(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// The edge table holds exactly one candidate per edge between two inner
// (non-boundary) vertices: every edge gets one in the initial pass, a
// collapse drops all candidates of both its end points, and the survivor
// then gathers one for each of its edges. So the table never already holds
// a pair that is gathered, and dropping a vertex's candidates is emptying
// its option list and taking its pairs out of its neighbours' lists.
//
// The queue holds one element per vertex with options: its cheapest option
// not refused, as (cost, vertex, survivor). The queue's first element is
// then the first candidate of the whole table in candidate order. An
// indexed binary heap keeps it; each collapse re-keys only the vertices
// whose lists changed, so nothing stale is ever taken out of it.
class Simplification {
public:
    explicit Simplification(const TriangleMesh& input)
        : m_positions(input.positions),
          m_work(input.indices.size()),
          m_quadrics(input.positions.size())
    {
        m_work.append(IDataArray<const unsigned int>(input.indices.data(), input.indices.size()));
        // In triangle order, so that a vertex's quadric is the same sum
        // whoever computes it.
        for (uint64_t t = 0; t < m_work.size() / 3; ++t) {
            const unsigned int i0 = m_work[3 * t], i1 = m_work[3 * t + 1], i2 = m_work[3 * t + 2];
            const Quadric q(m_positions[i0], m_positions[i1], m_positions[i2]);
            m_quadrics[i0] += q;
            m_quadrics[i1] += q;
            m_quadrics[i2] += q;
        }
        m_topology.reset(new TriangleMeshTopology(static_cast<unsigned int>(m_positions.size()),
                                                  IDataArray<unsigned int const>(m_work.data(), m_work.size())));
        m_topology->excludeDegenerateTriangles();
    }

    bool run(double maxError)
    {
        m_maxError = maxError;
        initialPass();
        bool collapsed = false;
        while (!m_heap.empty()) {
            // Only candidates within the bound are filed, so the first one
            // is never above it.
            const CollapseCandidate next = m_heap[0];
            if (foldsOver(next.removed, next.survivor)) {
                // Not offered again until one of its ends takes part in a
                // collapse, which drops it.
                refuse(next.removed, next.survivor);
                continue;
            }
            collapse(next.removed, next.survivor);
            collapsed = true;
        }
        return collapsed;
    }

    const TriangleMeshTopology& topology() const { return *m_topology; }

private:
    // The end point whose own position gives the smaller error of the merged
    // quadric survives there; that error is the cost. On a tie the vertex
    // whose candidates are gathered survives.
    CollapseCandidate candidate(unsigned int a, unsigned int b) const
    {
        const Quadric q = m_quadrics[a] + m_quadrics[b];
        const double ea = q.evaluate(m_positions[a]);
        const double eb = q.evaluate(m_positions[b]);
        if (eb < ea) return {eb, a, b};
        return {ea, b, a};
    }

    // A candidate above the bound would only come up once the loop is over.
    // One of cost NaN cannot be ordered and is never collapsed.
    bool fileable(const CollapseCandidate& c) const { return !(c.cost > m_maxError) && !std::isnan(c.cost); }

    void initialPass()
    {
        const unsigned int n = static_cast<unsigned int>(m_positions.size());
        m_lists.assign(n, OptionList{0, 0, 0});
        m_heapPos.assign(n, None);
        m_dirtyFlags.assign(n, 0);
        // Each edge once, from its lower end; sorted into per-vertex lists
        // by counting once all are known.
        std::vector<CollapseCandidate> found;
        found.reserve(m_work.size());
        for (unsigned int a = 0; a < n; ++a) {
            if (m_topology->isBoundaryVertex(a)) continue;
            m_topology->getNeighbors(m_neighbors, a);
            for (unsigned int b : m_neighbors) {
                if (b <= a || m_topology->isBoundaryVertex(b)) continue;
                const CollapseCandidate c = candidate(a, b);
                if (!fileable(c)) continue;
                found.push_back(c);
                ++m_lists[c.removed].capacity;
            }
        }
        uint64_t total = 0;
        for (OptionList& list : m_lists) {
            list.begin = total;
            total += list.capacity;
        }
        m_options.reserve(total + total / 2);
        m_options.resize(total);
        for (const CollapseCandidate& c : found) {
            OptionList& list = m_lists[c.removed];
            m_options[list.begin + list.size++] = {c.cost, c.survivor, 0};
        }
        std::vector<CollapseCandidate>().swap(found);

        for (unsigned int v = 0; v < n; ++v) {
            CollapseCandidate best;
            if (!cheapestOption(v, best)) continue;
            m_heapPos[v] = static_cast<unsigned int>(m_heap.size());
            m_heap.push_back(best);
        }
        for (size_t i = m_heap.size() / 2; i-- > 0;) siftDown(i);
    }

    void collapse(unsigned int m, unsigned int s)
    {
        // Drop the candidates of both ends: their own lists, and their pairs
        // in the lists of their neighbours (before the merge).
        m_topology->getNeighbors(m_around, m);
        m_topology->getNeighbors(m_neighbors, s);
        m_lists[m].size = 0;
        m_lists[s].size = 0;
        markDirty(m);
        markDirty(s);
        for (unsigned int b : m_around)
            if (b != s && b != m && removeOption(b, m)) markDirty(b);
        for (unsigned int b : m_neighbors)
            if (b != s && b != m && removeOption(b, s)) markDirty(b);

        m_topology->replaceVertex(m_work, m, s);
        m_quadrics[s] += m_quadrics[m];

        // s is an inner vertex: only such vertices have candidates.
        m_topology->getNeighbors(m_neighbors, s);
        for (unsigned int b : m_neighbors) {
            if (b == s || m_topology->isBoundaryVertex(b)) continue;
            const CollapseCandidate c = candidate(s, b);
            if (!fileable(c)) continue;
            addOption(c.removed, {c.cost, c.survivor, 0});
            markDirty(c.removed);
        }

        for (unsigned int v : m_dirty) {
            m_dirtyFlags[v] = 0;
            rekey(v);
        }
        m_dirty.clear();
    }

    void refuse(unsigned int m, unsigned int s)
    {
        const OptionList& list = m_lists[m];
        for (uint64_t i = list.begin; i < list.begin + list.size; ++i)
            if (m_options[i].survivor == s) m_options[i].refused = 1;
        rekey(m);
    }

    // Takes the pair (v, survivor) out of v's list; true when it was there.
    bool removeOption(unsigned int v, unsigned int survivor)
    {
        OptionList& list = m_lists[v];
        Option* options = m_options.data() + list.begin;
        for (unsigned int i = 0; i < list.size; ++i)
            if (options[i].survivor == survivor) {
                options[i] = options[--list.size];
                return true;
            }
        return false;
    }

    void addOption(unsigned int v, const Option& option)
    {
        OptionList& list = m_lists[v];
        if (list.size == list.capacity) {
            const unsigned int capacity = std::max(4u, 2 * list.capacity);
            const uint64_t begin = m_options.size();
            m_options.resize(begin + capacity);
            std::copy(m_options.begin() + list.begin, m_options.begin() + list.begin + list.size,
                      m_options.begin() + begin);
            list.begin = begin;
            list.capacity = capacity;
        }
        m_options[list.begin + list.size++] = option;
    }

    bool cheapestOption(unsigned int v, CollapseCandidate& best) const
    {
        const OptionList& list = m_lists[v];
        const Option* options = m_options.data() + list.begin;
        bool found = false;
        for (unsigned int i = 0; i < list.size; ++i) {
            const Option& o = options[i];
            if (o.refused) continue;
            if (!found || o.cost < best.cost || (o.cost == best.cost && o.survivor < best.survivor)) {
                best = {o.cost, v, o.survivor};
                found = true;
            }
        }
        return found;
    }

    void markDirty(unsigned int v)
    {
        if (m_dirtyFlags[v]) return;
        m_dirtyFlags[v] = 1;
        m_dirty.push_back(v);
    }

    // Puts v's cheapest option into the queue, or v out of it.
    void rekey(unsigned int v)
    {
        CollapseCandidate best;
        const bool has = cheapestOption(v, best);
        const unsigned int pos = m_heapPos[v];
        if (pos == None) {
            if (!has) return;
            m_heap.push_back(best);
            siftUp(m_heap.size() - 1);
            return;
        }
        if (!has) {
            removeAt(pos);
            return;
        }
        const CollapseCandidate old = m_heap[pos];
        m_heap[pos] = best;
        if (precedes(best, old))
            siftUp(pos);
        else
            siftDown(pos);
    }

    void removeAt(size_t pos)
    {
        const CollapseCandidate gone = m_heap[pos];
        m_heapPos[gone.removed] = None;
        const CollapseCandidate last = m_heap.back();
        m_heap.pop_back();
        if (pos == m_heap.size()) return;
        m_heap[pos] = last;
        if (precedes(last, gone))
            siftUp(pos);
        else
            siftDown(pos);
    }

    void siftUp(size_t i)
    {
        const CollapseCandidate c = m_heap[i];
        while (i > 0) {
            const size_t parent = (i - 1) / 2;
            if (!precedes(c, m_heap[parent])) break;
            place(i, m_heap[parent]);
            i = parent;
        }
        place(i, c);
    }

    void siftDown(size_t i)
    {
        const CollapseCandidate c = m_heap[i];
        const size_t n = m_heap.size();
        for (;;) {
            size_t child = 2 * i + 1;
            if (child >= n) break;
            if (child + 1 < n && precedes(m_heap[child + 1], m_heap[child])) ++child;
            if (!precedes(m_heap[child], c)) break;
            place(i, m_heap[child]);
            i = child;
        }
        place(i, c);
    }

    void place(size_t i, const CollapseCandidate& c)
    {
        m_heap[i] = c;
        m_heapPos[c.removed] = static_cast<unsigned int>(i);
    }

    // True when moving m onto s would turn one of m's triangles (those not
    // holding s) over the plane through its opposite edge, perpendicular to
    // the triangle.
    bool foldsOver(unsigned int m, unsigned int s)
    {
        m_corners.clear();
        m_topology->getAdjacentCorners(m_corners, m);
        const Vec<3, double>& pm = m_positions[m];
        const Vec<3, double>& ps = m_positions[s];
        for (unsigned int c : m_corners) {
            const unsigned int j = TriangleMeshTopology::NextCorner(c);
            const unsigned int k = TriangleMeshTopology::NextCorner(j);
            const unsigned int o1 = m_work[j], o2 = m_work[k];
            if (o1 == s || o2 == s) continue;
            const Vec<3, double>& p1 = m_positions[o1];
            const Vec<3, double>& p2 = m_positions[o2];
            const Vec<3, double> e = p2 - p1;
            const Vec<3, double> n = cross(e, pm - p1);
            const Vec<3, double> M = cross(e, n);
            const double t = -dot(M, p1);
            if (!((dot(M, ps) + t) * (dot(M, pm) + t) >= 0)) return true;
        }
        return false;
    }

    const DynamicBuffer<Vec<3, double>>& m_positions;
    DynamicBuffer<unsigned int> m_work;
    std::vector<Quadric> m_quadrics;
    std::unique_ptr<TriangleMeshTopology> m_topology;
    double m_maxError = 0;

    std::vector<Option> m_options;
    std::vector<OptionList> m_lists;
    std::vector<CollapseCandidate> m_heap;
    std::vector<unsigned int> m_heapPos;

    std::vector<unsigned int> m_dirty;
    std::vector<unsigned char> m_dirtyFlags;
    std::vector<unsigned int> m_neighbors;
    std::vector<unsigned int> m_around;
    std::vector<unsigned int> m_corners;
};

} // namespace

bool TriangleMeshSimplifier::SimplifyMesh(const TriangleMesh& input, double maxError, TriangleMesh& output)
{
    if (input.positions.empty() || input.indices.empty()) return false;
    if (&input == &output) {
        // Gathering reads the input while it writes the output.
        TriangleMesh result;
        result.copyFrom(output);
        if (!SimplifyMesh(input, maxError, result)) return false;
        output.copyFrom(result);
        return true;
    }
    Simplification simplification(input);
    if (!simplification.run(maxError)) return false;
    DynamicBuffer<unsigned int> vertices;
    simplification.topology().getCleanedMesh(output.indices, vertices);
    TriangleMeshTool::ExtractVertexSubset(input, IDataArray<unsigned int const>(vertices.data(), vertices.size()),
                                          output);
    return true;
}

} // namespace zyl
