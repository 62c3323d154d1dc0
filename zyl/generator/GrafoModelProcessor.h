#pragma once

#include <string>

#include "AssetFolder.h"
#include "AutoPtr.h"
#include "IModelProcessor.h"
#include "pvgenerator_export.h"

namespace Grafo::Devices {
class AVirtualDevice;
class EffectInstance;
class IRenderEffect;
} // namespace Grafo::Devices

namespace Grafo::Graphics {
class GroupNode;
}

namespace zyl {

class PlaygroundGenerator;
class ZYLSolidEffect;

// The model processor of sketch previews: what the markup generator reports
// becomes live render nodes instead of a tile file. Each model (BeginModel
// ... EndModel) is collected in one group node, which DetachNode hands to
// the caller:
//   - every mesh becomes a geometry node, draped half a unit above the
//     rendered terrain (the mesh's own heights are not used), in scene
//     coordinates, with an effect chosen from the material and the mesh's
//     vertex attributes;
//   - every placed model inside the preview's extent becomes a group node
//     over the graphics context's shared model, with the placement relative
//     to the preview's origin. Placed models are children of the preview's
//     group too, so they leave the scene with the preview that made them
//     and no node outlives it;
//   - textures cannot be added.
// Texture and model names from materials and styles are looked up only as
// plain names inside the resources' "assets" folder (AssetFolder).
//
// The processor reads the graphics context, the extent and the origin of its
// playground generator. It is driven on the GUI thread (it asks the graphics
// context for terrain heights and shared models); mesh and placement
// building of all processors is serialised by one process-wide mutex.
class PVGENERATOR_EXPORT GrafoModelProcessor : public SmartCity::IModelProcessor {
public:
    // baseName is kept for the mesh builder, which does not read it.
    GrafoModelProcessor(PlaygroundGenerator* generator, const wchar_t* baseName, const wchar_t* resourcePath);
    ~GrafoModelProcessor() override;
    GrafoModelProcessor(const GrafoModelProcessor&) = delete;
    GrafoModelProcessor& operator=(const GrafoModelProcessor&) = delete;

    // The group of the current model, handed over: the caller holds it from
    // now on and the processor forgets it (empty when there is none).
    Grafo::Objects::AutoPtr<Grafo::Graphics::GroupNode> DetachNode();

    // Starts a new group; a group that was not detached is dropped.
    void BeginModel() override;
    void BeginObject(const int64_t& id) override;
    void AddMesh(ObjectLOD lod, const TriangleMesh* mesh, const EffectDefinition* material) override;
    void AddInstanceMesh(ObjectLOD lod, const Mat<4, double>& placement, const wchar_t* model) override;
    // Stores nothing and returns an empty name.
    std::wstring AddTextureFile(const wchar_t* name, const std::shared_ptr<IImage>& image, int kind) override;
    void EndObject() override;
    void EndModel() override;

    const AssetFolder& assets() const { return m_assets; }

private:
    Grafo::Objects::AutoPtr<Grafo::Devices::EffectInstance> ConvertEffect(const TriangleMesh* mesh,
                                                                          const EffectDefinition* material);
    void MeshToSff(const EffectDefinition* material, const TriangleMesh* mesh, const std::wstring& name);
    Grafo::Devices::AVirtualDevice* device() const;
    // The effects made on first use, shared by all meshes of this processor.
    Grafo::Devices::IRenderEffect* basicMaterialEffect();
    Grafo::Devices::IRenderEffect* vertexColorEffect();
    ZYLSolidEffect* solidEffect();

    Grafo::Objects::AutoPtr<Grafo::Graphics::GroupNode> m_group;
    PlaygroundGenerator* m_generator;
    std::wstring m_baseName;
    std::wstring m_resourcePath;
    AssetFolder m_assets;
    Grafo::Objects::AutoPtr<Grafo::Devices::IRenderEffect> m_basicMaterial;
    Grafo::Objects::AutoPtr<Grafo::Devices::IRenderEffect> m_vertexColor;
    Grafo::Objects::AutoPtr<ZYLSolidEffect> m_solid;
};

} // namespace zyl
