#include "SFF2BVH.h"

#include "DynamicBuffer.h"
#include "Log.h"
#include "StringUtils.h"
#include "bvh/bvh.h"
#include "bvh/bvh_primitive_intersector.h"
#include "bvh/bvh_primitive_iterator.h"
#include "bvh/bvh_triangle_intersector.h"
#include "sff/sff_codes.h"
#include "sff/sff_file_is.h"
#include "sff/sff_read_callback.h"
#include "sff/sff_reader.h"

namespace zyl {

namespace {

using Positions = DynamicBuffer<float>;
using Indices = DynamicBuffer<int32_t>;

// Collects the positions (float or double) and triangle indices of every
// mesh into one soup, indices offset into the combined positions.
class SFF2BVHProcessor : public sff_read_callback {
public:
    SFF2BVHProcessor(Positions* positions, Indices* indices) : m_positions(positions), m_indices(indices) {}

    void begin_mesh(uint64_t) override
    {
        m_vertexBase = static_cast<int64_t>(m_positions->size() / 3);
        m_hasPositions = m_hasIndices = false;
    }

    void end_group(uint32_t tag, uint64_t) override
    {
        if (tag != sff_group_mesh || !m_hasPositions || m_hasIndices)
            return;
        // No index array: the vertices form a triangle list. An incomplete
        // last triangle is left out so that later triangles stay aligned.
        const int64_t vertices = static_cast<int64_t>(m_positions->size() / 3) - m_vertexBase;
        for (int64_t i = 0; i < vertices / 3 * 3; ++i)
            m_indices->push_back(clampIndex(m_vertexBase + i));
    }

    void positions(const float* xyz, uint32_t count) override
    {
        if (!firstVertexArray())
            return;
        m_positions->append(IDataArray<const float>(xyz, uint64_t(count) * 3));
    }

    // Double positions are relative to the tile origin as the float ones
    // are; the hierarchy and the intersector work in single precision.
    void positions_double(const double* xyz, uint32_t count) override
    {
        if (!firstVertexArray())
            return;
        const uint64_t n = uint64_t(count) * 3, base = m_positions->size();
        m_positions->resize(base + n);
        float* out = m_positions->data() + base;
        for (uint64_t i = 0; i < n; ++i)
            out[i] = static_cast<float>(xyz[i]);
    }

    void indices(const uint32_t* values, uint32_t count) override
    {
        if (m_hasIndices) {
            ZYL_LOG_WARN(L"Invalid SFF file: Only one index-array per mesh expected. Ignoring further arrays");
            return;
        }
        // Whole triangles only, so that later meshes stay aligned.
        const uint32_t whole = count / 3 * 3;
        m_indices->reserve(m_indices->size() + whole);
        for (uint32_t i = 0; i < whole; ++i)
            m_indices->push_back(clampIndex(m_vertexBase + values[i]));
        m_hasIndices = true;
    }

private:
    // One vertex array per mesh, of either precision: the first counts.
    bool firstVertexArray()
    {
        if (m_hasPositions) {
            ZYL_LOG_WARN(L"Invalid SFF file: Only one vertex-array per mesh expected. Ignoring further vertex-arrays");
            return false;
        }
        m_hasPositions = true;
        return true;
    }

    // Out-of-range values are dropped later; -1 marks them here.
    static int32_t clampIndex(int64_t v) { return v > INT32_MAX ? -1 : static_cast<int32_t>(v); }

    Positions* m_positions;
    Indices* m_indices;
    int64_t m_vertexBase = 0;
    bool m_hasPositions = false;
    bool m_hasIndices = false;
};

struct TriangleStore {
    std::shared_ptr<Positions> positions;
    std::shared_ptr<Indices> indices;
    int32_t triangles() const { return static_cast<int32_t>(indices->size() / 3); }
    const float* vertex(int32_t index) const { return positions->data() + 3 * int64_t(index); }
};

class TilePrimitveIterator : public vexa::bvh_primitive_iterator {
public:
    explicit TilePrimitveIterator(const TriangleStore& store) : m_store(store) {}

    void box(int32_t primitive, vexa::bvh_box& out) const override
    {
        out = vexa::bvh_box::empty();
        const int32_t* tri = m_store.indices->data() + 3 * int64_t(primitive);
        for (int k = 0; k < 3; ++k)
            out.extend(m_store.vertex(tri[k]));
    }
    int32_t count() const override { return m_store.triangles(); }

private:
    TriangleStore m_store;
};

// Two-sided ray-triangle test; out = (t, u, v). Copies the triangles in
// the hierarchy's leaf order, so queries of that hierarchy read each leaf's
// triangles together.
class TileIntersector : public vexa::bvh_triangle_intersector {
public:
    TileIntersector(const TriangleStore& store, const vexa::bvh& hierarchy)
        : vexa::bvh_triangle_intersector(store.positions->data(), 12, store.indices->data(), store.triangles(),
                                         &hierarchy)
    {
    }
};

// Keeps the triangles whose three indices name vertices that were read; a
// file with other indices is invalid, and the hierarchy must never read past
// the positions.
void dropInvalidTriangles(const Positions& positions, Indices& indices)
{
    const int64_t vertices = static_cast<int64_t>(positions.size() / 3);
    uint64_t kept = 0;
    const uint64_t n = indices.size() / 3 * 3;
    for (uint64_t i = 0; i < n; i += 3) {
        const int32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= vertices || b >= vertices || c >= vertices)
            continue;
        indices[kept++] = a;
        indices[kept++] = b;
        indices[kept++] = c;
    }
    if (kept != indices.size())
        ZYL_LOG_WARN(L"Invalid SFF file: " << (indices.size() - kept) / 3 << L" triangles refer to missing vertices");
    indices.resize(kept);
}

} // namespace

SFF2BVH::SFF2BVH(const std::wstring& path)
{
    auto positions = std::make_shared<Positions>();
    auto indices = std::make_shared<Indices>();
    {
        SFF2BVHProcessor processor(positions.get(), indices.get());
        sff_file_is file(StringUtils::WString2Utf8String(path).c_str());
        sff_reader reader(&file);
        reader.read(processor);
    }
    dropInvalidTriangles(*positions, *indices);
    if (positions->empty() || indices->empty() || indices->size() / 3 > INT32_MAX)
        return;
    const TriangleStore store{positions, indices};
    auto hierarchy = std::make_shared<vexa::bvh>();
    hierarchy->build(TilePrimitveIterator(store));
    m_bvh = hierarchy;
    m_intersector = std::make_shared<TileIntersector>(store, *hierarchy);
}

SFF2BVH::SFF2BVH(const SFF2BVH&) = default;
SFF2BVH& SFF2BVH::operator=(const SFF2BVH&) = default;
SFF2BVH::~SFF2BVH() = default;

bool SFF2BVH::valid() const
{
    return static_cast<bool>(m_bvh);
}

std::shared_ptr<vexa::bvh> SFF2BVH::getBVH() const
{
    return m_bvh;
}

std::shared_ptr<vexa::bvh_primitive_intersector> SFF2BVH::getIntersector() const
{
    return m_intersector;
}

} // namespace zyl
