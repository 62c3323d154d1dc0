#pragma once

#include <string>

#include "Color4B.h"
#include "ObjectInfo.h"
#include "TriangleMeshTool.h"
#include "pvcitymodelbase_export.h"

namespace zyl {

class EffectDefinition;
class TriangleMesh;

// What the built-in effects need of a mesh, and ready-made materials.
//
// Two tables map effect names to the vertex attributes the effect reads: a
// fixed one, and one for the effects whose needs grow with their texture
// count (terrain and weighted add, 0 to 8 textures). Both are built once, on
// first use, and only read afterwards, so every function here may run on any
// thread. "BUILTIN_LIT_VERTEX_COLORS" is in neither table: it asks for
// nothing in particular.
class PVCITYMODELBASE_EXPORT EffectDefinitionUtil {
public:
    using MeshFormat = TriangleMeshTool::MeshFormat;

    // Material colours of the default terrain effect.
    static const Color4B TerrainAmbientColor;
    static const Color4B TerrainDiffuseColor;

    // The formats of the built-in effects.
    static MeshFormat UnlitTexturedFXFormat();
    static MeshFormat UnlitPerShapeColorFXFormat();
    static MeshFormat UnlitVertexColorsFXFormat();
    static MeshFormat LitVertexColorsFXFormat();
    static MeshFormat LitTexturedFXFormat();
    static MeshFormat LitUntexturedFXFormat();
    static MeshFormat FacadeCustomFXFormat();
    static MeshFormat WaterFXFormat();
    static MeshFormat ImpostorFXFormat();
    // Texture channels 0 to textureCount - 1 (none for 0 or less; a mesh has
    // no more than TriangleMesh::TexChannels channels).
    static MeshFormat TerrainFXFormat(int textureCount);
    static MeshFormat WeightedAddFXFormat(int textureCount);

    // The vertex attributes the definition's effect reads; the empty format
    // (key 0) when no table knows the effect or its texture count. Writers of
    // tiles take the empty format as "write everything the mesh has".
    static MeshFormat GetMeshFormat(const EffectDefinition& definition);

    // 1 (water) for "BUILTIN_WATER_SHADER", else 0.
    static ObjectInfo::MaterialHint GetMaterialHint(const EffectDefinition& definition);

    // The ready-made materials set the effect name and the colours named;
    // every other member of the definition stays as it was.
    static void GetDefaultTerrainEffect(EffectDefinition& definition);
    static void GetSimpleShapeColorEffect(EffectDefinition& definition, const Color4B& diffuse, const Color4B& ambient);
    // A lit textured effect on one texture: slot 0 keeps its image and
    // sampler (or is added with the defaults) and gets fileName; further
    // slots are dropped.
    static void GetSimpleTextureEffect(EffectDefinition& definition, const std::wstring& fileName,
                                       const Color4B& diffuse, const Color4B& ambient);

    // Logs a WARN line for every texture slot without image and file link,
    // and one when the mesh lacks attributes the effect reads or the effect
    // is unknown. Changes nothing.
    static void WarnIfInvalid(const TriangleMesh& mesh, const EffectDefinition& definition);

private:
    EffectDefinitionUtil() = delete;
};

} // namespace zyl
