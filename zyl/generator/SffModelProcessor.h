#pragma once

#include <map>
#include <unordered_map>
#include <memory>
#include <string>
#include <vector>

#include "BBox.h"
#include "IModelProcessor.h"
#include "Vec.h"
#include "pvgenerator_export.h"

class sff_atomic_file_os;
class sff_writer;

namespace zyl {

class EffectDefinition;
class EffectSet;
class TriangleMesh;
template <class Effect>
class BasicMeshConsolidation;

// Writes what the city generator reports for one tile as one compressed SFF
// tile file, "<baseName>.sff":
//   model
//     one object group per object (nested as reported), holding the
//     object's placements as they come and, when the object ends, its
//     meshes merged per (vertex attributes, material);
//     spatial index: one hierarchy per mesh of the whole tile merged per
//     material and vertex format, in the order in which the tile reader
//     merges the meshes it reads, so that each stored hierarchy is the one
//     of the reader's mesh at the same position.
// Positions are stored relative to the tile set's origin. Textures that the
// generator makes are written as DDS files beside the tile,
// "<name><textureSuffix>.dds", and referred to by that bare file name.
//
// The tile appears under its name only when EndModel completes it (it is
// written to a temporary file beside it and renamed): a processor destroyed
// earlier - the generator failed or was cancelled - leaves the tile file as
// it was. Meshes the reader would refuse (attribute arrays not matching the
// vertex count, indices naming missing vertices, positions that are not
// finite numbers) are left out with a WARN line, so writer and reader agree
// on every mesh.
//
// One processor per tile, driven by one thread (a generation worker).
class PVGENERATOR_EXPORT SffModelProcessor : public SmartCity::IModelProcessor {
public:
    // Throws std::runtime_error "Failed to create SFF file." when the file
    // cannot be made (empty name, missing folder, no access).
    SffModelProcessor(const wchar_t* baseName, const wchar_t* textureSuffix, const Vec<3, double>& origin,
                      const BBox<2, double>& region);
    ~SffModelProcessor() override;
    SffModelProcessor(const SffModelProcessor&) = delete;
    SffModelProcessor& operator=(const SffModelProcessor&) = delete;

    void BeginModel() override;
    void BeginObject(const int64_t& id) override;
    void AddMesh(ObjectLOD lod, const TriangleMesh* mesh, const EffectDefinition* material) override;
    void AddInstanceMesh(ObjectLOD lod, const Mat<4, double>& placement, const wchar_t* model) override;
    std::wstring AddTextureFile(const wchar_t* name, const std::shared_ptr<IImage>& image, int kind) override;
    void EndObject() override;
    // Writes the spatial index, closes the model and puts the file in
    // place; throws std::runtime_error "Failed to write SFF file." when the
    // file cannot be completed (the tile file then stays as it was).
    void EndModel() override;
    int CurrentLevel() const override;

    // The box of every vertex written and every placement's position,
    // relative to the origin; empty when nothing was written.
    const BBox<3, double>& getBBox() const { return m_box; }
    // Whether EndModel has put the tile file in place.
    bool isComplete() const { return m_complete; }

    // Appends source's triangles to target: positions minus origin, every
    // attribute the source has, indices raised by target's former vertex
    // count. A source without indices is read as a triangle list.
    static void AddTrianglesToMesh(TriangleMesh& target, const TriangleMesh& source, const Vec<3, double>& origin);
    // The last element of a texture name given by the generator, so that a
    // texture file always lies in the tile's folder: folders are dropped,
    // and a name that is empty or only dots becomes "texture".
    static std::wstring BareTextureName(const wchar_t* name);

private:
    // (vertex attribute bits: 1 positions, 2 normals, 4 colours, 8 << i
    // texture channel i; material, and the position of the material's
    // first use in the model, which orders materials the same way in every
    // run: their addresses would not)
    struct MeshKey {
        int mask;
        const EffectDefinition* material;
        uint64_t materialOrder;
    };
    struct MeshKeyLess {
        bool operator()(const MeshKey& a, const MeshKey& b) const;
    };

    static int AttributeMask(const TriangleMesh& mesh);
    void MeshToSff(sff_writer& writer, const EffectDefinition* material, const TriangleMesh& mesh);
    const float* ToFloats(const Vec<3, double>* points, uint64_t count);
    const float* ToFloats(const Vec<2, double>* points, uint64_t count);

    std::unique_ptr<sff_atomic_file_os> m_stream;
    std::unique_ptr<sff_writer> m_writer;
    std::wstring m_textureFolder;
    std::wstring m_textureSuffix;
    Vec<3, double> m_origin;
    BBox<2, double> m_region;
    BBox<3, double> m_box;
    int m_depth = 0;
    bool m_complete = false;
    std::map<MeshKey, std::unique_ptr<TriangleMesh>, MeshKeyLess> m_pendingMeshes;
    std::unordered_map<const EffectDefinition*, uint64_t> m_materialOrder;
    // The tile-wide merge that the hierarchies are built from, keyed by the
    // materials as the reader will see them (m_readerMaterials).
    std::unique_ptr<BasicMeshConsolidation<EffectDefinition>> m_consolidation;
    std::unique_ptr<EffectSet> m_readerMaterials;
    std::vector<float> m_scratch;
};

} // namespace zyl
