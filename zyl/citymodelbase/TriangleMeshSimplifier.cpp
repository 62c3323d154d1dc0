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

struct CollapseCandidate {
    unsigned int removed;
    unsigned int survivor;
    double cost;

    bool operator<(const CollapseCandidate& o) const
    {
        if (cost != o.cost) return cost < o.cost;
        if (removed != o.removed) return removed < o.removed;
        return survivor < o.survivor;
    }
};

// The queue is a binary heap with lazy removal: an element is current only
// while the edge table holds the same candidate (pair, direction and cost)
// not taken yet. A stale copy equal to a current candidate is that candidate,
// and whichever copy comes up first takes it. That gives the order of an
// ordered set of the current candidates (cost, then removed, then survivor)
// in contiguous 16-byte elements.
struct QueueEntry {
    CollapseCandidate candidate;

    // Inverted for std::push_heap's max-heap: the cheapest is on top.
    bool operator<(const QueueEntry& o) const { return o.candidate < candidate; }
};

// A candidate filed in the edge table, kept with the lower-numbered end.
struct EdgeEntry {
    double cost;
    unsigned int other;  // the higher-numbered end
    bool lowRemoved;     // the lower end is the one merged away
    bool taken;          // left the queue (refused by the fold-over test)
};

bool sameCost(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

double dot(const Vec<3, double>& a, const Vec<3, double>& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vec<3, double> cross(const Vec<3, double>& a, const Vec<3, double>& b)
{
    return Vec<3, double>(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

class Simplification {
public:
    Simplification(const TriangleMesh& input)
        : m_positions(input.positions),
          m_work(input.indices.size()),
          m_quadrics(input.positions.size())
    {
        m_work.append(IDataArray<const unsigned int>(input.indices.data(), input.indices.size()));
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
        m_edges.resize(m_positions.size());
    }

    bool run(double maxError)
    {
        m_maxError = maxError;
        for (unsigned int a = 0; a < m_positions.size(); ++a) gather(a, true);
        bool collapsed = false;
        CollapseCandidate next;
        while (pop(next)) {
            if (next.cost > maxError) break;
            // A refused pair stays in the edge table, so it is not offered
            // again until one of its ends takes part in a collapse.
            if (foldsOver(next.removed, next.survivor)) continue;
            drop(next.removed);
            drop(next.survivor);
            m_topology->replaceVertex(m_work, next.removed, next.survivor);
            m_quadrics[next.survivor] += m_quadrics[next.removed];
            gather(next.survivor, false);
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
        if (eb < ea) return {a, b, eb};
        return {b, a, ea};
    }

    bool pop(CollapseCandidate& next)
    {
        while (!m_queue.empty()) {
            std::pop_heap(m_queue.begin(), m_queue.end());
            const QueueEntry top = m_queue.back();
            m_queue.pop_back();
            EdgeEntry* e = findEdge(top.candidate.removed, top.candidate.survivor);
            const bool lowRemoved = top.candidate.removed < top.candidate.survivor;
            if (!e || e->taken || e->lowRemoved != lowRemoved || !sameCost(e->cost, top.candidate.cost)) continue;
            e->taken = true;
            next = top.candidate;
            return true;
        }
        return false;
    }

    // The table entry of the pair in either direction.
    EdgeEntry* findEdge(unsigned int a, unsigned int b)
    {
        const unsigned int low = std::min(a, b), high = std::max(a, b);
        for (EdgeEntry& e : m_edges[low])
            if (e.other == high) return &e;
        return nullptr;
    }

    bool hasEdge(unsigned int a, unsigned int b) { return findEdge(a, b) != nullptr; }

    void gather(unsigned int a, bool initial)
    {
        if (m_topology->isBoundaryVertex(a)) return;
        m_topology->getNeighbors(m_neighbors, a);
        for (unsigned int b : m_neighbors) {
            if (initial && b < a) continue;
            if (hasEdge(a, b) || m_topology->isBoundaryVertex(b)) continue;
            const CollapseCandidate c = candidate(a, b);
            // A candidate above the bound is never taken: the loop ends
            // before it would come up. It is filed in the edge table alone,
            // which keeps the table's skip rule as it is.
            if (!(c.cost > m_maxError)) {
                m_queue.push_back({c});
                std::push_heap(m_queue.begin(), m_queue.end());
            }
            const unsigned int low = std::min(a, b), high = std::max(a, b);
            m_edges[low].push_back({c.cost, high, c.removed == low, false});
        }
    }

    void drop(unsigned int v)
    {
        m_topology->getNeighbors(m_neighbors, v);
        for (unsigned int b : m_neighbors) {
            // The queue's copy goes stale with the table entry.
            auto& list = m_edges[std::min(v, b)];
            const unsigned int high = std::max(v, b);
            for (size_t i = 0; i < list.size(); ++i)
                if (list[i].other == high) {
                    list[i] = list.back();
                    list.pop_back();
                    break;
                }
        }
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
    std::vector<QueueEntry> m_queue;
    std::vector<std::vector<EdgeEntry>> m_edges;
    double m_maxError = 0;
    std::vector<unsigned int> m_neighbors;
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
