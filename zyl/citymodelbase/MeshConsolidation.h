#pragma once

#include <map>
#include <memory>

#include "TriangleMesh.h"
#include "TriangleMeshTool.h"
#include "Vec.h"
#include "pvcitymodelbase_export.h"

namespace zyl {

class EffectDefinition;

// Merges many small meshes into one mesh per (effect, vertex format). The
// generator writes one bounding-volume hierarchy per merged mesh in key
// order and the renderer pairs its own merged meshes with them in the same
// order, so the key order is part of the tile format: keys of one effect
// object are ordered by format; different effect objects by the effects' own
// operator< (equal definitions are one key).
//
// The effect type is a parameter so that the order can be pinned without
// the effect library; MeshConsolidation below is the one in use.
template <class Effect>
class BasicMeshConsolidation {
public:
    struct ConsolidationKey {
        TriangleMeshTool::MeshFormat format;
        const Effect* effect = nullptr;

        bool operator<(const ConsolidationKey& other) const
        {
            if (effect == other.effect)
                return format < other.format;
            return *effect < *other.effect;
        }
    };
    typedef std::map<ConsolidationKey, std::shared_ptr<TriangleMesh>> Map;

    // Appends mesh to the merged mesh of its key (its format, with ids when
    // fillIds, and effect). A mesh without positions is ignored.
    void addMesh(const TriangleMesh& mesh, const Effect* effect, const Vec<3, double>* offset, bool fillIds,
                 unsigned int id)
    {
        if (mesh.positions.empty())
            return;
        ConsolidationKey key;
        key.format = TriangleMeshTool::MeshFormat(mesh);
        if (fillIds)
            key.format.hasIDs(true);
        key.effect = effect;
        std::shared_ptr<TriangleMesh>& merged = m_consolidation[key];
        if (!merged)
            merged = std::make_shared<TriangleMesh>();
        AddMesh(mesh, *merged, offset, fillIds, id);
    }

    const Map& getConsolidation() const { return m_consolidation; }

    // Releases the merged mesh of key; the entry stays with an empty pointer.
    void clearConsolidationEntry(const ConsolidationKey& key) { m_consolidation[key].reset(); }

    // Appends source to target: positions (plus offset when given), normals,
    // colours, ids (source ids, else id per vertex when fillIds), the eight
    // texture channels and indices raised by target's former vertex count.
    // Buffers the source lacks are not extended: callers keep formats equal.
    static void AddMesh(const TriangleMesh& source, TriangleMesh& target, const Vec<3, double>* offset, bool fillIds,
                        unsigned int id);

private:
    Map m_consolidation;
};

PVCITYMODELBASE_EXPORT void AppendConsolidatedMesh(const TriangleMesh& source, TriangleMesh& target,
                                                   const Vec<3, double>* offset, bool fillIds, unsigned int id);

template <class Effect>
void BasicMeshConsolidation<Effect>::AddMesh(const TriangleMesh& source, TriangleMesh& target,
                                             const Vec<3, double>* offset, bool fillIds, unsigned int id)
{
    AppendConsolidatedMesh(source, target, offset, fillIds, id);
}

typedef BasicMeshConsolidation<EffectDefinition> MeshConsolidation;

} // namespace zyl
