#pragma once

#include "ITinSurface.h"
#include "OvixFile.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zyl {

class TinGridIndex;

// The surface behind ITinSurface. The triangles live in one mesh: those of
// the triangulated geometry input first, then the added ones. Geometry input
// is kept (points and segments) and triangulated again as a whole when more
// arrives; removal only marks a triangle, and the marks are applied (the
// mesh compacted) when new input arrives or the file is written.
class TinSurface : public ITinSurface {
public:
    // A surface bound to path; readOnly for one made from an existing file.
    TinSurface(std::wstring path, bool readOnly, TinMesh mesh);
    ~TinSurface() override;

    bool AddGeometry(const GeometryBuffer& geometry, bool asContours) override;
    bool AddTriangles(const std::vector<Vec<3, double>>& corners) override;
    bool AddTriangles(const Vec<3, double>* corners, size_t cornerCount) override;
    int64_t GetNumberOfTriangles() override;
    int64_t GetTriangleIndexEnd() override;
    bool GetTrianglePoint(int64_t i, double& x, double& y, double& z) override;
    bool GetTriangle(int64_t i, Vec<3, double> corners[3]) override;
    bool RemoveTriangle(int64_t i) override;
    BBox<3, double> GetExtent() override;
    bool HeightAt(double x, double y, double& z) override;
    bool Save() override;
    void Discard() override;
    bool IsReadOnly() const override { return m_readOnly; }
    const std::wstring& GetPath() const override { return m_path; }

    // The live triangles and the vertices they use, renumbered in order.
    TinMesh Compacted();

private:
    bool refuseChange(const char* what) const;
    // Triangulates pending geometry input; a no-op when there is none.
    void settle();
    // Drops removed triangles and the triangles of the geometry input.
    void compact(bool keepGeometryTriangles);
    void changed();
    bool live(int64_t i) const;

    std::wstring m_path;
    bool m_readOnly;
    bool m_discarded = false;
    bool m_dirty = false;

    TinMesh m_mesh;
    // One entry per triangle: 0 removed, else live.
    std::vector<unsigned char> m_live;
    int64_t m_liveCount = 0;
    // The first m_geometryTriangles triangles come from the geometry input.
    size_t m_geometryTriangles = 0;

    // Geometry input, kept whole for a new triangulation.
    std::vector<Vec<3, double>> m_points;
    std::vector<std::pair<uint32_t, uint32_t>> m_segments;
    bool m_pending = false;

    bool m_extentValid = false;
    BBox<3, double> m_extent;

    std::mutex m_indexLock;
    std::shared_ptr<const TinGridIndex> m_index;
};

} // namespace zyl
