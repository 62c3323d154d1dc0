/*
 * Pins the texts of the built-in style identifiers, the predicates that recognise them and the two
 * process-wide limits for generated detail levels. One table pairs each identifier function with
 * its predicate, its expected text and its kind, and the first three tests loop over it. The rest
 * check near-miss names, the dummy water colour, access from several threads, and that the limits
 * store what they are given. The limits are global state, so their test reads the defaults first
 * and puts them back at the end.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "BuiltInStyles.h"
#include "LODGenerationConfig.h"

using namespace zyl;

namespace {

// One row per identifier. Plain function pointers let a loop call every pair in the same way.
struct BuiltIn {
    // Returns a reference, so tests can compare addresses as well as texts.
    const std::wstring& (*id)();
    bool (*is)(const std::wstring&);
    const wchar_t* text; // the identifier stored files and styles carry
    // True for an effect, false for a model; there is no third kind.
    bool effect;
};

// The table is a static local, so every call returns the same rows.
// EachPredicateMatchesOnlyItsOwnIdentifier relies on this when it compares row addresses.
const std::vector<BuiltIn>& builtIns()
{
    static const std::vector<BuiltIn> table = {
        {&BuiltInStyles::TerrainEffectID, &BuiltInStyles::IsTerrainEffect, L"BUILTIN_TERRAIN_TEXTURE", true},
        {&BuiltInStyles::WaterEffectID, &BuiltInStyles::IsWaterEffect, L"BUILTIN_WATER_SHADER", true},
        {&BuiltInStyles::ImpostorEffectID, &BuiltInStyles::IsImpostorEffect, L"BUILTIN_IMPOSTOR_EFFECT", true},
        {&BuiltInStyles::UnlitTexturedID, &BuiltInStyles::IsUnlitTexturedEffect, L"BUILTIN_UNLIT_TEXTURED", true},
        {&BuiltInStyles::UnlitPerShapeColorID, &BuiltInStyles::IsUnlitPerShapeColorEffect,
         L"BUILTIN_UNLIT_PER_SHAPE_COLOR", true},
        {&BuiltInStyles::UnlitVertexColorsID, &BuiltInStyles::IsUnlitVertexColorsEffect, L"BUILTIN_UNLIT_VERTEX_COLORS",
         true},
        {&BuiltInStyles::LitVertexColorsID, &BuiltInStyles::IsLitVertexColorsEffect, L"BUILTIN_LIT_VERTEX_COLORS",
         true},
        {&BuiltInStyles::LitTexturedID, &BuiltInStyles::IsLitTexturedEffect, L"BUILTIN_LIT_TEXTURED", true},
        {&BuiltInStyles::LitUntexturedID, &BuiltInStyles::IsLitUntexturedEffect, L"BUILTIN_LIT_UNTEXTURED", true},
        {&BuiltInStyles::FacadeCustomEffectID, &BuiltInStyles::IsFacadeCustomEffect, L"BUILTIN_FACADE_CUSTOM_EFFECT",
         true},
        {&BuiltInStyles::WeightedAddEffectID, &BuiltInStyles::IsWeightedAddEffect, L"BUILTIN_WEIGHTED_ADD_EFFECT",
         true},
        {&BuiltInStyles::InstanceModelID, &BuiltInStyles::IsInstanceModel, L"BUILTIN_INSTANCE_MODEL", false},
        {&BuiltInStyles::HideModelID, &BuiltInStyles::IsHideModel, L"BUILTIN_HIDE_MODEL", false},
    };
    return table;
}

} // namespace

TEST(BuiltInStyles, IdentifiersAreTheStoredTextsAndLiveInOnePlace)
{
    // A set drops duplicates, so its final size equals the number of rows only if no two
    // identifiers share a text.
    std::set<std::wstring> seen;
    for (const BuiltIn& b : builtIns()) {
        EXPECT_EQ(b.id(), std::wstring(b.text));
        EXPECT_EQ(&b.id(), &b.id()) << "one object per identifier";
        seen.insert(b.id());
    }
    EXPECT_EQ(seen.size(), builtIns().size());
}

TEST(BuiltInStyles, EachPredicateMatchesOnlyItsOwnIdentifier)
{
    // Tries all 13 x 13 pairs: 13 must match and 156 must not. The argument is a new string made
    // from the text, so a predicate that compared addresses would fail.
    for (const BuiltIn& owner : builtIns())
        for (const BuiltIn& other : builtIns())
            EXPECT_EQ(owner.is(std::wstring(other.text)), &owner == &other)
                << std::string(owner.id().begin(), owner.id().end()) << " vs "
                << std::string(other.id().begin(), other.id().end());
}

TEST(BuiltInStyles, KindsSplitIntoElevenEffectsAndTwoModels)
{
    int effects = 0, models = 0;
    for (const BuiltIn& b : builtIns()) {
        const std::wstring name(b.text);
        EXPECT_EQ(BuiltInStyles::IsEffect(name), b.effect);
        EXPECT_EQ(BuiltInStyles::IsModel(name), !b.effect);
        // Whatever is an effect or a model also counts as built in.
        EXPECT_TRUE(BuiltInStyles::IsBuiltIn(name));
        (b.effect ? effects : models)++;
    }
    // Written as numbers on purpose of being independent of the table: a new row means changing a
    // count here.
    EXPECT_EQ(effects, 11);
    EXPECT_EQ(models, 2);
    EXPECT_FALSE(BuiltInStyles::IsEffect(L"BUILTIN_HIDE_MODEL"));
    EXPECT_TRUE(BuiltInStyles::IsModel(L"BUILTIN_HIDE_MODEL"));
}

TEST(BuiltInStyles, ComparisonIsExact)
{
    // Near misses in case, surrounding spaces, length and trailing characters. The visible text of
    // the water identifier has 20 characters, so the length 21 keeps the null character in the
    // string; a comparison that stopped at the null would wrongly match.
    const std::wstring notBuiltIn[] = {
        L"",
        L"builtin_water_shader",
        L"Builtin_Water_Shader",
        L" BUILTIN_WATER_SHADER",
        L"BUILTIN_WATER_SHADER ",
        L"BUILTIN_WATER",
        L"BUILTIN_WATER_SHADERX",
        std::wstring(L"BUILTIN_WATER_SHADER\0", 21),
        L"BUILTIN_HIDE_MODEL\n",
    };
    for (const std::wstring& name : notBuiltIn) {
        EXPECT_FALSE(BuiltInStyles::IsBuiltIn(name)) << std::string(name.begin(), name.end());
        EXPECT_FALSE(BuiltInStyles::IsWaterEffect(name));
        EXPECT_FALSE(BuiltInStyles::IsHideModel(name));
    }
}

TEST(BuiltInStyles, DummyWaterColorIsOpaqueBlueGrey)
{
    const Color4B& c = BuiltInStyles::DummyWaterColor();
    EXPECT_EQ(c, Color4B(72, 80, 112, 255));
    // Both calls must return the same object, not just equal colours.
    EXPECT_EQ(&c, &BuiltInStyles::DummyWaterColor());
}

TEST(BuiltInStyles, FirstUseFromManyThreadsSeesOneObject)
{
    // One slot per thread, sized before the threads start, so they write without a lock. They are
    // joined before the slots are read.
    std::vector<const std::wstring*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = &BuiltInStyles::WeightedAddEffectID(); });
    for (std::thread& t : threads)
        t.join();
    for (const std::wstring* p : seen) {
        ASSERT_EQ(p, seen.front());
        EXPECT_TRUE(BuiltInStyles::IsWeightedAddEffect(*p));
    }
}

TEST(LODGenerationConfig, DefaultsThenStoresEveryValueUnchanged)
{
    // Process-wide values: read the defaults before anything sets them.
    EXPECT_EQ(LODGenerationConfig::MaxTexturedBuildingsPerTile(), 200);
    EXPECT_EQ(LODGenerationConfig::FacadeTextureDataPerTile(), 375000);

    // Zero, a negative number and the largest int32_t are included because the setters neither
    // clamp nor reject.
    const int32_t values[] = {1, 0, -5, 2147483647, 999};
    for (int32_t v : values) {
        LODGenerationConfig::SetMaxTextureBuildingsPerTile(v);
        EXPECT_EQ(LODGenerationConfig::MaxTexturedBuildingsPerTile(), v);
        EXPECT_EQ(LODGenerationConfig::FacadeTextureDataPerTile(), 375000) << "limits are independent";
    }
    // The building limit keeps 999 from the loop above while the texture limit runs through the
    // same values.
    for (int32_t v : values) {
        LODGenerationConfig::SetFacadeTextureDataPerTile(v);
        EXPECT_EQ(LODGenerationConfig::FacadeTextureDataPerTile(), v);
    }
    // Puts the defaults back, so a repeated run in the same process passes the first two checks
    // again.
    LODGenerationConfig::SetMaxTextureBuildingsPerTile(200);
    LODGenerationConfig::SetFacadeTextureDataPerTile(375000);
}
