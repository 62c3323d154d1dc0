// The on-disk tile source over a temporary tile cache folder: missing,
// null, damaged and good tiles; relative paths on writing and reading
// (ReversePathResolver); built-in models; texture files; the base
// behaviour of sources that cannot be written.
#include "SFFTileSource.h"

#include <atomic>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "BuiltInStyles.h"
#include "EffectDefinition.h"
#include "File.h"
#include "LogCapture.h"
#include "ReversePathResolver.h"
#include "SFF2TileData.h"
#include "ScratchFolder.h"
#include "SharedModelData.h"
#include "StringUtils.h"
#include "TileData.h"
#include "TileSetInfo.h"
#include "TileTestSupport.h"
#include "sff/sff_buff_is.h"

using namespace tiletest;
using zyl::SFF2TileData;
using zyl::SFFTileSource;
using zyl::TileCoords;
using zyl::TileData;

namespace {

// Each test builds its own folder tree and source. The cache lies inside the city folder, so a
// path below it matches several search folders at once. Members are initialised in declaration
// order: dir comes first because the three path strings are made from it, and source comes last so
// that it is destroyed before the info and the folder.
struct CacheFolder {
    plenviatest::ScratchFolder dir{"sfftilesource"};
    std::string city = dir.path() + "/city";
    std::string resources = dir.path() + "/resources";
    std::string cache = dir.path() + "/city/cache";
    std::shared_ptr<zyl::TileSetInfo> info = std::make_shared<zyl::TileSetInfo>();
    std::unique_ptr<SFFTileSource> source;

    CacheFolder()
    {
        // The info is filled in and the folders are created before the source is constructed, so
        // its constructor can rely on both.
        info->m_cacheFolder = W(cache);
        info->m_namePrefix = L"t";
        info->m_tile0Size = 512.0;
        std::filesystem::create_directories(cache);
        std::filesystem::create_directories(resources + "/assets");
        source = std::make_unique<SFFTileSource>(info, W(city), W(resources),
                                                 std::vector<TileCoords>{TileCoords(0, 0, 0)}, nullptr, false);
    }
    // Asks the source itself for the path, so tests and source agree on the naming. The prefix
    // repeats m_namePrefix above and has to change with it.
    std::string file(const TileCoords& key) const { return N(source->tileFile(key, L"t")); }
    // Writes raw bytes past saveTileData(), which lets a test place content that is not a valid
    // tile. An empty vector gives a file of zero bytes, which is how a null tile looks on disk.
    void put(const TileCoords& key, const std::vector<unsigned char>& bytes) const
    {
        // The level and column folders do not exist yet at this point; only the cache root was
        // created.
        std::filesystem::create_directories(std::filesystem::path(file(key)).parent_path());
        WriteFile(file(key), bytes);
    }
};

// A source that keeps the base behaviour of every optional operation.
struct ReadOnlySource : zyl::ITileSource {
    void getRootTiles(std::vector<TileCoords>& out) const override { out.clear(); }
    double getRootTileSize() const override { return 1.0; }
    std::shared_ptr<TileData> loadTileData(const TileCoords&, bool) const override { return {}; }
    std::shared_ptr<const zyl::IImage> loadTexture(const std::wstring&) override { return {}; }
    std::shared_ptr<zyl::SharedModelData> loadModel(const std::wstring&) override { return {}; }
};

} // namespace

TEST(SFFTileSource, RootsAndNames)
{
    CacheFolder f;
    std::vector<TileCoords> roots;
    f.source->getRootTiles(roots);
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(f.source->getRootTileSize(), 512.0);
    EXPECT_TRUE(f.source->isWritable());
    EXPECT_EQ(f.source->namePrefix(), L"t");
    // The first two coordinates become folders and all three go into the file name: (3, 5, 6)
    // gives 3/5/t_3_5_6.sff.
    EXPECT_EQ(f.file(TileCoords(3, 5, 6)), f.cache + "/3/5/t_3_5_6.sff");
    EXPECT_FALSE(f.source->createPartialLODData(TileCoords(0, 0, 0)));
}

TEST(SFFTileSource, MissingNullDamagedAndGoodTiles)
{
    CacheFolder f;
    const TileCoords missing(1, 0, 0), null(1, 0, 1), damaged(1, 1, 0), cut(1, 1, 1), good(2, 0, 0);
    f.put(null, {});
    // The bytes are the same on every run: 11, 48, 85 and so on, wrapping at 256, so the eighth is
    // 270 - 256 = 14.
    std::vector<unsigned char> garbage(300);
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = uint8_t(i * 37 + 11);
    f.put(damaged, garbage);
    std::vector<unsigned char> whole = SyntheticTile();
    // The first half of a valid tile begins correctly and then ends too early, so the fault only
    // shows while reading on; the garbage file is wrong from its first byte.
    f.put(cut, std::vector<unsigned char>(whole.begin(), whole.begin() + long(whole.size() / 2)));
    f.put(good, whole);

    zyltest::LogCapture log(zyl::LogLevel::Warn);
    // A tile that was never generated answers null, and asking for it leaves no file behind.
    EXPECT_FALSE(f.source->loadTileData(missing, true));
    EXPECT_FALSE(std::filesystem::exists(f.file(missing)));

    // A null tile answers an object with isEmpty set, not a null pointer. That is how a caller
    // tells "nothing to show here" from "not generated yet".
    const auto empty = f.source->loadTileData(null, true);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isEmpty);
    EXPECT_TRUE(empty->meshes.empty());
    EXPECT_TRUE(std::filesystem::exists(f.file(null))) << "a null tile stays";

    for (const TileCoords& bad : {damaged, cut}) {
        EXPECT_FALSE(f.source->loadTileData(bad, true));
        EXPECT_FALSE(std::filesystem::exists(f.file(bad))) << "a damaged tile is removed to be generated again";
        EXPECT_TRUE(log.contains(f.file(bad))) << "the ERROR line names the file";
    }
    // contains() above looks at text only, so the level needs a walk over the events. The flag is
    // only ever raised: one event with both the level and the text is enough.
    bool errorLevel = false;
    for (const auto& e : log.events())
        errorLevel =
            errorLevel || (e.level == zyl::LogLevel::Error && e.message.find("Damaged tile") != std::string::npos);
    EXPECT_TRUE(errorLevel);

    const auto tile = f.source->loadTileData(good, true);
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->meshes.size(), 2u);
}

TEST(SFFTileSource, RelativePathsOnWritingAndReading)
{
    CacheFolder f;
    const TileCoords key(2, 1, 3);
    const std::string tileFolder = f.cache + "/2/1";
    std::filesystem::create_directories(tileFolder);
    std::filesystem::create_directories(f.city + "/textures");
    // One byte is no valid image, but this test compares paths and never looks at pixels.
    WriteFile(f.city + "/textures/wall.png", {1});
    WriteFile(tileFolder + "/own.dds", {1});

    // Written: under the city folder relative to it; under the tile's own
    // folder relative to that; outside every folder absolute, with a warning.
    std::shared_ptr<TileData> tile;
    {
        const std::vector<unsigned char> bytes = SyntheticTile();
        sff_buff_is in(bytes.data(), bytes.size());
        // The buffer ends with this block while the tile is used after it, so a read tile must not
        // point into the bytes it came from.
        tile = SFF2TileData::ReadTileData(in, false);
    }
    ASSERT_TRUE(tile);
    // This reference stays valid only as long as tile->meshes is not resized.
    auto& textures = tile->meshes[0].material.textures;
    textures.resize(3);
    textures[0].fileName = W(f.city + "/textures/wall.png");
    textures[1].fileName = W(tileFolder + "/own.dds");
    textures[2].fileName = L"/elsewhere/far.png";
    zyltest::LogCapture log(zyl::LogLevel::Warn);
    f.source->saveTileData(key, tile);
    EXPECT_TRUE(log.contains("matches none of the allowed search folders"));

    {
        // Parses the file directly instead of through the source, because loadTileData() would
        // turn the stored names back into full paths and hide what was written.
        const std::vector<unsigned char> bytes = ReadFile(f.file(key));
        sff_buff_is in(bytes.data(), bytes.size());
        const auto raw = SFF2TileData::ReadTileData(in, false);
        std::vector<std::wstring> paths;
        for (const auto& m : raw->meshes)
            for (const auto& t : m.material.textures)
                if (!t.fileName.empty())
                    paths.push_back(t.fileName);
        // The file own.dds lies below the city, the cache and the tile folder; the innermost one
        // wins, so the name is not stored as cache/2/1/own.dds. Exactly three names also means
        // that the other mesh brings none of its own.
        EXPECT_EQ(paths, (std::vector<std::wstring>{L"textures/wall.png", L"own.dds", L"/elsewhere/far.png"}));
    }

    // Read through the source: the same full paths again.
    const auto back = f.source->loadTileData(key, true);
    ASSERT_TRUE(back);
    std::vector<std::wstring> paths;
    for (const auto& m : back->meshes)
        for (const auto& t : m.material.textures)
            if (!t.fileName.empty())
                paths.push_back(t.fileName);
    // Stops here on a wrong count, since the lines below index the vector without a check.
    ASSERT_EQ(paths.size(), 3u);
    EXPECT_EQ(N(paths[0]), f.city + "/textures/wall.png");
    EXPECT_EQ(N(paths[1]), tileFolder + "/own.dds");
    EXPECT_EQ(paths[2], L"/elsewhere/far.png");
}

TEST(SFFTileSource, ReversePathResolverTable)
{
    // The folders are nested, so a path can match several of them; the table expects the remainder
    // after the innermost match.
    const std::vector<std::wstring> folders = {L"/res", L"/res/assets", L"/city", L"/city/cache", L"/city/cache/2/1"};
    // Two rows need care. A file of another tile, /city/cache/3/0/other.dds, falls back to the
    // cache folder and becomes 3/0/other.dds. The path /cityscape/a.png begins with the characters
    // of /city but does not lie in that folder, so it stays absolute and warns. A path that is
    // already relative passes unchanged and silently.
    struct Case {
        std::wstring in, out;
        bool warns;
    } cases[] = {
        {L"relative/a.png", L"relative/a.png", false},    {L"/city/textures/a.png", L"textures/a.png", false},
        {L"/city/cache/2/1/own.dds", L"own.dds", false},  {L"/city/cache/3/0/other.dds", L"3/0/other.dds", false},
        {L"/res/assets/tree.sff", L"tree.sff", false},    {L"/res/shaders/x.fx", L"shaders/x.fx", false},
        {L"/cityscape/a.png", L"/cityscape/a.png", true}, {L"/elsewhere/a.png", L"/elsewhere/a.png", true},
    };
    for (const Case& c : cases) {
        // Log and resolver are new for each case, so the counts start at zero and the memo is
        // empty.
        zyltest::LogCapture log(zyl::LogLevel::Warn);
        zyl::ReversePathResolver resolver(folders);
        std::wstring path = c.in;
        // visit() rewrites its argument in place, which is why both visits work on copies of c.in.
        resolver.visit(path);
        EXPECT_EQ(path, c.out) << N(c.in);
        EXPECT_EQ(log.contains("cannot be written as relative one"), c.warns) << N(c.in);
        // A second visit of the same text answers from the memo.
        std::wstring again = c.in;
        resolver.visit(again);
        EXPECT_EQ(again, c.out);
        // The count covers both visits: a path outside all folders warns once, and the memo
        // answers the second time without a new line.
        EXPECT_EQ(log.count("cannot be written as relative one"), c.warns ? 1 : 0);
    }
}

TEST(SFFTileSource, BuiltInModelReadsNoFile)
{
    CacheFolder f;
    const auto model = f.source->loadModel(zyl::BuiltInStyles::InstanceModelID());
    ASSERT_TRUE(model);
    EXPECT_EQ(model->meshes.size(), 1u);
    // For the hide model null is the regular answer, so callers cannot take null as a sign of a
    // failed read alone.
    EXPECT_FALSE(f.source->loadModel(zyl::BuiltInStyles::HideModelID()));
}

TEST(SFFTileSource, SharedModelFileResolvesItsOwnFolderFirst)
{
    CacheFolder f;
    const std::string folder = f.city + "/models";
    std::filesystem::create_directories(folder);
    // The texture exists only beside the model, so the short name stored in the file can resolve
    // to this path only through the model's own folder.
    WriteFile(folder + "/bark.png", {1});
    MemorySink sink;
    {
        // The block ends the writer before sink.bytes is used, so whatever it still writes on
        // destruction is included.
        sff_writer w(&sink, true);
        w.begin_material(0);
        w.begin_texture(0);
        w.write_texture_file("bark.png");
        w.end_group();
        w.end_group();
        Quad(0, 0).write(w, true);
    }
    WriteFile(folder + "/tree.sff", sink.bytes);
    const auto model = f.source->loadModel(W(folder + "/tree.sff"));
    ASSERT_TRUE(model);
    ASSERT_EQ(model->meshes.size(), 1u);
    EXPECT_EQ(N(model->meshes[0].material.textures[0].fileName), folder + "/bark.png");
    // The list object has to exist even though it holds nothing, because it is dereferenced here.
    EXPECT_TRUE(model->meshes[0].vertexIDs->empty());
}

TEST(SFFTileSource, StoringTexturesAndNullsAndDeleting)
{
    CacheFolder f;
    const TileCoords key(1, 1, 1);
    // The test has not created the folder 1/1, so saving a texture has to work without it.
    f.source->saveTileTexture(key, L"terrain.dds", SolidImage(4, 4, 0xFF00FF00u));
    EXPECT_TRUE(std::filesystem::exists(f.cache + "/1/1/terrain.dds"));

    zyltest::LogCapture log(zyl::LogLevel::Warn);
    f.source->saveTileTexture(key, L"none.dds", nullptr);
    EXPECT_TRUE(log.contains("image is null. No texture file created for"));
    EXPECT_FALSE(std::filesystem::exists(f.cache + "/1/1/none.dds"));

    // Null data writes no file, whereas the empty TileData object further down does write one.
    f.source->saveTileData(key, nullptr);
    EXPECT_TRUE(log.contains("TileData file could not be saved"));
    EXPECT_FALSE(std::filesystem::exists(f.file(key)));

    f.source->saveTileData(key, std::make_shared<TileData>());
    EXPECT_TRUE(std::filesystem::exists(f.file(key)));
    f.source->deleteTileData(key, L"t");
    EXPECT_FALSE(std::filesystem::exists(f.file(key)));
    f.source->deleteTileData(key, L"t"); // nothing visible
}

TEST(SFFTileSource, LoaderReadsWhileGeneratorWrites)
{
    // The loader thread reads a tile over and over while a generator thread
    // writes it again and again: every read sees a whole tile (the writer
    // renames complete files into place), never a damaged one.
    CacheFolder f;
    const TileCoords key(3, 2, 1);
    const std::vector<unsigned char> bytes = SyntheticTile();
    sff_buff_is in(bytes.data(), bytes.size());
    const std::shared_ptr<TileData> tile = SFF2TileData::ReadTileData(in, false);
    // The first save happens before any concurrent read. Without it an early read could find no
    // file, answer null and break the count at the end.
    f.source->saveTileData(key, tile);
    std::atomic<bool> done{false};
    // The lambda uses locals by reference, so they must outlive the thread. No fatal assertion may
    // stand between here and join(): it would return early and destroy a joinable thread, which
    // ends the program.
    std::thread writer([&] {
        for (int i = 0; i < 60; ++i)
            f.source->saveTileData(key, tile);
        done = true;
    });
    int reads = 0, whole = 0;
    // Goes on until the writer has finished and at least ten reads were made. If the 60 saves end
    // after four reads, six more follow.
    while (!done || reads < 10) {
        const auto read = f.source->loadTileData(key, true);
        ++reads;
        // Adds 1 only for a tile that is present with both meshes, so a single null or partial
        // read leaves whole below reads.
        whole += read && read->meshes.size() == 2;
    }
    writer.join();
    EXPECT_EQ(whole, reads);
}

TEST(ITileSource, SourcesThatCannotBeWrittenRefuseWithOneWarningPerCall)
{
    plenviatest::ScratchFolder dir("itilesource");
    ReadOnlySource source;
    EXPECT_FALSE(source.isWritable());
    EXPECT_FALSE(source.createPartialLODData(TileCoords(0, 0, 0)));
    zyltest::LogCapture log(zyl::LogLevel::Warn);
    source.saveTileData(TileCoords(0, 0, 0), std::make_shared<TileData>());
    source.saveTileData(TileCoords(0, 0, 0), std::make_shared<TileData>());
    source.saveTileTexture(TileCoords(0, 0, 0), L"x.dds", SolidImage(4, 4, 0));
    // Two calls give two lines: this warning is repeated for each call, unlike the one of
    // ReversePathResolver.
    EXPECT_EQ(log.count("saveTileData() must not be called for non-writable TileSources"), 2);
    EXPECT_EQ(log.count("saveTileTexture() must not be called for non-writable TileSources"), 1);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}
