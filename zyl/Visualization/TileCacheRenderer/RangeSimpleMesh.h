#pragma once

#include <memory>
#include <set>
#include <vector>

#include "GrafoNodes.h"
#include "MeshRange.h"
#include "pvvisualization_export.h"

namespace zyl {

// A tile mesh that draws only the visible runs of its triangles. It knows
// the local object ID of every triangle, so that objects are hidden and
// shown by their IDs without touching the device buffers: hiding costs one
// pass over the IDs, drawing one draw call per visible run (the draw
// callback brackets the whole draw once).
//
// The local ID list is shared with copies and extracted subsets, the range
// list with copies (a change of visibility is seen by every copy). Drawing
// thread only; no lock.
class PVVISUALIZATION_EXPORT RangeSimpleMesh : public CallbackMesh {
public:
    using LocalIDs = MeshRangeVisibility::LocalIDs;

    // Starts with every triangle visible.
    RangeSimpleMesh(const LocalIDs& localIDs, Grafo::Devices::EPrimitiveType type,
                    const Grafo::Objects::AutoPtr<Grafo::Devices::AVertexBuffer>& vertices,
                    const Grafo::Objects::AutoPtr<Grafo::Devices::AIndexBuffer>& indices,
                    const Grafo::Objects::SBox3& box);
    // The same buffers and callback; shares the local IDs and the ranges.
    RangeSimpleMesh(const RangeSimpleMesh& other);

    void Draw(Grafo::Devices::ADrawContext* context, int flags = 0) override;

    // Shows the triangles of the IDs in show and hides those of the IDs in
    // hide (hiding wins); either may be null. Needs the local ID list.
    void changeVisibility(const std::set<unsigned int>* show, const std::set<unsigned int>* hide);
    // Everything visible, or nothing.
    void clearVisibility(bool visible);
    // Moves the triangles of the IDs out of this mesh into a new mesh over
    // the same buffers (without a draw callback) that nothing holds yet;
    // null, with nothing changed, when no triangle carries one of the IDs.
    RangeSimpleMesh* extractSubset(const std::set<unsigned int>& ids);

    const LocalIDs& localIDs() const { return m_visibility.localIDs(); }
    const std::shared_ptr<MeshRangeList>& ranges() const { return m_visibility.ranges(); }

protected:
    ~RangeSimpleMesh() override;

private:
    RangeSimpleMesh(const RangeSimpleMesh& source, const std::shared_ptr<MeshRangeList>& ranges);

    MeshRangeVisibility m_visibility;
};

} // namespace zyl
