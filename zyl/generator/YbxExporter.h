#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "IModelProcessor.h"
#include "Vec.h"
#include "pvgenerator_export.h"

namespace zyl {

class EffectDefinition;
class TriangleMesh;

// The model processor of the 3D model export: collects what the city
// generator reports for a region and writes it, when the model ends, as one
// ".ybx" file (binary glTF 2.0 with its textures inside).
//
//   - One node per generated feature object (the objects one level below
//     the class objects), named "<class display name> <feature id>"; meshes
//     reported directly in a class object (the flat ground) go to a node
//     named by the class alone. Objects nested deeper belong to their
//     feature. A node's meshes are merged per material.
//   - The generator delivers positions in the target system, absolute;
//     they are written minus the offset, turned into the file format's
//     frame: glTF's Y is up, so (east, north, height) becomes
//     (east, height, -north). Normals turn the same way.
//   - With exportMaterials, every material the generator uses becomes one
//     material of the file with its colours and base texture; textures the
//     generator makes (AddTextureFile) and textures the materials name are
//     stored inside the file (PNG and JPEG files as they are, anything else
//     as PNG). A named texture file is looked up in the search folders only:
//     a name that is absolute or climbs out of its folder (".."), or a file
//     whose real location lies outside the folder, is refused with a WARN
//     line and the material keeps its colour. Without exportMaterials the
//     file has no materials, textures or texture coordinates of its own.
//   - Placed models (AddInstanceMesh) are read from the search folders with
//     the same rule and added to the object's node at their placement;
//     built-in and unreadable models are left out with a WARN line.
//
// The file appears only when EndModel completes it: it is written to a
// temporary file in the target folder and renamed over the target. A run
// that fails - nothing in the region, a folder that cannot be written, a
// processor destroyed before EndModel - leaves no file behind and an older
// file of that name as it was; EndModel then throws std::runtime_error with
// the reason (UTF-8).
//
// One processor per export, driven by one thread.
class PVGENERATOR_EXPORT YbxExporter : public SmartCity::IModelProcessor {
public:
    struct Config {
        std::wstring targetPath;
        bool exportMaterials = false;
        Vec<3, double> offset;
        std::vector<std::wstring> searchFolders;
        std::map<int16_t, std::string> classNames; // UTF-8
    };

    explicit YbxExporter(Config config);
    ~YbxExporter() override;
    YbxExporter(const YbxExporter&) = delete;
    YbxExporter& operator=(const YbxExporter&) = delete;

    void BeginModel() override;
    void BeginObject(const int64_t& id) override;
    void AddMesh(ObjectLOD lod, const TriangleMesh* mesh, const EffectDefinition* material) override;
    void AddInstanceMesh(ObjectLOD lod, const Mat<4, double>& placement, const wchar_t* model) override;
    // Keeps the image for the file and returns the name materials use for it.
    std::wstring AddTextureFile(const wchar_t* name, const std::shared_ptr<IImage>& image, int kind) override;
    void EndObject() override;
    void EndModel() override;
    int CurrentLevel() const override;

    // Whether EndModel has put the file in place.
    bool isComplete() const { return m_complete; }

    // The file a reference names inside one of the folders (the first that
    // has it), or empty; why then says what was refused (empty when the
    // reference is fine but no folder has it). Absolute references, ".."
    // steps and files whose real location leaves their folder are refused.
    static std::wstring ResolveReference(const std::vector<std::wstring>& folders, const std::wstring& reference,
                                         std::wstring& why);

private:
    struct State;
    void flushNode();
    int materialIndex(const TriangleMesh& mesh, const EffectDefinition* material);
    int textureIndex(const std::wstring& reference);

    Config m_config;
    std::unique_ptr<State> m_state;
    bool m_complete = false;
};

} // namespace zyl
