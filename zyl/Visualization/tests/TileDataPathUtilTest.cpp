// The paths of tiles and shared models: which are visited, how the standard
// visitor resolves them against search folders, once per distinct text.
#include "TileDataPathUtil.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "BuiltInStyles.h"
#include "LogCapture.h"
#include "PathResolver.h"
#include "ScratchFolder.h"
#include "SharedModelData.h"
#include "StringUtils.h"
#include "TileData.h"
#include "TileTestSupport.h"

using tiletest::W;
using zyl::PathResolver;
using zyl::TileData;
using zyl::TileDataPathUtil;

namespace {

// Leaves the paths unchanged and so shows exactly what the walk hands to a visitor, including
// empty texts, and in which order.
struct Recorder final : TileDataPathUtil::IPathVisitor {
    std::vector<std::wstring> seen;
    void visit(std::wstring& path) override { seen.push_back(path); }
};

// Replaces only the resolving step and keeps the visit logic of its base, which is the part under
// test. The prefix makes it visible whether a result reached every place that uses the path.
struct Counting final : TileDataPathUtil::PathResolveVisitor {
    int calls = 0;
    void resolvePath(std::wstring& path) override
    {
        ++calls;
        path = L"/resolved/" + path;
    }
};

// An empty text in the list still creates a texture entry, just one without a file name.
zyl::ModelData Mesh(const std::wstring& effect, std::vector<std::wstring> textures)
{
    zyl::ModelData m;
    m.material.effectName = effect;
    for (const auto& t : textures) {
        m.material.textures.emplace_back();
        m.material.textures.back().fileName = t;
    }
    return m;
}

} // namespace

// Within a mesh the effect name comes before the textures, and models follow after all meshes.
// Built-in names are skipped for effects and models alike, but roof.png in the effect name is a
// file path and is visited. The empty texture name is passed on too, so a visitor has to cope with
// it.
TEST(TileDataPathUtil, VisitsEffectNamesTexturesAndModelsInOrder)
{
    TileData tile;
    tile.meshes.push_back(Mesh(L"BUILTIN_LIT_TEXTURED", {L"a.png", L""}));
    tile.meshes.push_back(Mesh(L"roof.png", {L"b.png"}));
    tile.instancedModels.resize(2);
    tile.instancedModels[0].modelPath = L"BUILTIN_INSTANCE_MODEL";
    tile.instancedModels[1].modelPath = L"tree.sff";
    Recorder recorder;
    TileDataPathUtil::VisitTilePaths(tile, recorder);
    EXPECT_EQ(recorder.seen, (std::vector<std::wstring>{L"a.png", L"", L"roof.png", L"b.png", L"tree.sff"}));
}

TEST(TileDataPathUtil, EachDistinctTextResolvedOnce)
{
    TileData tile;
    for (int i = 0; i < 10; ++i)
        tile.meshes.push_back(Mesh(L"", {L"same.png", L""}));
    Counting visitor;
    TileDataPathUtil::VisitTilePaths(tile, visitor);
    // Ten uses of same.png need one call; the other nine take over its result. The empty texts are
    // not counted because they never reach resolvePath.
    EXPECT_EQ(visitor.calls, 1);
    for (const auto& m : tile.meshes) {
        EXPECT_EQ(m.material.textures[0].fileName, L"/resolved/same.png");
        EXPECT_TRUE(m.material.textures[1].fileName.empty());
    }
}

TEST(TileDataPathUtil, StandardResolverTable)
{
    plenviatest::ScratchFolder dir("tiledatapathutil");
    const std::string first = dir.path() + "/first", second = dir.path() + "/second";
    std::filesystem::create_directories(first);
    std::filesystem::create_directories(second + "/sub");
    tiletest::WriteFile(first + "/both.png", {1});
    tiletest::WriteFile(second + "/both.png", {1});
    tiletest::WriteFile(second + "/sub/only.png", {1});
    PathResolver resolver;
    resolver.push(W(first));
    resolver.push(W(second));

    // The input is wide as the tile stores it, the expected output UTF-8, so the results are
    // converted before the comparison.
    struct Case {
        std::wstring in;
        std::string out;
        bool warns;
    } cases[] = {
        {L"both.png", second + "/both.png", false},           // the folder pushed last wins
        {L"sub/./only.png", second + "/sub/only.png", false}, // normalised
        {L"/abs/../abs/none.png", "/abs/none.png", false},    // absolute, missing: kept, normalised
        {L"nowhere.png", "nowhere.png", true},                // found nowhere: kept, warned
        {L"", "", false},                                     // empty: untouched
    };
    for (const Case& c : cases) {
        TileData tile;
        // Ten meshes use the same path so that the log also shows the reuse: an unresolvable path
        // gives one warning, not ten.
        for (int i = 0; i < 10; ++i)
            tile.meshes.push_back(Mesh(L"", {c.in}));
        // The capture is created anew for each row, so warnings of an earlier row are not counted
        // again.
        zyltest::LogCapture log(zyl::LogLevel::Warn);
        TileDataPathUtil::ResolveTilePaths(tile, resolver);
        for (const auto& m : tile.meshes)
            EXPECT_EQ(zyl::StringUtils::WString2Utf8String(m.material.textures[0].fileName), c.out);
        EXPECT_EQ(log.count("Could not resolve path of"), c.warns ? 1 : 0) << c.out;
    }
}

// Models go through the same kind of visitor as tiles, so one visitor class serves both.
TEST(TileDataPathUtil, ModelPathsAndResolveResourcesWithAStoredModel)
{
    zyl::SharedModelData model;
    model.meshes.push_back(Mesh(L"", {L"bark.png"}));
    Counting visitor;
    TileDataPathUtil::VisitModelPaths(model, visitor);
    EXPECT_EQ(model.meshes[0].material.textures[0].fileName, L"/resolved/bark.png");

    // A model the store holds is shared as it is; no file is read.
    TileData tile;
    tile.instancedModels.resize(1);
    // The path is absolute and therefore kept by the resolver even though no such file exists. It
    // has to come through unchanged, since the store is searched with the same text.
    tile.instancedModels[0].modelPath = L"/models/tree.sff";
    zyl::ModelStore models;
    auto stored = std::make_shared<zyl::SharedModelData>();
    models.add(L"/models/tree.sff", stored, 10);
    PathResolver resolver;
    TileData::ResolveResources(tile, resolver, nullptr, false, nullptr, &models, nullptr);
    // Comparing pointers shows that the stored model itself is attached; a model loaded or copied
    // anew would have another address.
    EXPECT_EQ(tile.instancedModels[0].model, stored);
    // The one reference is the one from add.
    EXPECT_EQ(models.refCount(L"/models/tree.sff"), 1) << "lookup takes no reference";
}
