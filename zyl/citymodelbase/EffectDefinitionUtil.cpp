/*
 * Maps effect names to the vertex attributes their shaders read, checks meshes against that and
 * fills in ready-made materials. The FXFormat functions state the attributes per effect, and
 * FormatTables collects their results by name on first use. GetMeshFormat and WarnIfInvalid then
 * search the same two tables in the same order, first by name alone and then by name plus texture
 * count. The material setters use neither table and write straight into the caller's definition.
 */
#include "EffectDefinitionUtil.h"

#include <algorithm>
#include <map>
#include <vector>

#include "BuiltInStyles.h"
#include "EffectDefinition.h"
#include "Log.h"
#include "TriangleMesh.h"

namespace zyl {

const Color4B EffectDefinitionUtil::TerrainAmbientColor(128, 128, 128, 255);
const Color4B EffectDefinitionUtil::TerrainDiffuseColor(128, 128, 128, 255);

namespace {

using MeshFormat = EffectDefinitionUtil::MeshFormat;

// Terrain and weighted-add effects are known for 0 to 8 textures.
constexpr size_t TextureCountEntries = 9;

// The material hint of meshes drawn with the water shader.
constexpr ObjectInfo::MaterialHint WaterMaterialHint = static_cast<ObjectInfo::MaterialHint>(1);

// Positions are part of every format built here. Channels are filled from 0 upwards without gaps,
// and a count above TriangleMesh::TexChannels is cut to that limit, while a zero or negative count
// adds none because the loop never runs.
MeshFormat makeFormat(bool normals, bool colors, int texChannels)
{
    MeshFormat format;
    format.hasPositions(true);
    format.hasNormals(normals);
    format.hasColors(colors);
    const int channels = std::min(texChannels, TriangleMesh::TexChannels);
    for (int i = 0; i < channels; ++i)
        format.hasTexCoords(i, true);
    return format;
}

// An effect name belongs in one of the two maps. In perTextureCount the vector index is the
// texture count itself, so entry 0 is the format for no textures and the vector's size is the
// first count that is not covered.
struct FormatTables {
    std::map<std::wstring, MeshFormat> fixed;
    std::map<std::wstring, std::vector<MeshFormat>> perTextureCount;

    // Runs while the static in tables() is being initialised, so the FXFormat functions called
    // here must not look anything up through tables() themselves: re-entering that initialisation
    // is undefined behaviour.
    FormatTables()
    {
        fixed[BuiltInStyles::UnlitPerShapeColorID()] = EffectDefinitionUtil::UnlitPerShapeColorFXFormat();
        fixed[BuiltInStyles::UnlitVertexColorsID()] = EffectDefinitionUtil::UnlitVertexColorsFXFormat();
        fixed[BuiltInStyles::LitTexturedID()] = EffectDefinitionUtil::LitTexturedFXFormat();
        fixed[BuiltInStyles::LitUntexturedID()] = EffectDefinitionUtil::LitUntexturedFXFormat();
        fixed[BuiltInStyles::FacadeCustomEffectID()] = EffectDefinitionUtil::FacadeCustomFXFormat();
        fixed[BuiltInStyles::WaterEffectID()] = EffectDefinitionUtil::WaterFXFormat();
        fixed[BuiltInStyles::ImpostorEffectID()] = EffectDefinitionUtil::ImpostorFXFormat();
        fixed[BuiltInStyles::UnlitTexturedID()] = EffectDefinitionUtil::UnlitTexturedFXFormat();

        // Both references stay valid while the map grows, since std::map never moves its elements
        // on insertion.
        std::vector<MeshFormat>& terrain = perTextureCount[BuiltInStyles::TerrainEffectID()];
        std::vector<MeshFormat>& weightedAdd = perTextureCount[BuiltInStyles::WeightedAddEffectID()];
        // Counts are pushed in ascending order from 0, which is what makes index and texture count
        // agree.
        for (size_t n = 0; n < TextureCountEntries; ++n) {
            terrain.push_back(EffectDefinitionUtil::TerrainFXFormat(int(n)));
            weightedAdd.push_back(EffectDefinitionUtil::WeightedAddFXFormat(int(n)));
        }
    }
};

// Built once, by the first caller on any thread (the others wait for it),
// and only read afterwards.
const FormatTables& tables()
{
    static const FormatTables instance;
    return instance;
}

} // namespace

// Unlit textured drawing reads positions and the base texture's coordinates
// (like the impostor effect, which is unlit and textured too).
MeshFormat EffectDefinitionUtil::UnlitTexturedFXFormat()
{
    return makeFormat(false, false, 1);
}
MeshFormat EffectDefinitionUtil::UnlitPerShapeColorFXFormat()
{
    return makeFormat(false, false, 0);
}
MeshFormat EffectDefinitionUtil::UnlitVertexColorsFXFormat()
{
    return makeFormat(false, true, 0);
}
MeshFormat EffectDefinitionUtil::LitVertexColorsFXFormat()
{
    return makeFormat(false, false, 0);
}
MeshFormat EffectDefinitionUtil::LitTexturedFXFormat()
{
    return makeFormat(true, false, 1);
}
MeshFormat EffectDefinitionUtil::LitUntexturedFXFormat()
{
    return makeFormat(true, false, 0);
}
// Same attributes as the lit textured effect; the two differ by effect name only.
MeshFormat EffectDefinitionUtil::FacadeCustomFXFormat()
{
    return makeFormat(true, false, 1);
}
MeshFormat EffectDefinitionUtil::WaterFXFormat()
{
    return makeFormat(false, false, 0);
}
MeshFormat EffectDefinitionUtil::ImpostorFXFormat()
{
    return makeFormat(false, false, 1);
}
// With textureCount 3 the format holds positions, normals and channels 0, 1 and 2.
MeshFormat EffectDefinitionUtil::TerrainFXFormat(int textureCount)
{
    return makeFormat(true, false, textureCount);
}
// Takes vertex colours where terrain takes normals: with textureCount 2 it holds positions,
// colours and channels 0 and 1.
MeshFormat EffectDefinitionUtil::WeightedAddFXFormat(int textureCount)
{
    return makeFormat(false, true, textureCount);
}

MeshFormat EffectDefinitionUtil::GetMeshFormat(const EffectDefinition& definition)
{
    const FormatTables& t = tables();
    const auto fixed = t.fixed.find(definition.effectName);
    // A fixed effect ignores the number of textures: a lit textured definition without any texture
    // slot still asks for channel 0.
    if (fixed != t.fixed.end())
        return fixed->second;
    const auto counted = t.perTextureCount.find(definition.effectName);
    // The size test guards the index below. Terrain with 8 textures gets the last entry, with 9 it
    // falls through to the empty format.
    if (counted != t.perTextureCount.end() && definition.textures.size() < counted->second.size())
        return counted->second[definition.textures.size()];
    return MeshFormat();
}

ObjectInfo::MaterialHint EffectDefinitionUtil::GetMaterialHint(const EffectDefinition& definition)
{
    return BuiltInStyles::IsWaterEffect(definition.effectName) ? WaterMaterialHint : ObjectInfo::NoMaterialHint;
}

void EffectDefinitionUtil::GetDefaultTerrainEffect(EffectDefinition& definition)
{
    definition.effectName = BuiltInStyles::TerrainEffectID();
    definition.diffuseColor = TerrainDiffuseColor;
    definition.ambientColor = TerrainAmbientColor;
}

void EffectDefinitionUtil::GetSimpleShapeColorEffect(EffectDefinition& definition, const Color4B& diffuse,
                                                     const Color4B& ambient)
{
    definition.effectName = BuiltInStyles::LitUntexturedID();
    definition.diffuseColor = diffuse;
    definition.ambientColor = ambient;
}

void EffectDefinitionUtil::GetSimpleTextureEffect(EffectDefinition& definition, const std::wstring& fileName,
                                                  const Color4B& diffuse, const Color4B& ambient)
{
    definition.effectName = BuiltInStyles::LitTexturedID();
    // An image already held by slot 0 survives this, so the slot can end up with both an image and
    // a file name. Because further slots are destroyed here, fileName must not refer to a string
    // inside one of them.
    definition.textures.resize(1);
    definition.textures[0].fileName = fileName;
    definition.diffuseColor = diffuse;
    definition.ambientColor = ambient;
}

void EffectDefinitionUtil::WarnIfInvalid(const TriangleMesh& mesh, const EffectDefinition& definition)
{
    for (const EffectDefinition::Texture& texture : definition.textures)
        if (texture.fileName.empty() && !texture.image)
            ZYL_LOG_WARN(L"texture must provide either an image or a file link");

    // The attributes the mesh really carries, compared below with what the effect needs.
    const MeshFormat provided(mesh);
    const FormatTables& t = tables();
    const std::wstring& name = definition.effectName;

    const auto fixed = t.fixed.find(name);
    if (fixed != t.fixed.end()) {
        const MeshFormat& required = fixed->second;
        // Only missing attributes count; surplus ones are fine. A mesh with positions, normals,
        // colours and channel 0 satisfies the lit textured effect, but without normals it is
        // reported.
        if (!required.isSubsetOf(provided))
            ZYL_LOG_WARN(L"Mesh contains insufficent vertex data to enable the assigned effect\nEffect: "
                         << name << L"\nRequired Fields: " << required << L"\nMesh provides: " << provided);
        return;
    }

    const auto counted = t.perTextureCount.find(name);
    if (counted != t.perTextureCount.end()) {
        const size_t n = definition.textures.size();
        // Must come before the vector is indexed with n: 9 textures would read past the last
        // entry, which is 8.
        if (n >= counted->second.size()) {
            ZYL_LOG_WARN(L"No required VertexFormat known to use the Effect ("
                         << name << L") with the given texture count (" << n << L")");
            return;
        }
        const MeshFormat& required = counted->second[n];
        if (!required.isSubsetOf(provided))
            ZYL_LOG_WARN(L"Mesh contains insufficent vertex data to enable the assigned effect"
                         << L"\nEffect: " << name << L"\nTexture Count: " << n << L"\nRequired Fields: " << required
                         << L"\nMesh provides: " << provided);
        return;
    }

    // An empty name means that no effect is assigned and is passed over silently.
    if (!name.empty())
        ZYL_LOG_WARN(L"Unknown effect identifier: '" << name << L"'");
}

} // namespace zyl
