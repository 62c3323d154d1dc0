/*
 * Collects geometry and loose triangles into one triangle mesh and answers height, extent and
 * triangle queries on it. Adding geometry only stores points and segments and marks them pending;
 * the queries, removal and writing first call settle, which triangulates all stored geometry and
 * puts the result ahead of the loose triangles. Removal clears a triangle's live mark, so the mesh
 * itself shrinks only in settle or in the compacted copy that Save writes. Each change goes
 * through changed, which marks the surface for saving and drops the cached extent and height
 * index. The destructor saves a changed surface unless it is read-only or discarded.
 */
#include "TinSurface.h"

#include "TinGridIndex.h"
#include "TinTriangulator.h"

#include "File.h"
#include "GeometryBuffer.h"
#include "Log.h"
#include "StringConvert.h"

#include <cmath>
#include <cstring>
#include <unordered_map>

namespace zyl {

namespace {

bool Finite(const Vec<3, double>& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// Exact equality of coordinates, as bits (so 0.0 and -0.0 stay apart, which
// only costs a vertex).
struct VertexKey {
    uint64_t bits[3];
    explicit VertexKey(const Vec<3, double>& p)
    {
        std::memcpy(&bits[0], &p.x, 8);
        std::memcpy(&bits[1], &p.y, 8);
        std::memcpy(&bits[2], &p.z, 8);
    }
    bool operator==(const VertexKey& o) const { return std::memcmp(bits, o.bits, sizeof bits) == 0; }
};

struct VertexKeyHash {
    size_t operator()(const VertexKey& k) const
    {
        uint64_t h = 1469598103934665603ull;
        for (uint64_t b : k.bits)
            h = (h ^ b) * 1099511628211ull;
        // Multiplication carries bits only upwards, so the shift brings high bits back down to
        // where a table of buckets may look.
        return static_cast<size_t>(h ^ (h >> 29));
    }
};

// The triangles of mesh from index skip on that live marks (all when live is
// empty) and the vertices they use, in their order. With merge, vertices of
// equal coordinates become one (triangles added by corners repeat them).
TinMesh LiveMesh(const TinMesh& mesh, const std::vector<unsigned char>& live, size_t skip, bool merge)
{
    TinMesh out;
    // Old vertex index to new one; UINT32_MAX stands for a vertex not copied yet, so vertices no
    // kept triangle uses are left out.
    std::vector<uint32_t> map(mesh.vertices.size(), UINT32_MAX);
    std::unordered_map<VertexKey, uint32_t, VertexKeyHash> merged;
    for (size_t t = skip; t < mesh.triangles.size(); ++t) {
        if (!live.empty() && !live[t])
            continue;
        std::array<uint32_t, 3> tri;
        for (int k = 0; k < 3; ++k) {
            const uint32_t v = mesh.triangles[t][k];
            if (map[v] == UINT32_MAX) {
                if (merge) {
                    // The emplace does nothing when the coordinates are known already, and
                    // at.first then gives the earlier index. Triangles A B C and C B D, added by
                    // corners, hold six vertices; they come out as four, with triangles {0, 1, 2}
                    // and {2, 1, 3}.
                    auto at = merged.emplace(VertexKey(mesh.vertices[v]), static_cast<uint32_t>(out.vertices.size()));
                    if (at.second)
                        out.vertices.push_back(mesh.vertices[v]);
                    map[v] = at.first->second;
                } else {
                    map[v] = static_cast<uint32_t>(out.vertices.size());
                    out.vertices.push_back(mesh.vertices[v]);
                }
            }
            tri[k] = map[v];
        }
        out.triangles.push_back(tri);
    }
    return out;
}

} // namespace

TinSurface::TinSurface(std::wstring path, bool readOnly, TinMesh mesh)
    : m_path(std::move(path))
    , m_readOnly(readOnly)
    , m_mesh(std::move(mesh))
{
    // From here on m_live has one entry per triangle and m_liveCount counts the nonzero ones;
    // every change to the triangles must keep both in step. m_dirty stays false, so a surface that
    // is never changed is not written by the destructor.
    m_live.assign(m_mesh.triangles.size(), 1);
    m_liveCount = static_cast<int64_t>(m_mesh.triangles.size());
    // Computed now so that the queries of an unchanged surface write nothing.
    m_extent = OvixFile::Extent(m_mesh.vertices);
    m_extentValid = true;
}

TinSurface::~TinSurface()
{
    if (!m_readOnly && !m_discarded && m_dirty)
        Save();
}

// Returns true when the caller must stop, after logging a warning that names the refused
// operation.
bool TinSurface::refuseChange(const char* what) const
{
    if (!m_readOnly && !m_discarded)
        return false;
    ZYL_LOG_WARN(L"TIN surface " << m_path << L" is " << (m_readOnly ? L"read-only" : L"discarded") << L": " << what
                                 << L" refused.");
    return true;
}

void TinSurface::changed()
{
    m_dirty = true;
    m_extentValid = false;
    // The lock covers only the pointer. A HeightAt call that has already copied it keeps its index
    // alive, but the mesh it reads is not locked, so changes must not run beside queries.
    std::lock_guard<std::mutex> guard(m_indexLock);
    m_index.reset();
}

bool TinSurface::AddGeometry(const GeometryBuffer& geometry, bool asContours)
{
    if (refuseChange("adding geometry"))
        return false;
    const bool polygon = geometry.geom_type() == tezora::GeometryType_Polygon ||
                         geometry.geom_type() == tezora::GeometryType_MultiPolygon ||
                         geometry.geom_type() == tezora::GeometryType_CurvePolygon ||
                         geometry.geom_type() == tezora::GeometryType_MultiCurvePolygon;
    bool added = false;
    for (int c = 0; c < geometry.cntr_count(); ++c) {
        const int first = geometry.contour_start_point(c);
        const int count = geometry.cntr_size(c);
        // The vertex before in this contour, none after a gap (a point that
        // is not finite breaks the line).
        int64_t previous = -1;
        // First finite point of the contour, kept across gaps, so that a ring can be closed back
        // to it.
        int64_t start = -1;
        for (int i = first; i < first + count; ++i) {
            const Vec<3, double> p(geometry.x_coord(i), geometry.y_coord(i),
                                   geometry.hasZ() ? geometry.z_coord(i) : 0.0);
            if (!Finite(p)) {
                previous = -1;
                continue;
            }
            if (m_points.size() >= UINT32_MAX) {
                ZYL_LOG_ERROR(L"TIN surface " << m_path << L" holds as many points as it can; the rest is left out.");
                return added;
            }
            const uint32_t index = static_cast<uint32_t>(m_points.size());
            m_points.push_back(p);
            added = true;
            if (asContours && previous >= 0) {
                const Vec<3, double>& q = m_points[static_cast<size_t>(previous)];
                // Compared in plan only: a step that changes just z has no length in the xy plane
                // where the triangulation works. Both points are still stored.
                if (q.x != p.x || q.y != p.y)
                    m_segments.emplace_back(static_cast<uint32_t>(previous), index);
            }
            if (start < 0)
                start = index;
            previous = index;
        }
        // A polygon's ring closes even when its last point does not repeat
        // the first.
        if (asContours && polygon && start >= 0 && previous > start + 1) {
            const Vec<3, double>& a = m_points[static_cast<size_t>(previous)];
            const Vec<3, double>& b = m_points[static_cast<size_t>(start)];
            if (a.x != b.x || a.y != b.y)
                m_segments.emplace_back(static_cast<uint32_t>(previous), static_cast<uint32_t>(start));
        }
    }
    if (added) {
        m_pending = true;
        changed();
    }
    return true;
}

bool TinSurface::AddTriangles(const std::vector<Vec<3, double>>& corners)
{
    return AddTriangles(corners.data(), corners.size());
}

bool TinSurface::AddTriangles(const Vec<3, double>* corners, size_t cornerCount)
{
    if (refuseChange("adding triangles"))
        return false;
    bool added = false;
    // Corners left over after the last full three are ignored: seven corners give two triangles.
    for (size_t i = 0; i + 3 <= cornerCount; i += 3) {
        if (!Finite(corners[i]) || !Finite(corners[i + 1]) || !Finite(corners[i + 2]))
            continue;
        // Keeps the highest index at UINT32_MAX - 1 or below, because LiveMesh uses UINT32_MAX as
        // its mark for an unmapped vertex.
        if (m_mesh.vertices.size() > UINT32_MAX - 3) {
            ZYL_LOG_ERROR(L"TIN surface " << m_path << L" holds as many points as it can; the rest is left out.");
            break;
        }
        const uint32_t v = static_cast<uint32_t>(m_mesh.vertices.size());
        m_mesh.vertices.insert(m_mesh.vertices.end(), corners + i, corners + i + 3);
        m_mesh.triangles.push_back({v, v + 1, v + 2});
        m_live.push_back(1);
        ++m_liveCount;
        added = true;
    }
    if (added)
        changed();
    return true;
}

// Triangle indices held by a caller may shift here, as the geometry's triangles are replaced and
// the others renumbered behind them.
void TinSurface::settle()
{
    if (!m_pending)
        return;
    m_pending = false;
    TinMesh triangulated;
    TinTriangulator::Triangulate(m_points, m_segments, triangulated);
    // Must run before the two assignments below: it needs the old mesh and the old count of
    // geometry triangles to pick out the live loose ones.
    const TinMesh rest = LiveMesh(m_mesh, m_live, m_geometryTriangles, false);
    const uint32_t offset = static_cast<uint32_t>(triangulated.vertices.size());
    m_geometryTriangles = triangulated.triangles.size();
    m_mesh = std::move(triangulated);
    m_mesh.vertices.insert(m_mesh.vertices.end(), rest.vertices.begin(), rest.vertices.end());
    // The loose triangles' vertices now follow the triangulated ones. With four of those, a loose
    // triangle {0, 1, 2} becomes {4, 5, 6}.
    for (const std::array<uint32_t, 3>& t : rest.triangles)
        m_mesh.triangles.push_back({t[0] + offset, t[1] + offset, t[2] + offset});
    m_live.assign(m_mesh.triangles.size(), 1);
    m_liveCount = static_cast<int64_t>(m_mesh.triangles.size());
    changed();
}

bool TinSurface::live(int64_t i) const
{
    return i >= 0 && static_cast<uint64_t>(i) < m_live.size() && m_live[static_cast<size_t>(i)] != 0;
}

int64_t TinSurface::GetNumberOfTriangles()
{
    settle();
    return m_liveCount;
}

// Upper bound for a loop over indices, not a count: removed triangles keep their index, and
// GetTriangle returns false for them. After one removal out of five this gives 5 and
// GetNumberOfTriangles gives 4.
int64_t TinSurface::GetTriangleIndexEnd()
{
    settle();
    return static_cast<int64_t>(m_mesh.triangles.size());
}

bool TinSurface::GetTriangle(int64_t i, Vec<3, double> corners[3])
{
    settle();
    if (!live(i))
        return false;
    for (int k = 0; k < 3; ++k)
        corners[k] = m_mesh.vertices[m_mesh.triangles[static_cast<size_t>(i)][k]];
    return true;
}

bool TinSurface::GetTrianglePoint(int64_t i, double& x, double& y, double& z)
{
    Vec<3, double> c[3];
    if (!GetTriangle(i, c))
        return false;
    // The mean of the corners lies within the triangle, so it can serve as a point that stands for
    // it.
    x = (c[0].x + c[1].x + c[2].x) / 3.0;
    y = (c[0].y + c[1].y + c[2].y) / 3.0;
    z = (c[0].z + c[1].z + c[2].z) / 3.0;
    return true;
}

bool TinSurface::RemoveTriangle(int64_t i)
{
    if (refuseChange("removing a triangle"))
        return false;
    settle();
    if (!live(i))
        return false;
    m_live[static_cast<size_t>(i)] = 0;
    --m_liveCount;
    changed();
    return true;
}

BBox<3, double> TinSurface::GetExtent()
{
    settle();
    if (!m_extentValid) {
        // Grown from live triangles only, so vertices left behind by removed ones do not widen it.
        // Without a live triangle the box stays as constructed.
        BBox<3, double> box;
        for (size_t t = 0; t < m_mesh.triangles.size(); ++t) {
            if (!m_live[t])
                continue;
            for (uint32_t v : m_mesh.triangles[t])
                box.grow(m_mesh.vertices[v]);
        }
        m_extent = box;
        m_extentValid = true;
    }
    return m_extent;
}

bool TinSurface::HeightAt(double x, double y, double& z)
{
    settle();
    std::shared_ptr<const TinGridIndex> index;
    {
        // Built on the first query after a change; threads arriving together wait here and share
        // one index. The search itself runs outside the lock.
        std::lock_guard<std::mutex> guard(m_indexLock);
        if (!m_index)
            m_index = std::make_shared<TinGridIndex>(m_mesh, m_live);
        index = m_index;
    }
    return index->HeightAt(m_mesh, x, y, z);
}

TinMesh TinSurface::Compacted()
{
    settle();
    return LiveMesh(m_mesh, m_live, 0, true);
}

bool TinSurface::Save()
{
    // A read-only surface refuses changes, so there is nothing to write and this counts as
    // success.
    if (m_readOnly)
        return true;
    if (m_discarded)
        return false;
    std::string error;
    if (!OvixFile::Write(m_path, Compacted(), error)) {
        ZYL_LOG_ERROR(L"Failed to write TIN surface file " << m_path << L": " << A2W_SLOW(error));
        return false;
    }
    // Cleared only after a successful write, so after a failure the destructor tries once more. It
    // also has to follow Compacted, whose settle may set the flag again.
    m_dirty = false;
    return true;
}

void TinSurface::Discard()
{
    if (m_readOnly || m_discarded)
        return;
    // Set for good: later changes and saves are refused and the destructor no longer writes the
    // file back.
    m_discarded = true;
    if (File::Exists(m_path))
        File::Remove(m_path);
}

} // namespace zyl
