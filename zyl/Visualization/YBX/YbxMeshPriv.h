#pragma once

// The shared data behind YbxMesh handles; seen only by YbxMesh's sources.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "AutoPtr.h"
#include "SBox3.h"
#include "Vec.h"
#include "YbxMesh.h"

namespace Grafo::Devices {
class BasicMaterialEffectInstance;
}
namespace Grafo::Graphics {
class GeometryNode;
class GroupNode;
} // namespace Grafo::Graphics

namespace zyl {

struct YbxMeshPriv {
    explicit YbxMeshPriv(const std::wstring& path);
    // Deletes the folders that loading created (with the last handle).
    ~YbxMeshPriv();

    bool loaded = false;
    Grafo::Objects::AutoPtr<Grafo::Graphics::GroupNode> renderNode;
    std::vector<Grafo::Objects::AutoPtr<Grafo::Graphics::GeometryNode>> nodes;
    Vec<3, float> translation{0, 0, 0};
    Vec<3, float> scaling{1, 1, 1};
    Vec<3, float> rotation{0, 0, 0};
    std::wstring fileName;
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
    // Folders next to the file that did not exist before loading and did
    // after it: made by loading, and deleted with the model.
    std::set<std::wstring> extractedFolders;
};

} // namespace zyl
