/*
 * Checks the ordering of effect definitions and the two things built on it: the set that keeps one
 * copy per distinct definition, and the mesh consolidation that merges meshes by definition. The
 * small helpers build definitions that differ in a chosen member, and the tests then ask operator<
 * in both directions. Equality is read throughout as "neither orders before the other", so a
 * member left out of the order can't keep two definitions apart. The last tests follow that
 * through to shared pointers and merged meshes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EffectDefinition.h"
#include "EffectSet.h"
#include "Image.h"
#include "MeshConsolidation.h"

using namespace zyl;

namespace {

// This is the equivalence an ordered container applies to its keys. It can return true for objects
// whose contents differ, as long as the differing members take no part in operator<.
bool equivalent(const EffectDefinition& a, const EffectDefinition& b)
{
    return !(a < b) && !(b < a);
}

EffectDefinition named(const wchar_t* name)
{
    EffectDefinition d;
    d.effectName = name;
    return d;
}

EffectDefinition::Texture textureNamed(const wchar_t* file)
{
    EffectDefinition::Texture t;
    t.fileName = file;
    return t;
}

} // namespace

TEST(EffectDefinition, DefaultsAreThoseOfAnEmptyMaterial)
{
    EffectDefinition d;
    EXPECT_TRUE(d.effectName.empty());
    EXPECT_TRUE(d.textures.empty());
    EXPECT_TRUE(d.ambientColor.isNone() && d.diffuseColor.isNone() && d.emissiveColor.isNone() &&
                d.specularColor.isNone());
    EXPECT_EQ(d.glossiness, 0.0f);
    EffectDefinition::Texture t;
    EXPECT_TRUE(t.alphaFlag);
    EXPECT_EQ(t.blendMode, 0);
    EXPECT_EQ(t.sampler.addressModeU, EffectDefinition::Wrap);
    EXPECT_EQ(t.sampler.addressModeV, EffectDefinition::Wrap);
    EXPECT_EQ(t.sampler.maxAnisotropy, 16);
    // Pins the numeric value, so inserting or reordering enumerators ahead of MirrorOnce fails
    // here.
    EXPECT_EQ(int(EffectDefinition::MirrorOnce), 4);
}

TEST(EffectDefinition, DefaultOrdersBeforeAnyNamedAndEqualsDefault)
{
    EffectDefinition a, b;
    EXPECT_TRUE(equivalent(a, b));
    EXPECT_TRUE(a < named(L"A"));
    EXPECT_FALSE(named(L"A") < a);
}

TEST(EffectDefinition, NamesOrderByUnsignedUnitsWithPrefixFirst)
{
    EXPECT_TRUE(named(L"AB") < named(L"ABC"));
    EXPECT_TRUE(named(L"ABC") < named(L"ABD"));
    // 'Z' is 90 and 'a' is 97, so plain unit values put upper case first; a case-blind or
    // dictionary order would give the opposite answer.
    EXPECT_TRUE(named(L"Z") < named(L"a"));
    // A code point above the 16-bit range still orders after ASCII.
    EXPECT_TRUE(named(L"x") < named(L"\U0001F600"));
    // Where wchar_t has 16 bits the emoji is stored as a surrogate pair starting with 0xD83D,
    // which is above 0x00E9 only if units are compared as unsigned. Read as a signed 16-bit value
    // it would be negative and order first.
    EXPECT_TRUE(named(L"\u00e9") < named(L"\U0001F600"));
}

TEST(EffectDefinition, ColoursOrderWithAlphaMostSignificant)
{
    EffectDefinition red, alpha;
    // Full red with alpha 0 must still order before black with alpha 1, so the fourth component
    // outweighs the other three together.
    red.ambientColor = Color4B(255, 0, 0, 0);
    alpha.ambientColor = Color4B(0, 0, 0, 1);
    EXPECT_TRUE(red < alpha);
    EXPECT_FALSE(alpha < red);
    // Ambient decides before diffuse.
    red.diffuseColor = Color4B(0, 0, 0, 255);
    EXPECT_TRUE(red < alpha);
}

TEST(EffectDefinition, FieldsDecideInOrder)
{
    // Each pair differs in one member (and in later ones the other way round),
    // so the member named first must decide.
    EffectDefinition lo, hi;
    lo.specularColor = Color4B(0, 0, 0, 1);
    hi.glossiness = -5.0f;
    EXPECT_FALSE(lo < hi);
    EXPECT_TRUE(hi < lo);

    // By texture name alone g2 would come first, since "a" orders before "z". Glossiness, 0.5
    // against 1.0, is compared earlier and settles it.
    EffectDefinition g1, g2;
    g1.glossiness = 0.5f;
    g2.glossiness = 1.0f;
    g1.textures.push_back(textureNamed(L"z"));
    g2.textures.push_back(textureNamed(L"a"));
    EXPECT_TRUE(g1 < g2);
    EXPECT_FALSE(g2 < g1);
}

// Slot "t" is equal on both sides, so the list that runs out first orders first, as with name
// prefixes.
TEST(EffectDefinition, TextureListThatIsAPrefixOrdersFirst)
{
    EffectDefinition one, two;
    one.textures = {textureNamed(L"t")};
    two.textures = {textureNamed(L"t"), textureNamed(L"u")};
    EXPECT_TRUE(one < two);
    EXPECT_FALSE(two < one);
}

TEST(EffectDefinition, TextureSlotsCompareBlendModeThenSampler)
{
    struct Case {
        const char* what;
        void (*change)(EffectDefinition::Texture&);
    };
    // Every change raises a single member above the value it has in a slot named "a", for example
    // blendMode from 0 to 1 or maxAnisotropy from 16 to 17. The changed side must therefore always
    // order second.
    const Case cases[] = {
        {"fileName", [](EffectDefinition::Texture& t) { t.fileName = L"b"; }},
        {"blendMode", [](EffectDefinition::Texture& t) { t.blendMode = 1; }},
        {"addressModeU", [](EffectDefinition::Texture& t) { t.sampler.addressModeU = EffectDefinition::Mirror; }},
        {"addressModeV", [](EffectDefinition::Texture& t) { t.sampler.addressModeV = EffectDefinition::Clamp; }},
        {"borderColor", [](EffectDefinition::Texture& t) { t.sampler.borderColor = Color4B(0, 0, 0, 1); }},
        {"maxAnisotropy", [](EffectDefinition::Texture& t) { t.sampler.maxAnisotropy = 17; }},
    };
    // Both directions are asked because a comparison that ignored the member would make both
    // false, and one that was not a strict order could make both true.
    for (const Case& c : cases) {
        EffectDefinition a, b;
        a.textures = {textureNamed(L"a")};
        b.textures = a.textures;
        c.change(b.textures[0]);
        EXPECT_TRUE(a < b) << c.what;
        EXPECT_FALSE(b < a) << c.what;
    }
    // blendMode decides before the sampler.
    EffectDefinition a, b;
    a.textures = {textureNamed(L"a")};
    b.textures = a.textures;
    // 99 against the default 16 would put a second if the sampler were compared first; blendMode 0
    // against 1 has to win.
    a.textures[0].sampler.maxAnisotropy = 99;
    b.textures[0].blendMode = 1;
    EXPECT_TRUE(a < b);
}

TEST(EffectDefinition, ImagesOrderByIdentityAndCopiesShareThem)
{
    // Both images have the same size and format, so only their identity can tell them apart.
    auto image1 = std::make_shared<Image>(4, 4, IImage::RGBA, 1);
    auto image2 = std::make_shared<Image>(4, 4, IImage::RGBA, 1);
    EffectDefinition a, b, none;
    a.textures = {textureNamed(L"z")};
    a.textures[0].image = image1;
    b.textures = {textureNamed(L"a")};
    b.textures[0].image = image2;
    none.textures = {textureNamed(L"a")};
    // Different images decide before the file name, in one fixed direction.
    EXPECT_NE(a < b, b < a);
    EXPECT_NE(a < none, none < a);

    // Copying a definition shares the image instead of duplicating it. A deep copy would have a
    // new identity and would no longer be equivalent to its source.
    EffectDefinition copy(a);
    EXPECT_EQ(copy.textures[0].image.get(), image1.get());
    EXPECT_TRUE(equivalent(copy, a));
}

TEST(EffectDefinition, AuxiliaryDataAndAlphaFlagTakeNoPart)
{
    EffectDefinition a = named(L"BUILTIN_LIT_TEXTURED");
    a.textures = {textureNamed(L"wall.png")};
    EffectDefinition b = a;
    b.auxName = L"other";
    b.auxAttributes[L"key"] = L"value";
    b.textures[0].alphaFlag = false;
    EXPECT_TRUE(equivalent(a, b));
    EXPECT_EQ(b.auxAttributes.at(L"key"), L"value");

    EffectSet set;
    const EffectDefinition* first = set.RegisterEffect(a);
    // The set already holds an equivalent definition, so b is not stored and the pointer from the
    // first call comes back. The first registration decides the members the order ignores: auxName
    // stays empty and "other" is not kept.
    EXPECT_EQ(set.RegisterEffect(b), first);
    EXPECT_TRUE(first->auxName.empty());
}

TEST(EffectSet, EqualDefinitionsShareOneStableCopy)
{
    EffectSet set;
    EffectDefinition a = named(L"A");
    const EffectDefinition* stored = set.RegisterEffect(a);
    // The set owns its own copy, so the caller may change or drop the argument afterwards; the
    // stored name stays "A" when a is renamed.
    EXPECT_NE(stored, &a);
    a.effectName = L"changed";
    EXPECT_EQ(stored->effectName, L"A");

    // Many more distinct definitions do not move the first copy.
    std::vector<const EffectDefinition*> others;
    for (int i = 0; i < 200; ++i) {
        EffectDefinition d;
        d.effectName = L"E" + std::to_wstring(i);
        others.push_back(set.RegisterEffect(d));
    }
    EXPECT_EQ(set.RegisterEffect(named(L"A")), stored);
    // The definitions are built afresh and looked up only after all insertions. A container that
    // moved its elements while growing would hand back pointers that differ from those collected
    // in the first loop.
    for (int i = 0; i < 200; ++i) {
        EffectDefinition d;
        d.effectName = L"E" + std::to_wstring(i);
        EXPECT_EQ(set.RegisterEffect(d), others[i]);
        EXPECT_NE(others[i], stored);
    }
}

TEST(EffectSet, DefaultDefinitionIsRegisteredLikeAnyOther)
{
    EffectSet set;
    const EffectDefinition* empty = set.RegisterEffect(EffectDefinition());
    const EffectDefinition* named1 = set.RegisterEffect(named(L"X"));
    EXPECT_NE(empty, named1);
    EXPECT_EQ(set.RegisterEffect(EffectDefinition()), empty);
}

TEST(EffectDefinition, ConsolidationMergesMeshesOfEqualDefinitionsHeldApart)
{
    // Two distinct objects with equal definitions are one consolidation key.
    EffectDefinition a = named(L"BUILTIN_LIT_UNTEXTURED");
    a.diffuseColor = Color4B(10, 20, 30, 255);
    EffectDefinition b = a;
    b.auxName = L"second";
    EffectDefinition c = named(L"BUILTIN_WATER_SHADER");

    TriangleMesh m;
    for (int i = 0; i < 3; ++i)
        m.positions.push_back(Vec3d(i, i % 2, 0));
    MeshConsolidation consolidation;
    consolidation.addMesh(m, &a, nullptr, false, 0);
    consolidation.addMesh(m, &b, nullptr, false, 0);
    consolidation.addMesh(m, &c, nullptr, false, 0);
    const MeshConsolidation::Map& merged = consolidation.getConsolidation();
    // Three meshes give two entries, because a and b differ only in auxName. Their positions add
    // up to 3 + 3 = 6, while c keeps its own 3.
    ASSERT_EQ(merged.size(), 2u);
    // The map is walked in key order, and "BUILTIN_LIT_UNTEXTURED" orders before
    // "BUILTIN_WATER_SHADER", so the merged pair comes first.
    auto first = merged.begin();
    EXPECT_EQ(first->first.effect->effectName, L"BUILTIN_LIT_UNTEXTURED");
    EXPECT_EQ(first->second->positions.size(), 6u);
    EXPECT_EQ(std::next(first)->second->positions.size(), 3u);
}
