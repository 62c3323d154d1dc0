/*
 * Drives SffModelProcessor through its Begin, Add and End calls, then checks the results on disk
 * and through SFF2TileData, the tile reader. Some tests share GeneratedTile, which runs a whole
 * generation in its constructor; the others issue the calls by hand to reach a single rule. The
 * call order is BeginModel, nested BeginObject and EndObject pairs around the meshes, then
 * EndModel, which completes the tile. Positions go in as absolute coordinates and come back
 * relative to TileOrigin. The files go into a ScratchFolder that the test creates, so tests share
 * no output.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "DDSFileUtil.h"
#include "EffectDefinition.h"
#include "File.h"
#include "GeneratorTestSupport.h"
#include "LogCapture.h"
#include "ModelData.h"
#include "SFF2TileData.h"
#include "ScratchFolder.h"
#include "SffModelProcessor.h"
#include "StringConvert.h"
#include "TileData.h"
#include "TileIDData.h"
#include "bvh/bvh.h"

using namespace zyl;
using generatortest::KnownContentEngine;
using generatortest::Quad;
using generatortest::SolidImage;

namespace {

// No axis is zero, so a position stored without subtracting the origin shows up in the placement
// and box checks. Height 1, for instance, must come back as 1 - 5 = -4.
const Vec<3, double> TileOrigin(1000, 2000, 5);
const BBox<2, double> TileRegion(Vec<2, double>(1000, 2000), Vec<2, double>(1125, 2125));

// Lists the direct entries only, so a subfolder appears as one name and its contents do not.
// Directory iteration has no defined order, hence the sort before callers compare with a fixed
// list.
std::vector<std::string> FolderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Runs the known-content engine over classes 8 and 9 into a processor for
// tile (3, 4, 5) and reads the tile back.
struct GeneratedTile {
    // Declared first because base is built from it, and destroyed last, after the tile that was
    // read from it.
    plenviatest::ScratchFolder folder{"generator-sff"};
    std::wstring base = A2W_SLOW(folder.file("Ground_3_4_5"));
    generatortest::Emitted emitted;
    BBox<3, double> box;
    std::shared_ptr<TileData> tile;
    std::vector<zyltest::CapturedEvent> readerLog;

    GeneratedTile()
    {
        KnownContentEngine engine;
        {
            // The block ends the processor's life before the file is read, so the box has to be
            // copied out inside it.
            SffModelProcessor processor(base.c_str(), L"_3_4_5", TileOrigin, TileRegion);
            SmartCity::SmartCityGenerator::Settings settings;
            engine.generate(processor, settings, TileRegion, L"", {8, 9});
            box = processor.getBBox();
        }
        // at(0) throws when the engine recorded no run, which fails the test instead of comparing
        // against nothing.
        emitted = engine.runs().at(0);
        // Capturing starts after generation, so readerLog holds what was logged while the tile was
        // loaded and no warnings from the writer.
        zyltest::LogCapture capture(LogLevel::Warn);
        tile = SFF2TileData::LoadTileData(base + L".sff", false, true);
        readerLog = capture.events();
    }
};

TEST(SffModelProcessor, TheTileReaderGetsBackTheObjectsMeshesAndPlacementsThatWereGenerated)
{
    GeneratedTile generated;
    ASSERT_TRUE(generated.tile);

    // Pairs of class and feature ID. A set drops order and duplicates, so an object listed twice
    // does not fail the comparison.
    std::set<std::pair<short, int64_t>> features;
    ASSERT_TRUE(generated.tile->idData);
    for (const ObjectInfo& info : generated.tile->idData->objectInfos)
        if (info.valid())
            features.insert(info.classFeatureID());
    EXPECT_EQ(generated.emitted.features, features);

    // Meshes may be merged on the way, so their number can differ from what was emitted, but the
    // sum of triangles must not.
    uint64_t triangles = 0;
    for (const ModelData& mesh : generated.tile->meshes)
        triangles += mesh.triangleCount();
    EXPECT_EQ(generated.emitted.triangles, triangles);

    // One entry per model, every placement relative to the origin.
    std::map<std::wstring, std::vector<Vec<3, double>>> expected;
    // Grouped by model path with the order of emission kept inside each group; the index loop
    // below relies on the reader returning instances in that order. The subtraction is done in
    // double and narrowed to float only for the comparison.
    for (const auto& placement : generated.emitted.placements)
        expected[placement.first].push_back(placement.second - TileOrigin);
    ASSERT_EQ(expected.size(), generated.tile->instancedModels.size());
    for (const InstancedModelEntry& entry : generated.tile->instancedModels) {
        const auto& wanted = expected.at(entry.modelPath);
        ASSERT_EQ(wanted.size(), entry.instances.size()) << W2A_SLOW(entry.modelPath);
        for (size_t i = 0; i < wanted.size(); ++i) {
            // Row 3 of the matrix holds the translation.
            EXPECT_FLOAT_EQ(float(wanted[i].x), entry.instances[i].matrix(3, 0));
            EXPECT_FLOAT_EQ(float(wanted[i].y), entry.instances[i].matrix(3, 1));
            EXPECT_FLOAT_EQ(float(wanted[i].z), entry.instances[i].matrix(3, 2));
        }
    }
}

TEST(SffModelProcessor, EveryStoredHierarchyIsTheOneOfItsMesh)
{
    GeneratedTile generated;
    ASSERT_TRUE(generated.tile);
    // Lit, vertex-coloured and textured meshes: three merged meshes.
    ASSERT_EQ(3u, generated.tile->meshes.size());
    for (const ModelData& mesh : generated.tile->meshes) {
        // ASSERT, because the lines below dereference the index.
        ASSERT_TRUE(mesh.spatialIndex);
        EXPECT_TRUE(mesh.spatialIndex->valid());
        // A hierarchy built for a different grouping of meshes would hold a different number of
        // triangles.
        EXPECT_EQ(int32_t(mesh.triangleCount()), mesh.spatialIndex->primitive_count());
        // Node 0 is the root, so its bounds must equal those of the whole mesh.
        const vexa::bvh_node& root = mesh.spatialIndex->nodes()[0];
        EXPECT_FLOAT_EQ(mesh.box.Min().x, root.min[0]);
        EXPECT_FLOAT_EQ(mesh.box.Max().y, root.max[1]);
        EXPECT_FLOAT_EQ(mesh.box.Max().z, root.max[2]);
    }
    // The reader reports a hierarchy that does not fit its mesh as a log message and not as a
    // failed load, so the log has to be searched too.
    for (const auto& event : generated.readerLog)
        EXPECT_EQ(std::string::npos, event.message.find("bvh mismatch")) << event.message;
}

TEST(SffModelProcessor, TheBoxHoldsEveryVertexAndPlacementRelativeToTheOrigin)
{
    GeneratedTile generated;
    // Quads start at x = base + 10 k (k = 1..3, side up to 4) and
    // y = base + 10 (c % 5) for classes 8 and 9; heights 1 and 2.
    EXPECT_DOUBLE_EQ(10.0, generated.box.min.x);
    // The third quad starts at 10 * 3 = 30 and is 4 wide, so x ends at 34.
    EXPECT_DOUBLE_EQ(34.0, generated.box.max.x);
    // Class 8 gives 10 * (8 % 5) = 30 as the lower edge; class 9 starts at 40 and with side 4 ends
    // at 44.
    EXPECT_DOUBLE_EQ(30.0, generated.box.min.y);
    EXPECT_DOUBLE_EQ(44.0, generated.box.max.y);
    // Heights 1 and 2 less the origin's 5 give -4 and -3.
    EXPECT_DOUBLE_EQ(-4.0, generated.box.min.z);
    EXPECT_DOUBLE_EQ(-3.0, generated.box.max.z);
}

TEST(SffModelProcessor, TexturesAreWrittenBesideTheTileNamedAfterItsLevelRowAndColumn)
{
    GeneratedTile generated;
    EXPECT_EQ(L"facade_3_4_5.dds", generated.emitted.textureName);
    const std::string path = generated.folder.file("facade_3_4_5.dds");
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(IImage::DXT1, DDSFileUtil::GetFormat(A2W_SLOW(path)));
    // The full listing also shows that no other file is left behind. Upper case sorts before lower
    // case, so Ground comes first.
    EXPECT_EQ((std::vector<std::string>{"Ground_3_4_5.sff", "facade_3_4_5.dds"}),
              FolderEntries(generated.folder.path()));
}

TEST(SffModelProcessor, TextureNamesNeverLeadOutOfTheTileFolder)
{
    plenviatest::ScratchFolder folder("generator-sff");
    // The tile lies one level down so that a file written to the parent still lands in the scratch
    // folder, where the last check sees it.
    std::filesystem::create_directory(folder.file("inner"));
    const std::wstring base = A2W_SLOW(folder.file("inner/Ground_1_0_0"));
    struct Case {
        const wchar_t* given;
        const wchar_t* stored;
    };
    // Only the part after the last separator is kept, with slash and backslash both counting:
    // a/b/c becomes c. A name of two dots leaves nothing usable and becomes texture. The tile
    // suffix is then appended.
    const Case cases[] = {
        {L"../escape", L"escape_1_0_0.dds"}, {L"a/b/c", L"c_1_0_0.dds"},  {L"..\\win", L"win_1_0_0.dds"},
        {L"..", L"texture_1_0_0.dds"},       {L"", L"texture_1_0_0.dds"}, {L"plain", L"plain_1_0_0.dds"},
        {L"/abs/olute", L"olute_1_0_0.dds"},
    };
    SffModelProcessor processor(base.c_str(), L"_1_0_0", TileOrigin, TileRegion);
    processor.BeginModel();
    for (const Case& c : cases) {
        EXPECT_EQ(std::wstring(c.stored), processor.AddTextureFile(c.given, SolidImage(0xFF00FF00u), 0))
            << W2A_SLOW(c.given);
        EXPECT_TRUE(std::filesystem::exists(folder.file("inner/" + W2A_SLOW(c.stored)))) << W2A_SLOW(c.given);
    }
    processor.EndModel();
    // The outer folder must hold nothing but inner. A path that escaped to somewhere else entirely
    // is caught by the existence check in the loop.
    EXPECT_EQ((std::vector<std::string>{"inner"}), FolderEntries(folder.path()));
}

TEST(SffModelProcessor, TextureKindsChooseTheStoredFormat)
{
    plenviatest::ScratchFolder folder("generator-sff");
    const std::wstring base = A2W_SLOW(folder.file("Ground_1_0_0"));
    struct Case {
        const wchar_t* name;
        uint32_t pixel;
        int kind;
        IImage::Format format;
    };
    // The kind decides, not the pixel: opaque and other share one pixel, alpha and raw share
    // another, yet both pairs are stored in different formats. The unknown kind -1 falls back to
    // RGBA.
    const Case cases[] = {
        {L"opaque", 0xFF102030u, 0, IImage::DXT1},
        {L"alpha", 0x80102030u, 2, IImage::DXT5},
        {L"raw", 0x80102030u, 3, IImage::RGBA},
        {L"other", 0xFF102030u, -1, IImage::RGBA},
    };
    SffModelProcessor processor(base.c_str(), L"_1_0_0", TileOrigin, TileRegion);
    processor.BeginModel();
    for (const Case& c : cases) {
        const std::wstring name = processor.AddTextureFile(c.name, SolidImage(c.pixel), c.kind);
        EXPECT_EQ(c.format, DDSFileUtil::GetFormat(A2W_SLOW(folder.path()) + L"/" + name)) << W2A_SLOW(c.name);
    }
    // Without an image no file is written; the name still comes back.
    EXPECT_EQ(L"none_1_0_0.dds", processor.AddTextureFile(L"none", nullptr, 0));
    EXPECT_FALSE(std::filesystem::exists(folder.file("none_1_0_0.dds")));
    processor.EndModel();
}

TEST(SffModelProcessor, ATileWithoutItsModelEndLeavesNoFileBehind)
{
    plenviatest::ScratchFolder folder("generator-sff");
    const std::wstring base = A2W_SLOW(folder.file("Ground_2_1_1"));
    {
        // The block matters: the unfinished file is removed when the processor is destroyed, so
        // the folder can be checked only afterwards.
        SffModelProcessor processor(base.c_str(), L"_2_1_1", TileOrigin, TileRegion);
        processor.BeginModel();
        processor.BeginObject(8);
        // A mesh without a material is accepted. It gives the abandoned tile real content.
        processor.AddMesh(SmartCity::IModelProcessor::LODAny, Quad(TileOrigin, 1, true, false, false).get(), nullptr);
        processor.EndObject();
        EXPECT_FALSE(processor.isComplete());
    }
    EXPECT_TRUE(FolderEntries(folder.path()).empty());
}

TEST(SffModelProcessor, AnEmptyModelIsAValidTileWithAnEmptyBox)
{
    plenviatest::ScratchFolder folder("generator-sff");
    const std::wstring base = A2W_SLOW(folder.file("Ground_0_0_0"));
    SffModelProcessor processor(base.c_str(), L"_0_0_0", TileOrigin, TileRegion);
    // The level is the number of objects now open: 0 before the first, 2 after two nested begins,
    // 1 after the first end.
    EXPECT_EQ(0, processor.CurrentLevel());
    processor.BeginModel();
    processor.BeginObject(3);
    processor.BeginObject(4);
    EXPECT_EQ(2, processor.CurrentLevel());
    processor.EndObject();
    EXPECT_EQ(1, processor.CurrentLevel());
    processor.EndObject();
    processor.EndModel();
    EXPECT_TRUE(processor.isComplete());
    EXPECT_TRUE(processor.getBBox().isEmpty());
    // The processor is still alive here, so EndModel alone must leave a file that can be read.
    const auto tile = SFF2TileData::LoadTileData(base + L".sff", false, true);
    ASSERT_TRUE(tile);
    EXPECT_TRUE(tile->meshes.empty());
}

TEST(SffModelProcessor, MeshesTheReaderWouldRefuseAreLeftOutOfMeshesAndHierarchies)
{
    plenviatest::ScratchFolder folder("generator-sff");
    const std::wstring base = A2W_SLOW(folder.file("Ground_0_0_0"));
    // Shared by all the meshes, so those that are accepted merge into one mesh and can be counted
    // together.
    EffectDefinition material;
    {
        SffModelProcessor processor(base.c_str(), L"_0_0_0", TileOrigin, TileRegion);
        processor.BeginModel();
        processor.BeginObject(8);
        processor.BeginObject(801);
        auto good = Quad(TileOrigin, 1, true, false, false);
        processor.AddMesh(SmartCity::IModelProcessor::LODAny, good.get(), &material);
        auto outOfRange = Quad(TileOrigin, 1, true, false, false);
        // Index 17 points past the quad's vertices.
        outOfRange->indices[5] = 17;
        processor.AddMesh(SmartCity::IModelProcessor::LODAny, outOfRange.get(), &material);
        auto shortNormals = Quad(TileOrigin, 1, true, false, false);
        // Two normals are fewer than the quad has vertices.
        shortNormals->normals.resize(2);
        processor.AddMesh(SmartCity::IModelProcessor::LODAny, shortNormals.get(), &material);
        auto notFinite = Quad(TileOrigin, 1, true, false, false);
        // One NaN coordinate is enough to have the mesh left out; in a bounding box it would spoil
        // the comparisons.
        notFinite->positions[1].x = std::nan("");
        processor.AddMesh(SmartCity::IModelProcessor::LODAny, notFinite.get(), &material);
        TriangleMesh noVertex;
        processor.AddMesh(SmartCity::IModelProcessor::LODAny, &noVertex, &material);
        // Without indices: a triangle list.
        auto list = std::make_unique<TriangleMesh>();
        // The points lie at (0, 0), (1, 1) and (2, 4) from the origin. They are not on one line,
        // so they form a real triangle, and each has its own normal.
        for (int i = 0; i < 3; ++i) {
            list->positions.push_back(TileOrigin + Vec<3, double>(i, i * i, 0));
            list->normals.push_back(Vec<3, float>(0, 0, 1));
        }
        processor.AddMesh(SmartCity::IModelProcessor::LODAny, list.get(), &material);
        processor.EndObject();
        processor.EndObject();
        processor.EndModel();
    }
    zyltest::LogCapture capture(LogLevel::Warn);
    const auto tile = SFF2TileData::LoadTileData(base + L".sff", false, true);
    ASSERT_TRUE(tile);
    ASSERT_EQ(1u, tile->meshes.size());
    // Two triangles from the good quad and one from the list make 3. The four bad meshes add
    // nothing.
    EXPECT_EQ(3u, tile->meshes[0].triangleCount());
    ASSERT_TRUE(tile->meshes[0].spatialIndex);
    EXPECT_EQ(3, tile->meshes[0].spatialIndex->primitive_count());
    // A quiet reader shows that the writer dropped the bad meshes itself; otherwise the reader
    // would have had to reject them.
    EXPECT_TRUE(capture.events().empty());
}

TEST(SffModelProcessor, MaterialsThatDifferOnlyInWhatIsNotStoredShareOneHierarchy)
{
    // The emissive colour is not stored: the reader sees one material and
    // merges both meshes, so the writer must build one hierarchy for them.
    plenviatest::ScratchFolder folder("generator-sff");
    const std::wstring base = A2W_SLOW(folder.file("Ground_0_0_0"));
    EffectDefinition a;
    EffectDefinition b;
    // The one difference between a and b.
    b.emissiveColor = Color4B(9, 9, 9, 9);
    {
        SffModelProcessor processor(base.c_str(), L"_0_0_0", TileOrigin, TileRegion);
        processor.BeginModel();
        processor.BeginObject(801);
        processor.AddMesh(SmartCity::IModelProcessor::LODAny, Quad(TileOrigin, 1, true, false, false).get(), &a);
        processor.EndObject();
        processor.BeginObject(802);
        processor.AddMesh(SmartCity::IModelProcessor::LODAny,
                          Quad(TileOrigin + Vec<3, double>(5, 5, 5), 1, true, false, false).get(), &b);
        processor.EndObject();
        processor.EndModel();
    }
    zyltest::LogCapture capture(LogLevel::Warn);
    const auto tile = SFF2TileData::LoadTileData(base + L".sff", false, true);
    ASSERT_TRUE(tile);
    ASSERT_EQ(1u, tile->meshes.size());
    ASSERT_TRUE(tile->meshes[0].spatialIndex);
    // Both quads of two triangles lie in the one hierarchy, although they came from different
    // objects.
    EXPECT_EQ(4, tile->meshes[0].spatialIndex->primitive_count());
    EXPECT_TRUE(capture.events().empty());
}

TEST(SffModelProcessor, TheBytesDoNotDependOnWhereTheMaterialsLieInMemory)
{
    // One object with a wall and a roof of two materials, written twice: the
    // materials swap their places in memory between the runs, the calls
    // stay the same. The meshes must come out in the same order.
    plenviatest::ScratchFolder folder("generator-sff");
    EffectDefinition materials[2];
    materials[0].diffuseColor = Color4B(200, 10, 10, 255);
    materials[1].diffuseColor = Color4B(10, 10, 200, 255);
    // Writes one tile and returns its bytes. The processor is destroyed before the file is opened,
    // and binary mode keeps the bytes unchanged.
    auto write = [&](const std::string& name, const EffectDefinition* wall, const EffectDefinition* roof) {
        const std::wstring base = A2W_SLOW(folder.file(name));
        {
            SffModelProcessor processor(base.c_str(), L"_0_0_0", TileOrigin, TileRegion);
            processor.BeginModel();
            processor.BeginObject(8);
            processor.BeginObject(11);
            processor.AddMesh(SmartCity::IModelProcessor::LODAny, Quad(TileOrigin, 1, true, false, false).get(), wall);
            processor.AddMesh(SmartCity::IModelProcessor::LODAny,
                              Quad(TileOrigin + Vec<3, double>(0, 0, 3), 1, true, false, false).get(), roof);
            processor.EndObject();
            processor.EndObject();
            processor.EndModel();
        }
        std::ifstream in(W2A_SLOW(base) + ".sff", std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    // The wall keeps the values of materials[0] in both runs, but it has the lower address in the
    // first and the higher one in the second. Sorting by pointer would therefore swap the meshes.
    EffectDefinition swapped[2] = {materials[1], materials[0]};
    const std::vector<char> first = write("One_0_0_0", &materials[0], &materials[1]);
    const std::vector<char> second = write("Two_0_0_0", &swapped[1], &swapped[0]);
    // Two files that could not be opened would both read as empty and compare equal.
    ASSERT_FALSE(first.empty());
    // A plain comparison, so a failure does not print both files byte by byte.
    EXPECT_TRUE(first == second);
}

TEST(SffModelProcessor, AFileThatCannotBeCreatedIsReported)
{
    plenviatest::ScratchFolder folder("generator-sff");
    // The folder missing is never created. The constructor opens the file, so the error comes
    // before the first model call.
    const std::wstring base = A2W_SLOW(folder.file("missing/Ground_0_0_0"));
    EXPECT_THROW(SffModelProcessor(base.c_str(), L"_0_0_0", TileOrigin, TileRegion), std::runtime_error);
    EXPECT_THROW(SffModelProcessor(L"", L"_0_0_0", TileOrigin, TileRegion), std::runtime_error);
}

} // namespace
