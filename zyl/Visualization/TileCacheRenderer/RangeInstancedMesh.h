#pragma once

#include <memory>
#include <set>
#include <vector>

#include "GrafoNodes.h"
#include "MeshRange.h"
#include "pvvisualization_export.h"

namespace zyl {

// The mesh of an instanced model in a tile, drawing only the visible runs of
// its instances; it knows the local object ID of every instance. The twin of
// RangeSimpleMesh over instances (same sharing, same thread rule). Made
// without local IDs (a tile without object IDs), it ignores visibility
// changes.
class PVVISUALIZATION_EXPORT RangeInstancedMesh : public CallbackInstancedMesh {
public:
    using LocalIDs = MeshRangeVisibility::LocalIDs;

    // Starts with every instance of the instance buffer visible.
    RangeInstancedMesh(const LocalIDs& localIDs, Grafo::Devices::EPrimitiveType type,
                       const Grafo::Objects::AutoPtr<Grafo::Devices::AVertexBuffer>& vertices,
                       const Grafo::Objects::AutoPtr<Grafo::Devices::AIndexBuffer>& indices,
                       const Grafo::Objects::AutoPtr<Grafo::Devices::AVertexBuffer>& instances,
                       const Grafo::Objects::SBox3& box);
    RangeInstancedMesh(const RangeInstancedMesh& other);

    // Each visible run of instances in one instanced draw.
    void Draw(Grafo::Devices::ADrawContext* context, int flags = 0) override;

    void changeVisibility(const std::set<unsigned int>* show, const std::set<unsigned int>* hide);
    void clearVisibility(bool visible);
    RangeInstancedMesh* extractSubset(const std::set<unsigned int>& ids);

    const LocalIDs& localIDs() const { return m_visibility.localIDs(); }
    const std::shared_ptr<MeshRangeList>& ranges() const { return m_visibility.ranges(); }

protected:
    ~RangeInstancedMesh() override;

private:
    RangeInstancedMesh(const RangeInstancedMesh& source, const std::shared_ptr<MeshRangeList>& ranges);

    MeshRangeVisibility m_visibility;
};

} // namespace zyl
