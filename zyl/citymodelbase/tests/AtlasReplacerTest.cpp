/*
 * Runs AtlasReplacer against real files in a temporary folder and checks both its answers and what
 * it leaves on disk. A test first writes small DDS textures or a ready atlasInfo.xml, then makes a
 * replacer from the resolver and the city folder, and then asks for textures by name. The query
 * helper fills its outputs with marker values beforehand, so a refusal can be told from an answer
 * that wrote something. Two tests go one step further and let the replacer rewrite a mesh and its
 * material. Search folders and info files are in place before the replacer is made.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "AtlasInfo.h"
#include "AtlasReplacer.h"
#include "AtlasTestSupport.h"
#include "EffectDefinition.h"
#include "ImageUtil.h"
#include "PathResolver.h"
#include "TestUtil.h"
#include "TextureAtlasUtil.h"
#include "TriangleMesh.h"
#include "wexception.h"

using namespace zyl;
using atlastest::Tree;
using atlastest::Wide;

namespace {

// Prefix of the atlas names in answers, which are relative to the city folder. Scene::facadeFolder
// spells the same place as a full path for checks on disk, so the two must change together.
const std::wstring FacadeAtlasFolder = L"SharedResources/Facades/";

// <root>/assets/<folder>/ holds the textures; <root>/city is the atlas folder.
struct Scene {
    // Must stay the first member: root is read from it, and assets and city from root, and members
    // are initialised in the order they are declared.
    TempDir dir;
    std::string root;
    std::string assets;
    std::string city;
    PathResolver resolver;

    Scene() : root(dir.path()), assets(root + "/assets"), city(root + "/city")
    {
        std::filesystem::create_directories(assets);
        std::filesystem::create_directories(city);
        // Only assets is searched, so "facades/t0.dds" means <root>/assets/facades/t0.dds.
        resolver.push(Wide(assets));
    }

    // Takes a full folder path, not one relative to assets. The red value 20 * i gives each
    // picture its own colour; it fits a byte up to i = 12 (240), after which the cast would wrap.
    void textures(const std::string& folder, int count, unsigned size = 64)
    {
        std::filesystem::create_directories(folder);
        for (int i = 0; i < count; ++i)
            atlastest::WriteDds(folder + "/t" + std::to_string(i) + ".dds", size, size,
                                static_cast<unsigned char>(20 * i), 80, 160);
    }

    std::string facadeFolder(const std::string& folder) const { return city + "/SharedResources/Facades/" + folder; }
};

struct Answer {
    bool found = false;
    std::wstring atlasFile;
    Vec<2, float> scale;
    Vec<2, float> offset;
};

// The outputs start with values no real answer has. If getTextureAtlas returns false but has
// written to one of them, expectUntouched sees it.
Answer ask(AtlasReplacer& replacer, const std::wstring& texture)
{
    Answer a;
    a.atlasFile = L"untouched";
    a.scale = Vec<2, float>(-7.0f, -7.0f);
    a.offset = Vec<2, float>(-7.0f, -7.0f);
    a.found = replacer.getTextureAtlas(texture, a.atlasFile, a.scale, a.offset);
    return a;
}

void expectUntouched(const Answer& a)
{
    EXPECT_FALSE(a.found);
    EXPECT_EQ(a.atlasFile, L"untouched");
    EXPECT_EQ(a.scale, Vec2f(-7.0f, -7.0f));
    EXPECT_EQ(a.offset, Vec2f(-7.0f, -7.0f));
}

// An info file that puts wall.jpg of folder "tex/" at (64, 0, 64, 64) of a
// 128 x 64 atlas.
void writeWallInfo(const Scene& s)
{
    AtlasInfo info;
    AtlasInfo::TextureReplacement wall;
    wall.atlasFile = L"__atlasImage__0.dds";
    // With this region u = 0 becomes 64.5 / 128 and u = 1 becomes 127.5 / 128, half a texel inside
    // each edge. The scale is therefore 63 / 128 in u and 63 / 64 in v.
    TextureAtlasUtil::Region2TransformParams(TextureAtlasUtil::Region(64, 0, 64, 64), 128, 64, wall.texCoordScale,
                                             wall.texCoordOffset);
    info.texName2TextureReplacement[L"wall.jpg"] = wall;
    // A default entry names no atlas file: the texture is listed, yet the answer for it is "no
    // atlas".
    info.texName2TextureReplacement[L"plain.jpg"] = AtlasInfo::TextureReplacement();
    std::filesystem::create_directories(s.facadeFolder("tex"));
    // ASSERT_TRUE returns from the function it stands in, which is why this helper returns void.
    ASSERT_TRUE(AtlasInfo::SaveAtlasInfo(info, Wide(s.facadeFolder("tex") + "/atlasInfo.xml")));
}

} // namespace

// Moves files away between queries to show where each answer comes from: first a build, then
// memory, then the info file.
TEST(AtlasReplacer, BuildsAFolderOnceAndLaterReplacersReuseTheFiles)
{
    Scene s;
    s.textures(s.assets + "/facades", 6);
    const std::string info = s.facadeFolder("facades") + "/atlasInfo.xml";
    // Declared outside the block so that the first replacer's answer outlives it and can be
    // compared with the later one's.
    Answer second;
    {
        AtlasReplacer replacer(s.resolver, Wide(s.city));
        const Answer first = ask(replacer, L"facades/t0.dds");
        ASSERT_TRUE(first.found);
        EXPECT_EQ(first.atlasFile, FacadeAtlasFolder + L"facades/__atlasImage__0.dds");
        EXPECT_TRUE(std::filesystem::exists(s.facadeFolder("facades") + "/__atlasImage__0.dds"));
        // The whole tree is compared, so a leftover temporary file would fail here too.
        EXPECT_EQ(Tree(s.city + "/SharedResources/Facades"),
                  (std::set<std::string>{"facades", "facades/__atlasImage__0.dds", "facades/atlasInfo.xml"}));
        // The rest of the folder is answered from memory: neither the
        // sources nor the info file are read again.
        std::filesystem::rename(info, info + ".away");
        // The sources never come back, while the info file does at the end of the block. The later
        // replacer thus has only the stored description to answer from.
        std::filesystem::rename(s.assets + "/facades", s.root + "/away");
        second = ask(replacer, L"facades/t5.dds");
        ASSERT_TRUE(second.found);
        EXPECT_EQ(second.atlasFile, first.atlasFile);
        // Both textures share one atlas picture, so their offsets have to differ.
        EXPECT_NE(second.offset, first.offset);
        std::filesystem::rename(info + ".away", info);
    }
    // A later replacer loads the description; without sources a rebuild
    // could not place anything.
    AtlasReplacer later(s.resolver, Wide(s.city));
    const Answer again = ask(later, L"facades/t5.dds");
    ASSERT_TRUE(again.found);
    EXPECT_EQ(again.atlasFile, second.atlasFile);
    EXPECT_EQ(again.scale, second.scale);
    EXPECT_EQ(again.offset, second.offset);
}

TEST(AtlasReplacer, TexturesOfTheWholeResolverAreSearchedLastFolderFirst)
{
    Scene s;
    const std::string extra = s.root + "/extra";
    s.textures(s.assets + "/f", 3);
    std::filesystem::create_directories(extra + "/f");
    // Numbering goes on from 3, so no name exists in both folders and the two together hold six
    // different textures. Three alone would be too few, as four already are in
    // SmallFoldersAndUnknownTexturesGetNoAtlas.
    for (int i = 3; i < 6; ++i)
        atlastest::WriteDds(extra + "/f/t" + std::to_string(i) + ".dds", 32, 32, 1, 2, 3);
    s.resolver.push(Wide(extra));
    AtlasReplacer replacer(s.resolver, Wide(s.city));
    // Three textures in each search folder: six together make the atlas.
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(ask(replacer, L"f/t" + std::to_wstring(i) + L".dds").found) << i;
}

// Pins the smallest folder that gets an atlas: four textures give none, five do.
TEST(AtlasReplacer, SmallFoldersAndUnknownTexturesGetNoAtlas)
{
    Scene s;
    s.textures(s.assets + "/few", 4);
    AtlasReplacer replacer(s.resolver, Wide(s.city));
    for (int i = 0; i < 4; ++i)
        expectUntouched(ask(replacer, L"few/t" + std::to_wstring(i) + L".dds"));
    // A folder with too few textures leaves no trace in the city folder, not even an empty
    // directory.
    EXPECT_TRUE(Tree(s.city).empty());

    s.textures(s.assets + "/many", 5);
    expectUntouched(ask(replacer, L"many/missing.dds"));
    EXPECT_TRUE(ask(replacer, L"many/t4.dds").found);
    // A texture too large for an atlas is listed with no atlas.
    s.textures(s.assets + "/big", 5);
    // At 300 x 300 this one is refused, while the five 64 x 64 textures beside it still get their
    // atlas.
    atlastest::WriteDds(s.assets + "/big/huge.dds", 300, 300, 1, 1, 1);
    expectUntouched(ask(replacer, L"big/huge.dds"));
    EXPECT_TRUE(ask(replacer, L"big/t0.dds").found);
}

// Entries are keyed with "/", so the backslash spelling of an existing texture finds none,
// although asking for it does build the folder.
TEST(AtlasReplacer, BackslashPathsFindNoEntryAndAreRemembered)
{
    Scene s;
    s.textures(s.assets + "/facades", 5);
    AtlasReplacer replacer(s.resolver, Wide(s.city));
    expectUntouched(ask(replacer, L"facades\\t0.dds"));
    // The folder was built under its "/" name, and the answer stays false.
    EXPECT_TRUE(std::filesystem::exists(s.facadeFolder("facades") + "/atlasInfo.xml"));
    // With the built folder deleted, a second build would show up on disk. It stays absent, so the
    // repeated refusal comes from memory.
    std::filesystem::remove_all(s.facadeFolder("facades"));
    expectUntouched(ask(replacer, L"facades\\t0.dds"));
    EXPECT_FALSE(std::filesystem::exists(s.facadeFolder("facades")));
    // The refusal is remembered for the exact name asked; the "/" spelling of the same texture is
    // not affected by it.
    EXPECT_TRUE(ask(replacer, L"facades/t0.dds").found);
}

// Covers relative climbs, climbs through an existing folder, absolute paths, drive letters and a
// server share. Each is asked twice, and none may create, change or list anything outside.
TEST(AtlasReplacer, NamesLeadingOutOfTheSearchFoldersTouchNothing)
{
    Scene s;
    // Textures that would make an atlas if their folder were ever listed.
    s.textures(s.root + "/outside", 5);
    s.textures(s.assets + "/inner", 5);
    const std::string outsideAbsolute = s.root + "/outside/t0.dds";
    const std::vector<std::wstring> names = {
        L"../outside/t0.dds",
        L"..\\outside\\t0.dds",
        L"inner/../../outside/t0.dds",
        L"inner/../../../../../../../tmp/t0.dds",
        L"./../outside/t1.dds",
        Wide(outsideAbsolute),
        L"/t0.dds",
        L"C:\\outside\\t0.dds",
        L"C:t0.dds",
        L"\\\\server\\share\\t0.dds",
    };
    // Taken after the textures are written and before the replacer exists, so any entry added or
    // removed by the queries shows as a difference.
    const std::set<std::string> before = Tree(s.root);
    atlastest::LogCapture log;
    AtlasReplacer replacer(s.resolver, Wide(s.city));
    for (const std::wstring& name : names) {
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        expectUntouched(ask(replacer, name));
        expectUntouched(ask(replacer, name)); // remembered
    }
    EXPECT_EQ(Tree(s.root), before);
    // Tree(s.root) sees only the temporary folder. One of the names climbs towards /tmp, so that
    // place is checked separately.
    EXPECT_FALSE(std::filesystem::exists("/tmp/SharedResources"));
    // Ten names asked twice make twenty queries but ten warnings: the second refusal is silent
    // because it is remembered.
    EXPECT_EQ(log.count("texture outside the texture folders gets no atlas: "), int(names.size()));
    // A harmless name in the same replacer still works.
    EXPECT_TRUE(ask(replacer, L"inner/t0.dds").found);
    // A "." step is allowed as long as the path stays inside the search folder.
    EXPECT_TRUE(ask(replacer, L"inner/./t1.dds").found);
}

TEST(AtlasReplacer, InfoFileCannotPointOutsideItsFolder)
{
    Scene s;
    AtlasInfo info;
    AtlasInfo::TextureReplacement r;
    // Good and bad entries share this scale and the default offset, so the file name alone decides
    // which are refused.
    r.texCoordScale = Vec<2, float>(0.5f, 0.5f);
    for (const wchar_t* file : {L"../../../../x.dds", L"/etc/x.dds", L"sub/x.dds", L"..", L"C:x.dds"}) {
        r.atlasFile = file;
        // The map's size is read before the new entry goes in, which numbers the keys bad0 to
        // bad4.
        info.texName2TextureReplacement[std::wstring(L"bad") +
                                        std::to_wstring(info.texName2TextureReplacement.size())] = r;
    }
    r.atlasFile = L"__atlasImage__0.dds";
    info.texName2TextureReplacement[L"good.jpg"] = r;
    std::filesystem::create_directories(s.facadeFolder("tex"));
    ASSERT_TRUE(AtlasInfo::SaveAtlasInfo(info, Wide(s.facadeFolder("tex") + "/atlasInfo.xml")));

    AtlasReplacer replacer(s.resolver, Wide(s.city));
    for (size_t i = 0; i < 5; ++i)
        expectUntouched(ask(replacer, L"tex/bad" + std::to_wstring(i)));
    // Neither tex/good.jpg nor its atlas picture exists on disk; the entry in the info file is
    // enough for an answer.
    const Answer good = ask(replacer, L"tex/good.jpg");
    ASSERT_TRUE(good.found);
    EXPECT_EQ(good.atlasFile, FacadeAtlasFolder + L"tex/__atlasImage__0.dds");
}

// Only the first texture, wall.jpg, has an atlas entry. The mesh is changed in place, so each call
// needs coordinates that have not been moved yet.
TEST(AtlasReplacer, AtlasEffectMovesChannelZeroIntoTheRegion)
{
    Scene s;
    writeWallInfo(s);
    AtlasReplacer replacer(s.resolver, Wide(s.city));

    TriangleMesh mesh;
    for (int i = 0; i < 3; ++i)
        mesh.positions.push_back(Vec<3, double>(i, 0, 0));
    mesh.texCoords[0].push_back(Vec<2, double>(0.0, 0.0));
    mesh.texCoords[0].push_back(Vec<2, double>(1.0, 1.0));
    // A v of 2.0 lies outside the texture. It is transformed like any other value, neither clamped
    // nor wrapped: (0.5 + 2 * 63) / 64 is about 1.98.
    mesh.texCoords[0].push_back(Vec<2, double>(0.5, 2.0));
    for (int i = 0; i < 3; ++i)
        mesh.texCoords[1].push_back(Vec<2, double>(i, i));

    EffectDefinition effect;
    effect.effectName = L"BUILTIN_LIT_TEXTURED";
    for (const wchar_t* file : {L"tex/wall.jpg", L"tex/normal.jpg", L"tex/other.jpg"}) {
        EffectDefinition::Texture t;
        t.fileName = file;
        t.sampler.addressModeU = EffectDefinition::Clamp;
        effect.textures.push_back(t);
    }
    EffectDefinition atlasEffect;
    // Set beforehand to show that these two fields of the output keep their values, also where the
    // source effect differs.
    atlasEffect.emissiveColor = Color4B(1, 2, 3, 4);
    atlasEffect.glossiness = 0.75f;

    ASSERT_TRUE(replacer.getAtlasEffect(atlasEffect, mesh, effect));
    EXPECT_EQ(atlasEffect.effectName, L"BUILTIN_LIT_TEXTURED");
    // Three textures go in and one comes out: the atlas takes the place of the first and the other
    // two are dropped.
    ASSERT_EQ(atlasEffect.textures.size(), 1u);
    EXPECT_EQ(atlasEffect.textures[0].fileName, FacadeAtlasFolder + L"tex/__atlasImage__0.dds");
    EXPECT_EQ(atlasEffect.diffuseColor, Color4B(255, 255, 255, 255));
    EXPECT_EQ(atlasEffect.ambientColor, Color4B(207, 207, 207, 255));
    EXPECT_EQ(atlasEffect.emissiveColor, Color4B(1, 2, 3, 4));
    EXPECT_EQ(atlasEffect.glossiness, 0.75f);

    EXPECT_NEAR(mesh.texCoords[0][0].x, 64.5 / 128, 1e-6);
    EXPECT_NEAR(mesh.texCoords[0][0].y, 0.5 / 64, 1e-6);
    EXPECT_NEAR(mesh.texCoords[0][1].x, 127.5 / 128, 1e-6);
    EXPECT_NEAR(mesh.texCoords[0][1].y, 63.5 / 64, 1e-6);
    // For u = 0.5 this is (64.5 + 31.5) / 128 = 0.75, the middle of the region from 64 to 128.
    EXPECT_NEAR(mesh.texCoords[0][2].x, (64.5 + 0.5 * 63) / 128, 1e-6);
    EXPECT_NEAR(mesh.texCoords[0][2].y, (0.5 + 2.0 * 63) / 64, 1e-6);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(mesh.texCoords[1][i], Vec2d(i, i));
    // The same material on the same mesh is its own atlas effect.
    EffectDefinition self = effect;
    TriangleMesh other;
    other.texCoords[0].push_back(Vec<2, double>(1.0, 0.0));
    // Input and output are the same object here. The sampler checked below survives only if the
    // source texture is read before the output's list is replaced.
    ASSERT_TRUE(replacer.getAtlasEffect(self, other, self));
    EXPECT_EQ(self.textures.size(), 1u);
    EXPECT_EQ(self.textures[0].sampler.addressModeU, EffectDefinition::Clamp);
}

// Every case must return false and leave both the effect and the mesh as they were.
TEST(AtlasReplacer, AtlasEffectChangesNothingWithoutAnAtlas)
{
    Scene s;
    writeWallInfo(s);
    AtlasReplacer replacer(s.resolver, Wide(s.city));

    auto textured = [](const wchar_t* file) {
        EffectDefinition e;
        EffectDefinition::Texture t;
        t.fileName = file;
        e.textures.push_back(t);
        return e;
    };
    // wall.jpg does have an atlas, so it is the picture held in memory that makes this case fail.
    EffectDefinition inMemory = textured(L"tex/wall.jpg");
    inMemory.textures[0].image = ImageUtil::CreateImage(4, 4, IImage::BGRA, 1);
    struct Case {
        const char* what;
        EffectDefinition effect;
        bool withCoordinates;
    };
    const std::vector<Case> cases = {
        {"no texture coordinates", textured(L"tex/wall.jpg"), false}, {"no texture", EffectDefinition(), true},
        {"texture without file name", textured(L""), true},           {"texture held in memory", inMemory, true},
        {"texture in no atlas", textured(L"tex/plain.jpg"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TriangleMesh mesh;
        mesh.positions.push_back(Vec<3, double>(0, 0, 0));
        if (c.withCoordinates)
            mesh.texCoords[0].push_back(Vec<2, double>(0.25, 0.5));
        EffectDefinition atlasEffect;
        atlasEffect.effectName = L"unchanged";
        EXPECT_FALSE(replacer.getAtlasEffect(atlasEffect, mesh, c.effect));
        EXPECT_EQ(atlasEffect.effectName, L"unchanged");
        EXPECT_TRUE(atlasEffect.textures.empty());
        // Without coordinates channel 0 is empty and must not be indexed.
        if (c.withCoordinates)
            EXPECT_EQ(mesh.texCoords[0][0], Vec2d(0.25, 0.5));
    }
}

TEST(AtlasReplacer, FailedBuildIsNotRememberedAndTriesAgain)
{
    Scene s;
    s.textures(s.assets + "/facades", 5);
    // A folder where the first atlas picture should be written.
    const std::string blocked = s.facadeFolder("facades") + "/__atlasImage__0.dds";
    // A directory under the picture's name makes writing the file fail, which reaches the caller
    // as a wexception.
    std::filesystem::create_directories(blocked);
    AtlasReplacer replacer(s.resolver, Wide(s.city));
    std::wstring file;
    Vec<2, float> scale, offset;
    EXPECT_THROW(replacer.getTextureAtlas(L"facades/t0.dds", file, scale, offset), wexception);
    // The same replacer is asked again once the way is clear. A remembered failure, or a lock
    // still held, would keep the next query from succeeding.
    std::filesystem::remove(blocked);
    // The lock was released and nothing was recorded for the texture.
    EXPECT_TRUE(ask(replacer, L"facades/t0.dds").found);
}

// A received model whose atlas folder (or a folder on its way) links out
// of it, or is a file: the atlases are written into a folder of the
// model's own, the link or file kept aside, and nothing where it pointed.
TEST(AtlasReplacer, AtlasesAreWrittenOnlyIntoTheModelsOwnFolder)
{
    // The link stands once at the top of the atlas path and once at its last folder, so each level
    // has to be checked, not just the end.
    for (const std::string linked : {"SharedResources", "SharedResources/Facades/facades"}) {
        SCOPED_TRACE(linked);
        Scene s;
        s.textures(s.assets + "/facades", 6);
        const std::string outside = s.root + "/outside";
        std::filesystem::create_directories(outside);
        atlastest::WriteFile(outside + "/theirs.txt", "theirs");
        // Creates only the folders above the link, because the link itself needs the last name to
        // be free.
        std::filesystem::create_directories(std::filesystem::path(s.city + "/" + linked).parent_path());
        std::filesystem::create_directory_symlink(outside, s.city + "/" + linked);
        AtlasReplacer replacer(s.resolver, Wide(s.city));
        EXPECT_TRUE(ask(replacer, L"facades/t0.dds").found);
        EXPECT_EQ(Tree(outside), (std::set<std::string>{"theirs.txt"}));
        // The link is renamed with ".damaged" added rather than deleted, and a real folder takes
        // its name.
        EXPECT_TRUE(std::filesystem::is_symlink(s.city + "/" + linked + ".damaged"));
        EXPECT_TRUE(std::filesystem::is_regular_file(s.facadeFolder("facades") + "/atlasInfo.xml"));
        EXPECT_FALSE(std::filesystem::is_symlink(s.city + "/" + linked));
    }
}

TEST(AtlasReplacer, ThreadsSharingAReplacerBuildAFolderOnce)
{
    Scene s;
    s.textures(s.assets + "/facades", 8);
    AtlasReplacer replacer(s.resolver, Wide(s.city));
    // Sized before the threads start: each writes only its own element, so the vector needs no
    // lock and never reallocates.
    std::vector<Answer> answers(8);
    std::vector<std::thread> threads;
    // i is captured by value because the loop goes on changing it while the threads run.
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] { answers[i] = ask(replacer, L"facades/t" + std::to_wstring(i) + L".dds"); });
    for (std::thread& t : threads)
        t.join();
    for (const Answer& a : answers) {
        EXPECT_TRUE(a.found);
        EXPECT_EQ(a.atlasFile, FacadeAtlasFolder + L"facades/__atlasImage__0.dds");
    }
    EXPECT_EQ(Tree(s.facadeFolder("facades")), (std::set<std::string>{"__atlasImage__0.dds", "atlasInfo.xml"}));
}
