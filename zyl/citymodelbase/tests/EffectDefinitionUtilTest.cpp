/*
 * Checks the rules that tie an effect's name and texture count to the vertex data a mesh must
 * have, the helpers that turn a definition into a ready-made effect, and the warnings logged when
 * definition and mesh don't fit. Attributes are written as short strings such as "P0N"; one helper
 * turns them into an expected format and another into a real mesh, so the tables use a single
 * notation. The warning tests run such a mesh and a definition through WarnIfInvalid and compare
 * the captured messages in order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "EffectDefinition.h"
#include "EffectDefinitionUtil.h"
#include "Image.h"
#include "TriangleMesh.h"

using namespace zyl;
using MeshFormat = TriangleMeshTool::MeshFormat;

namespace {

// Attribute letters: P positions, I indices, N normals, C colours, D ids,
// 0-7 texture channels. Kept apart from the code under test on purpose.
MeshFormat formatOf(const std::string& attributes)
{
    MeshFormat f;
    for (char c : attributes) {
        switch (c) {
        case 'P': f.hasPositions(true); break;
        case 'I': f.hasIndices(true); break;
        case 'N': f.hasNormals(true); break;
        case 'C': f.hasColors(true); break;
        case 'D': f.hasIDs(true); break;
        // Whatever is not a listed letter is taken as a channel digit, '3' - '0' giving channel 3.
        // Strings may therefore hold only the listed letters and the digits 0 to 7.
        default: f.hasTexCoords(c - '0', true); break;
        }
    }
    return f;
}

// A one-triangle mesh with the attributes named as in formatOf.
void fillMesh(TriangleMesh& mesh, const std::string& attributes)
{
    // An attribute counts as provided once its array has elements, so a letter that is absent
    // leaves its array empty. The per-vertex arrays get three elements each to match the three
    // positions.
    for (char c : attributes) {
        switch (c) {
        case 'P': mesh.positions.push_back(Vec3d(0, 0, 0), 3); break;
        case 'I':
            // Indices are pushed one at a time because their values differ; the other attributes
            // repeat one value through the count argument.
            for (unsigned i = 0; i < 3; ++i)
                mesh.indices.push_back(i);
            break;
        case 'N': mesh.normals.push_back(Vec3f(0, 0, 1), 3); break;
        case 'C': mesh.colors.push_back(Color4B(1, 2, 3, 4), 3); break;
        case 'D': mesh.ids.push_back(7, 3); break;
        default: mesh.texCoords[c - '0'].push_back(Vec2d(0, 0), 3); break;
        }
    }
}

EffectDefinition withEffect(const std::wstring& name, size_t fileTextures = 0)
{
    EffectDefinition d;
    d.effectName = name;
    // Slots are named t0.png, t1.png and so on. Having a file name is enough for a slot to pass
    // the image-or-file check in WarnIfInvalid, so these definitions draw no slot warning.
    for (size_t i = 0; i < fileTextures; ++i) {
        EffectDefinition::Texture t;
        t.fileName = L"t" + std::to_wstring(i) + L".png";
        d.textures.push_back(t);
    }
    return d;
}

// Keeps the order of logging, which the expected lists rely on, and drops events of any other
// level.
std::vector<std::string> warnings(const zyltest::LogCapture& capture)
{
    std::vector<std::string> out;
    for (const zyltest::CapturedEvent& e : capture.events())
        if (e.level == LogLevel::Warn)
            out.push_back(e.message);
    return out;
}

} // namespace

TEST(EffectDefinitionUtil, FixedEffectsNeedTheirAttributesWhateverTheTextureCount)
{
    struct Case {
        const wchar_t* effect;
        const char* attributes;
        MeshFormat (*accessor)();
    };
    const Case cases[] = {
        {L"BUILTIN_UNLIT_PER_SHAPE_COLOR", "P", &EffectDefinitionUtil::UnlitPerShapeColorFXFormat},
        {L"BUILTIN_UNLIT_VERTEX_COLORS", "PC", &EffectDefinitionUtil::UnlitVertexColorsFXFormat},
        {L"BUILTIN_LIT_TEXTURED", "P0N", &EffectDefinitionUtil::LitTexturedFXFormat},
        {L"BUILTIN_LIT_UNTEXTURED", "PN", &EffectDefinitionUtil::LitUntexturedFXFormat},
        {L"BUILTIN_FACADE_CUSTOM_EFFECT", "P0N", &EffectDefinitionUtil::FacadeCustomFXFormat},
        {L"BUILTIN_WATER_SHADER", "P", &EffectDefinitionUtil::WaterFXFormat},
        {L"BUILTIN_IMPOSTOR_EFFECT", "P0", &EffectDefinitionUtil::ImpostorFXFormat},
        {L"BUILTIN_UNLIT_TEXTURED", "P0", &EffectDefinitionUtil::UnlitTexturedFXFormat},
    };
    for (const Case& c : cases) {
        // Twelve is more than the eight channels a mesh has, which shows that these effects ignore
        // the count entirely instead of limiting it.
        for (size_t textures : {0, 1, 12}) {
            // The wide name is narrowed unit by unit for the trace text, which loses nothing
            // because the names are plain ASCII.
            SCOPED_TRACE(testing::Message()
                         << std::string(c.effect, c.effect + wcslen(c.effect)) << " with " << textures << " textures");
            EXPECT_EQ(EffectDefinitionUtil::GetMeshFormat(withEffect(c.effect, textures)), formatOf(c.attributes));
        }
        // The accessor and the lookup by name must agree, so an edit to only one of them is
        // caught.
        EXPECT_EQ(c.accessor(), formatOf(c.attributes));
    }
    // Stands outside the table because the lookup by name doesn't know this effect: GetMeshFormat
    // returns the empty format for BUILTIN_LIT_VERTEX_COLORS, and only the accessor gives
    // positions.
    EXPECT_EQ(EffectDefinitionUtil::LitVertexColorsFXFormat(), formatOf("P"));
}

TEST(EffectDefinitionUtil, TerrainAndWeightedAddNeedOneChannelPerTexture)
{
    // For n = 3 the loop below builds "012", so terrain expects "PN012" and weighted add "PC012".
    // n = 0 leaves just the base attributes, and 8 is the largest count the lookup by name
    // accepts.
    for (int n = 0; n <= 8; ++n) {
        SCOPED_TRACE(n);
        std::string channels;
        for (int i = 0; i < n; ++i)
            channels += char('0' + i);
        EXPECT_EQ(EffectDefinitionUtil::GetMeshFormat(withEffect(L"BUILTIN_TERRAIN_TEXTURE", n)),
                  formatOf("PN" + channels));
        EXPECT_EQ(EffectDefinitionUtil::GetMeshFormat(withEffect(L"BUILTIN_WEIGHTED_ADD_EFFECT", n)),
                  formatOf("PC" + channels));
        EXPECT_EQ(EffectDefinitionUtil::TerrainFXFormat(n), formatOf("PN" + channels));
        EXPECT_EQ(EffectDefinitionUtil::WeightedAddFXFormat(n), formatOf("PC" + channels));
    }
    // A negative count is treated as zero textures.
    EXPECT_EQ(EffectDefinitionUtil::TerrainFXFormat(-3), formatOf("PN"));
    // A mesh has eight channels; a larger count names no channel beyond them.
    EXPECT_EQ(EffectDefinitionUtil::TerrainFXFormat(12), formatOf("PN01234567"));
}

// Names must match exactly, so lower case or a trailing blank makes an effect unknown. Too many
// textures also end here: nine terrain slots give the empty format through GetMeshFormat, although
// the accessor called with 12 stops at eight channels and still returns a format.
TEST(EffectDefinitionUtil, UnknownEffectsAndTooManyTexturesGiveTheEmptyFormat)
{
    const EffectDefinition definitions[] = {
        EffectDefinition(),
        withEffect(L"BUILTIN_LIT_VERTEX_COLORS"),
        withEffect(L"builtin_lit_textured"),
        withEffect(L"BUILTIN_LIT_TEXTURED "),
        withEffect(L"SOMETHING_ELSE", 2),
        withEffect(L"BUILTIN_TERRAIN_TEXTURE", 9),
        withEffect(L"BUILTIN_WEIGHTED_ADD_EFFECT", 20),
    };
    for (const EffectDefinition& d : definitions) {
        SCOPED_TRACE(std::string(d.effectName.begin(), d.effectName.end()));
        // A key of 0 means that no attribute bit is set.
        EXPECT_EQ(EffectDefinitionUtil::GetMeshFormat(d).key(), 0);
    }
}

TEST(EffectDefinitionUtil, MaterialHintIsWaterOnlyForTheExactWaterEffect)
{
    EXPECT_EQ(int(EffectDefinitionUtil::GetMaterialHint(withEffect(L"BUILTIN_WATER_SHADER"))), 1);
    for (const wchar_t* name : {L"", L"builtin_water_shader", L"BUILTIN_WATER_SHADER ", L"BUILTIN_LIT_TEXTURED"})
        EXPECT_EQ(int(EffectDefinitionUtil::GetMaterialHint(withEffect(name))), 0);
}

TEST(EffectDefinitionUtil, ReadyMadeEffectsSetOnlyNameAndColours)
{
    // Members the helpers must leave alone get values other than the defaults, so a helper that
    // reset the whole definition would be noticed.
    EffectDefinition base = withEffect(L"X", 2);
    base.auxName = L"aux";
    base.emissiveColor = Color4B(1, 2, 3, 4);
    base.specularColor = Color4B(5, 6, 7, 8);
    base.glossiness = 3.5f;
    base.auxAttributes[L"k"] = L"v";
    const Color4B grey(128, 128, 128, 255);

    EffectDefinition terrain = base;
    EffectDefinitionUtil::GetDefaultTerrainEffect(terrain);
    EXPECT_EQ(terrain.effectName, L"BUILTIN_TERRAIN_TEXTURE");
    EXPECT_EQ(terrain.diffuseColor.packed(), grey.packed());
    EXPECT_EQ(terrain.ambientColor.packed(), grey.packed());
    EXPECT_EQ(EffectDefinitionUtil::TerrainAmbientColor.packed(), grey.packed());
    EXPECT_EQ(EffectDefinitionUtil::TerrainDiffuseColor.packed(), grey.packed());

    EffectDefinition shape = base;
    // Diffuse comes before ambient in the argument list. The two colours differ here, so swapping
    // them would fail.
    EffectDefinitionUtil::GetSimpleShapeColorEffect(shape, Color4B(10, 20, 30, 40), Color4B(50, 60, 70, 80));
    EXPECT_EQ(shape.effectName, L"BUILTIN_LIT_UNTEXTURED");
    EXPECT_EQ(shape.diffuseColor.packed(), Color4B(10, 20, 30, 40).packed());
    EXPECT_EQ(shape.ambientColor.packed(), Color4B(50, 60, 70, 80).packed());

    // Both helpers change their argument in place, so texture slots, auxiliary data and the
    // remaining colours must come through as they were in base.
    for (const EffectDefinition* d : {&terrain, &shape}) {
        EXPECT_EQ(d->textures.size(), 2u);
        EXPECT_EQ(d->textures[1].fileName, L"t1.png");
        EXPECT_EQ(d->auxName, L"aux");
        EXPECT_EQ(d->emissiveColor.packed(), base.emissiveColor.packed());
        EXPECT_EQ(d->specularColor.packed(), base.specularColor.packed());
        EXPECT_EQ(d->glossiness, 3.5f);
        EXPECT_EQ(d->auxAttributes.at(L"k"), L"v");
    }
}

TEST(EffectDefinitionUtil, SimpleTextureEffectKeepsSlotZeroAndDropsTheRest)
{
    EffectDefinition d = withEffect(L"BUILTIN_TERRAIN_TEXTURE", 3);
    auto image = std::make_shared<Image>(4, 4, IImage::RGBA, 1);
    d.textures[0].image = image;
    d.textures[0].sampler.addressModeU = EffectDefinition::Clamp;
    d.textures[0].sampler.maxAnisotropy = 2;
    d.textures[0].blendMode = 1;
    d.specularColor = Color4B(9, 9, 9, 9);

    // Only the file name of slot 0 is replaced, t0.png becoming atlas.dds. Its image, sampler and
    // blend mode stay, slots 1 and 2 are removed, and colours other than diffuse and ambient are
    // untouched.
    EffectDefinitionUtil::GetSimpleTextureEffect(d, L"atlas.dds", Color4B(255, 255, 255, 255),
                                                 Color4B(207, 207, 207, 255));
    EXPECT_EQ(d.effectName, L"BUILTIN_LIT_TEXTURED");
    ASSERT_EQ(d.textures.size(), 1u);
    EXPECT_EQ(d.textures[0].fileName, L"atlas.dds");
    EXPECT_EQ(d.textures[0].image, image);
    EXPECT_EQ(d.textures[0].sampler.addressModeU, EffectDefinition::Clamp);
    EXPECT_EQ(d.textures[0].sampler.maxAnisotropy, 2);
    EXPECT_EQ(d.textures[0].blendMode, 1);
    EXPECT_EQ(d.diffuseColor.packed(), Color4B(255, 255, 255, 255).packed());
    EXPECT_EQ(d.ambientColor.packed(), Color4B(207, 207, 207, 255).packed());
    EXPECT_EQ(d.specularColor.packed(), Color4B(9, 9, 9, 9).packed());

    // With no slot to reuse, one is created with default sampler values. The result already counts
    // as a lit textured effect, which is why the format lookup at the end gives "P0N".
    EffectDefinition empty;
    EffectDefinitionUtil::GetSimpleTextureEffect(empty, L"a.png", Color4B(), Color4B());
    ASSERT_EQ(empty.textures.size(), 1u);
    EXPECT_EQ(empty.textures[0].fileName, L"a.png");
    EXPECT_FALSE(empty.textures[0].image);
    EXPECT_EQ(empty.textures[0].sampler.maxAnisotropy, 16);
    EXPECT_EQ(EffectDefinitionUtil::GetMeshFormat(empty), formatOf("P0N"));
}

TEST(EffectDefinitionUtil, WarnIfInvalidLogsWhatIsMissing)
{
    struct Case {
        const char* label;
        EffectDefinition definition;
        const char* meshAttributes;
        std::vector<std::string> expected;
    };
    EffectDefinition bareSlots = withEffect(L"BUILTIN_UNLIT_PER_SHAPE_COLOR");
    // Resizing adds default slots with neither image nor file name, so each of the two draws its
    // own warning before the mesh is looked at.
    bareSlots.textures.resize(2);
    EffectDefinition imageSlot = withEffect(L"BUILTIN_IMPOSTOR_EFFECT");
    imageSlot.textures.resize(1);
    // An image without a file name is enough for a valid slot.
    imageSlot.textures[0].image = std::make_shared<Image>(1, 1, IImage::RGBA, 1);

    const std::string slotMessage = "texture must provide either an image or a file link";
    // The texts are compared whole. Fields are listed in a fixed order, not that of the letters:
    // "PN0" prints as "Positions TexCoords0 Normals". Each field is followed by a blank and the
    // closing part adds another, hence two blanks before the bracket and "(  )" for an empty mesh.
    // Extra attributes are accepted, and an empty effect name logs nothing although its format is
    // empty too. The "Texture Count" line appears for terrain, whose needs depend on the count,
    // but not for the lit textured effect.
    const Case cases[] = {
        {"empty definition", EffectDefinition(), "", {}},
        {"needs met exactly", withEffect(L"BUILTIN_LIT_TEXTURED", 1), "P0N", {}},
        {"needs met with more", withEffect(L"BUILTIN_UNLIT_VERTEX_COLORS"), "PINC0D", {}},
        {"image slot counts as a texture", imageSlot, "P0", {}},
        {"fixed effect lacks normals",
         withEffect(L"BUILTIN_LIT_TEXTURED", 1),
         "PI0",
         {"Mesh contains insufficent vertex data to enable the assigned effect\nEffect: BUILTIN_LIT_TEXTURED\n"
          "Required Fields: ( Positions TexCoords0 Normals  )\nMesh provides: ( Positions Indices TexCoords0  )"}},
        {"terrain lacks a channel",
         withEffect(L"BUILTIN_TERRAIN_TEXTURE", 2),
         "PN0",
         {"Mesh contains insufficent vertex data to enable the assigned effect\nEffect: BUILTIN_TERRAIN_TEXTURE\n"
          "Texture Count: 2\nRequired Fields: ( Positions TexCoords0 TexCoords1 Normals  )\n"
          "Mesh provides: ( Positions TexCoords0 Normals  )"}},
        {"weighted add with nine textures",
         withEffect(L"BUILTIN_WEIGHTED_ADD_EFFECT", 9),
         "PC012345678",
         {"No required VertexFormat known to use the Effect (BUILTIN_WEIGHTED_ADD_EFFECT) with the given texture "
          "count (9)"}},
        {"unknown effect", withEffect(L"FancyGlass"), "PN", {"Unknown effect identifier: 'FancyGlass'"}},
        {"lit vertex colours are in no table",
         withEffect(L"BUILTIN_LIT_VERTEX_COLORS"),
         "PNC",
         {"Unknown effect identifier: 'BUILTIN_LIT_VERTEX_COLORS'"}},
        {"slots without image and file come first",
         bareSlots,
         "",
         {slotMessage, slotMessage,
          "Mesh contains insufficent vertex data to enable the assigned effect\nEffect: "
          "BUILTIN_UNLIT_PER_SHAPE_COLOR\nRequired Fields: ( Positions  )\nMesh provides: (  )"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TriangleMesh mesh;
        // Channel 8 does not exist: "PC012345678" fills channels 0 to 7 only.
        std::string attributes = c.meshAttributes;
        // Removing the '8' here keeps fillMesh from indexing texCoords[8].
        attributes.erase(std::remove(attributes.begin(), attributes.end(), '8'), attributes.end());
        fillMesh(mesh, attributes);
        const EffectDefinition before = c.definition;
        // A new capture for each case keeps messages of one case out of the next.
        zyltest::LogCapture capture(LogLevel::Warn);
        EffectDefinitionUtil::WarnIfInvalid(mesh, c.definition);
        EXPECT_EQ(warnings(capture), c.expected);
        // Neither definition orders before the other, so the call left every member that the order
        // covers unchanged.
        EXPECT_FALSE(before < c.definition || c.definition < before);
    }
}
