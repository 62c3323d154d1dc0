/*
 * Greedily thins polygon rings, smallest weighted area first, until the vertex total fits the
 * budget. Context links the vertices of each contour into a ring, files one candidate per ring and
 * per vertex in an ordered set, and takes candidates from its front. A map from ring and vertex to
 * the filed area runs beside the set, so that an entry can be found again when a neighbour's
 * removal changes its area. Simplify calls setUp, run and build in that order, and build relies on
 * the ring order that setUp made.
 */
#include "PolygonSimplifier.h"

#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "GeometryBuffer.h"
#include "Log.h"

namespace zyl {

namespace {

struct RemovalCandidate {
    float area;
    int ring;
    int vertex; // -1: the whole ring

    // The set treats equal keys as duplicates, so ring and vertex must break ties between equal
    // areas. With -1 as its vertex, a ring comes before its own vertices of the same area.
    bool operator<(const RemovalCandidate& o) const
    {
        if (area != o.area)
            return area < o.area;
        if (ring != o.ring)
            return ring < o.ring;
        return vertex < o.vertex;
    }
};

// Circular doubly linked list of a ring's vertices, as indices counted from the contour's start
// point. A vertex removed singly has -1 in next and prev. count falls with removals while initial
// stays, which is how build recognises a changed ring.
struct RingRecord {
    std::vector<int> next;
    std::vector<int> prev;
    int count = 0;
    int initial = 0;
    int geometry = 0;
    int contour = 0;
};

// The ring of a contour: its points, without the repeated first point that
// closes it.
int ringSize(const GeometryBuffer& g, int contour)
{
    const int n = g.cntr_size(contour);
    // A square stored as five points gives 4. A lone point stays 1, even in a closed contour.
    return n > 1 && g.contour_closed(contour) ? n - 1 : n;
}

class Context {
public:
    Context(const std::vector<std::shared_ptr<GeometryBuffer>>& input, const std::vector<double>& weights)
        : m_input(input)
        , m_weights(weights)
    {
    }

    // False when the input is already within the budget.
    bool setUp(int maxVertices)
    {
        for (size_t i = 0; i < m_input.size(); ++i) {
            const GeometryBuffer* g = m_input[i].get();
            if (!g || g->geom_count() == 0 || g->cntr_count() == 0)
                continue;
            if (g->geom_count() > 1)
                ZYL_LOG_WARN(L"multiple geometries per GeometryBuffer unexpected");
            for (int j = 0; j < g->cntr_count(); ++j) {
                RingRecord r;
                const int n = ringSize(*g, j);
                // The position in the input, not a running number, so skipped entries do not shift
                // the index into the weights.
                r.geometry = static_cast<int>(i);
                r.contour = j;
                r.count = r.initial = n;
                r.next.resize(n);
                r.prev.resize(n);
                for (int k = 0; k < n; ++k) {
                    r.next[k] = (k + 1) % n;
                    // Adding n keeps the operand from going negative: with n = 4, vertex 0 gets (0
                    // + 3) % 4 = 3.
                    r.prev[k] = (k + n - 1) % n;
                }
                m_total += n;
                m_rings.push_back(std::move(r));
            }
        }
        if (maxVertices >= m_total)
            return false;
        for (size_t r = 0; r < m_rings.size(); ++r) {
            const RingRecord& ring = m_rings[r];
            const double area = std::fabs(m_input[ring.geometry]->PolygonArea(ring.contour)) * m_weights[ring.geometry];
            // A ring's own area is filed once and stays as it is while its vertices go.
            file({static_cast<float>(area), static_cast<int>(r), -1});
        }
        for (size_t r = 0; r < m_rings.size(); ++r)
            for (int k = 0; k < m_rings[r].count; ++k)
                file({vertexArea(static_cast<int>(r), k), static_cast<int>(r), k});
        return true;
    }

    void run(int maxVertices)
    {
        while (m_total > maxVertices && !m_candidates.empty()) {
            // A copy, because withdraw erases the set node this is read from. Taking a whole ring
            // can overshoot the budget: from 11 vertices with a limit of 10, a ring of 4 leaves 7.
            const RemovalCandidate c = *m_candidates.begin();
            withdraw(c.ring, c.vertex);
            if (c.vertex == -1)
                removeRing(c.ring);
            else
                removeVertex(c.ring, c.vertex);
        }
    }

    void build(std::vector<std::shared_ptr<GeometryBuffer>>& output) const
    {
        output.resize(m_input.size());
        size_t ring = 0;
        for (size_t i = 0; i < m_input.size(); ++i) {
            const std::shared_ptr<GeometryBuffer>& g = m_input[i];
            if (!g)
                continue;
            if (g->geom_count() == 0 || g->cntr_count() == 0) {
                output[i] = g;
                continue;
            }
            // Rings are matched to geometries by counting along, so the entries skipped above must
            // be the same ones that setUp skips.
            const size_t first = ring;
            ring += g->cntr_count();
            // Without its first ring the geometry is dropped whole, even when later rings still
            // have vertices.
            if (m_rings[first].count == 0)
                continue;
            bool unchanged = true;
            for (size_t r = first; r < ring; ++r)
                if (m_rings[r].count != m_rings[r].initial)
                    unchanged = false;
            if (unchanged) {
                output[i] = g;
                continue;
            }
            auto result = std::make_shared<GeometryBuffer>(
                std::max(g->point_capacity(), 1), static_cast<VexaDimensionality>(g->dimensionality()), g->ignoreZ());
            const bool withZ = g->hasZ();
            for (size_t r = first; r < ring; ++r) {
                const RingRecord& rec = m_rings[r];
                if (rec.count == 0)
                    continue;
                const int start = g->contour_start_point(rec.contour);
                bool firstPoint = true;
                // Walks the stored order rather than the links, so the surviving points keep their
                // sequence and heights come from the original index.
                for (int k = 0; k < rec.initial; ++k) {
                    if (rec.next[k] == -1)
                        continue;
                    const int p = start + k;
                    const double z = withZ ? g->z_coord(p) : 0.0;
                    if (firstPoint)
                        result->MoveTo(g->x_coord(p), g->y_coord(p), z);
                    else
                        result->LineTo(g->x_coord(p), g->y_coord(p), z);
                    firstPoint = false;
                }
                result->Close();
            }
            output[i] = result;
        }
    }

private:
    float vertexArea(int r, int k) const
    {
        const RingRecord& ring = m_rings[r];
        // Fewer than three vertices span no triangle; area 0 moves what is left of the ring to the
        // front of the set.
        if (ring.count < 3)
            return 0.0f;
        const GeometryBuffer& g = *m_input[ring.geometry];
        const int start = g.contour_start_point(ring.contour);
        const int c = start + k, p = start + ring.prev[k], q = start + ring.next[k];
        const double ax = g.x_coord(c) - g.x_coord(p), ay = g.y_coord(c) - g.y_coord(p);
        const double bx = g.x_coord(q) - g.x_coord(p), by = g.y_coord(q) - g.y_coord(p);
        // Half the cross product of the edges from the previous vertex, in x and y only. Previous
        // (0, 0), vertex (1, 1) and next (2, 0) give 0.5 * |1 * 0 - 1 * 2| = 1, times the weight.
        return static_cast<float>(0.5 * std::fabs(ax * by - ay * bx) * m_weights[ring.geometry]);
    }

    void file(const RemovalCandidate& c)
    {
        m_candidates.insert(c);
        m_areas[{c.ring, c.vertex}] = c.area;
    }

    void withdraw(int ring, int vertex)
    {
        const auto it = m_areas.find({ring, vertex});
        if (it == m_areas.end())
            return;
        // The key must carry exactly the float that was filed, hence the lookup instead of a new
        // computation.
        m_candidates.erase({it->second, ring, vertex});
        m_areas.erase(it);
    }

    void removeRing(int r)
    {
        RingRecord& ring = m_rings[r];
        m_total -= ring.count;
        ring.count = 0;
        // Clears the vertex candidates. When the ring went through a vertex, its -1 candidate
        // stays filed; taking it later subtracts a count of 0 and finds nothing to withdraw.
        for (int k = 0; k < ring.initial; ++k)
            if (ring.next[k] != -1)
                withdraw(r, k);
    }

    void removeVertex(int r, int v)
    {
        RingRecord& ring = m_rings[r];
        if (ring.count < 3)
            return removeRing(r);
        --m_total;
        const int a = ring.prev[v], b = ring.next[v];
        ring.next[a] = b;
        ring.prev[b] = a;
        ring.next[v] = ring.prev[v] = -1;
        --ring.count;
        // The old entries must go before the new areas are filed, or the set would hold two
        // entries for one vertex and the map only the newer area.
        withdraw(r, a);
        withdraw(r, b);
        file({vertexArea(r, a), r, a});
        file({vertexArea(r, b), r, b});
    }

    const std::vector<std::shared_ptr<GeometryBuffer>>& m_input;
    const std::vector<double>& m_weights;
    std::set<RemovalCandidate> m_candidates;
    std::map<std::pair<int, int>, float> m_areas;
    std::vector<RingRecord> m_rings;
    int m_total = 0;
};

} // namespace

bool PolygonSimplifier::Simplify(std::vector<std::shared_ptr<GeometryBuffer>>& output,
                                 const std::vector<std::shared_ptr<GeometryBuffer>>& input,
                                 const std::vector<double>& weights, int maxVertices)
{
    Context context(input, weights);
    if (!context.setUp(maxVertices))
        return false;
    context.run(maxVertices);
    context.build(output);
    return true;
}

} // namespace zyl
