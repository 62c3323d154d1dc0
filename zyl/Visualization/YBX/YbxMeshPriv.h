#pragma once

// The data behind YbxMesh handles; seen only by the sources of YbxMesh and
// YbxMeshCache.

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "AutoPtr.h"
#include "ImageData.h"
#include "SBox3.h"
#include "Vec.h"
#include "YbxMaterialLibrary.h"
#include "YbxMesh.h"
#include "mat4.h"

namespace Grafo::Devices {
class BasicMaterialEffectInstance;
}
namespace Grafo::Graphics {
class GeometryNode;
class GroupNode;
} // namespace Grafo::Graphics

namespace zyl {

// A material of a model file as the graphics path makes it (the basic
// material's values, and a base texture only when its pixels can be had).
struct YbxModelMaterial {
    ybx::MaterialValues values;
    bool textured = false;
    // The texture's file; empty for one stored in the model file, whose
    // pixels are kept instead.
    std::wstring textureFile;
    Grafo::Devices::ImageData embedded;
    // The file's material and folder, to read the texture file again.
    ybx::Material source;
    std::wstring modelFolder;
    int addressU = 0; // the graphics layer's address modes
    int addressV = 0;
};

// One geometry node of the model: a mesh of a visible scene node as an
// unindexed triangle list (eight floats a vertex: position, normal, texture
// coordinate), the scene node's transform and its material.
struct YbxModelPart {
    Grafo::mat4<float> world;
    std::vector<float> vertices;
    Grafo::Objects::SBox3 box; // of the vertices, before the transform
    int material = -1;         // into YbxModelScene::materials; -1 the plain material
};

// A model file read on the CPU, in the form the graphics path gives it:
// what the SFF model file and the model's box are made from, with no
// graphics device.
struct YbxModelScene {
    int upAxis = 1;
    int upSign = 1;
    bool leftHanded = false;
    std::vector<YbxModelMaterial> materials;
    YbxModelMaterial plain; // meshes without a material
    std::vector<YbxModelPart> parts;
    Grafo::Objects::SBox3 box; // the parts' boxes under their transforms
    // Why there are no parts, as a clause about the file ("it cannot be
    // read" (the reader's error is logged), "it holds no mesh", "it holds no
    // triangle: its faces are 2 lines or points"); empty when there are.
    std::wstring emptyReason;
};

// One model file as loaded once and shared by every handle made for it (by
// the cache or by copying): the CPU scene, read on first need and never
// changed afterwards. Thread-safe.
struct YbxModelData {
    explicit YbxModelData(const std::wstring& path);
    // Deletes the folders that loading created (with the last holder).
    ~YbxModelData();
    YbxModelData(const YbxModelData&) = delete;
    YbxModelData& operator=(const YbxModelData&) = delete;

    const std::wstring fileName;

    // Reads the file on the first call.
    const YbxModelScene& Scene();
    // Runs load and remembers the media folders next to the file that it
    // made (missing before, present after).
    template <typename Load>
    void TrackingFolders(Load load);

private:
    std::mutex m_mutex;
    std::mutex m_foldersMutex;
    bool m_read = false;
    YbxModelScene m_scene;
    std::set<std::wstring> m_extractedFolders;

    std::set<std::wstring> MissingFolders() const;
    void NoteFolders(const std::set<std::wstring>& missingBefore);
};

template <typename Load>
void YbxModelData::TrackingFolders(Load load)
{
    const std::set<std::wstring> missing = MissingFolders();
    load();
    NoteFolders(missing);
}

// One handle's state, shared by its copies: the placement options, the
// changes made to the model's geometry in order, and the graphics nodes,
// loaded for this handle alone when it is drawn.
struct YbxMeshPriv {
    explicit YbxMeshPriv(std::shared_ptr<YbxModelData> data);
    ~YbxMeshPriv();

    std::shared_ptr<YbxModelData> model;

    bool loaded = false;
    Grafo::Objects::AutoPtr<Grafo::Graphics::GroupNode> renderNode;
    std::vector<Grafo::Objects::AutoPtr<Grafo::Graphics::GeometryNode>> nodes;
    Vec<3, float> translation{0, 0, 0};
    Vec<3, float> scaling{1, 1, 1};
    Vec<3, float> rotation{0, 0, 0};
    bool flipYZ = false;
    bool invertAxisSign = false;
    bool invertWindingOrder = false;
    OverrideTextureBlendMode overrideTextureBlendMode = OverrideTextureBlendMode::None;
    std::map<Grafo::Devices::BasicMaterialEffectInstance*, int> savedBlendModes;
    int upAxis = 1;
    int upSign = 1;
    bool leftHanded = false;
    AnchorType anchorType = AnchorType::LocalOrigin;
    Grafo::Objects::SBox3 modelBox;

    // Changes of the triangles, in the order made: every triangle turned
    // (InvertWinding) or back faces added to see-through meshes (BackFaces).
    enum class GeometryChange { InvertWinding, BackFaces };
    std::vector<GeometryChange> geometryChanges;
};

// The placement as a world matrix: axis conversion to Z up, anchor on the
// converted box, scaling, rotation and translation.
Grafo::mat4<float> YbxPlacementMatrix(const YbxMeshPriv& p, const Grafo::Objects::SBox3& modelBox, int upAxis,
                                      int upSign, bool leftHanded);

// The triangle corners of a part after the handle's geometry changes
// (0, 1, 2, ... without any); seeThrough tells whether the part's texture
// lets light through, asked only when back faces were added.
template <typename SeeThrough>
std::vector<uint32_t> YbxPartIndices(uint32_t vertexCount, const std::vector<YbxMeshPriv::GeometryChange>& changes,
                                     SeeThrough seeThrough)
{
    std::vector<uint32_t> indices(vertexCount);
    for (uint32_t i = 0; i < vertexCount; ++i)
        indices[i] = i;
    int known = -1;
    for (YbxMeshPriv::GeometryChange change : changes) {
        if (change == YbxMeshPriv::GeometryChange::InvertWinding) {
            for (size_t t = 0; 3 * t + 2 < indices.size(); ++t)
                std::swap(indices[3 * t], indices[3 * t + 1]);
            continue;
        }
        if (known < 0)
            known = seeThrough() ? 1 : 0;
        if (!known)
            continue;
        std::vector<uint32_t> doubled;
        doubled.reserve(indices.size() * 2);
        for (size_t k = 0; k + 2 < indices.size(); k += 3) {
            const uint32_t i0 = indices[k], i1 = indices[k + 1], i2 = indices[k + 2];
            doubled.insert(doubled.end(), {i0, i1, i2, i0, i2, i1});
        }
        if (!doubled.empty())
            indices.swap(doubled);
    }
    return indices;
}

} // namespace zyl
