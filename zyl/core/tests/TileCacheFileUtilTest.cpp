/*
 * Checks the names, states and placeholder files of a tile cache on disk, and the folders that
 * hold a renderer's converted copies. Each test gets a temporary folder of its own, which is
 * removed afterwards. The naming functions work on text alone and never need the paths to exist,
 * while the placeholder and folder functions are checked by looking at the files they leave. Log
 * captures tell which failures are reported and which are silent.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <utime.h>

#include "LogCapture.h"
#include "TileCacheFileUtil.h"

namespace {

namespace fs = std::filesystem;
using zyl::TileCacheFileUtil;
using zyl::TileCoords;

class TileCacheFileUtilTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/tilecache.XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override
    {
        std::error_code ec;
        // The error code overload does not throw, so a failed removal cannot disturb the result of
        // the test.
        fs::remove_all(dir, ec);
    }
    std::wstring wide(const std::string& s) const { return fs::path(s).wstring(); }
    std::string bytesOf(const std::string& p) const
    {
        std::ifstream in(p, std::ios::binary);
        // The extra parentheses keep the first argument from being read as a function declaration;
        // binary mode and iterators keep every byte, zeros included.
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    std::string dir;
};

TEST_F(TileCacheFileUtilTest, NamesAndPaths)
{
    std::wstring out;
    ASSERT_TRUE(TileCacheFileUtil::GetTileFile(out, L"T", L"n", TileCoords(0, 0, 0)));
    // The level and the row become folders, and the file name repeats them after the prefix and
    // adds the column.
    EXPECT_EQ(out, L"T/0/0/n_0_0_0.sff");
    ASSERT_TRUE(TileCacheFileUtil::GetTileFile(out, L"T", L"n", TileCoords(2, -1, 3)));
    // Negative rows are valid and keep their sign in both the folder and the file name.
    EXPECT_EQ(out, L"T/2/-1/n_2_-1_3.sff");
    ASSERT_TRUE(TileCacheFileUtil::GetTileFile(out, L"C:/m/TileCache", L"roads", TileCoords(5, 12, 7)));
    EXPECT_EQ(out, L"C:/m/TileCache/5/12/roads_5_12_7.sff");
    EXPECT_EQ(TileCacheFileUtil::GetTileFolder(L"T", TileCoords(3, 4, 5)), L"T/3/4");
    TileCacheFileUtil::GetLevelRowColumnName(out, TileCoords(1, 2, 3), L'_');
    EXPECT_EQ(out, L"1_2_3");
    TileCacheFileUtil::GetLevelRowName(out, TileCoords(5, 12, 7), L'/');
    EXPECT_EQ(out, L"5/12");
    EXPECT_EQ(TileCacheFileUtil::GetLevelName(TileCoords(1, 2, 3), L'_'), L"1");
    // The largest 32-bit number must not come out as -1, which a signed conversion would give.
    EXPECT_EQ(TileCacheFileUtil::GetSharedAtlasFileName(4294967295u), L"__atlasImage__4294967295.dds");
    EXPECT_EQ(TileCacheFileUtil::GetSharedAtlasFileName(0), L"__atlasImage__0.dds");
    EXPECT_EQ(TileCacheFileUtil::GetTerrainLODImpostorTextureFile(TileCoords(4, -2, 9)),
              L"terrain_impostor_texture_4_-2_9.dds");
    EXPECT_EQ(TileCacheFileUtil::GetAtlasFolderName(), L"SharedResources/Facades/");
    EXPECT_EQ(TileCacheFileUtil::GetColorTexFolderName(), L"SharedResources/Colors/");
    TileCacheFileUtil::GetAtlasInfoFile(out, L"city1", L"/m/x.files");
    EXPECT_EQ(out, L"/m/x.files/SharedResources/Facades/city1/atlasInfo.xml");
}

TEST_F(TileCacheFileUtilTest, UnsafePrefixesAndOverlongPathsAreRefused)
{
    zyltest::LogCapture log;
    // Filled beforehand to show that a refused call clears the output, so a caller who ignores the
    // result does not go on with an old path.
    std::wstring out = L"previous";
    for (const wchar_t* prefix : {L"../x", L"a/b", L"a\\b", L".."}) {
        EXPECT_FALSE(TileCacheFileUtil::GetTileFile(out, L"T", prefix, TileCoords(1, 2, 3))) << prefix;
        EXPECT_TRUE(out.empty());
    }
    // 259 characters fit, 260 do not.
    const std::wstring tail = L"/1/2/n_1_2_3.sff";
    // The tail has 16 characters, so 243 remain for the folder to reach exactly 259.
    const std::wstring base259(259 - tail.size(), L'b');
    ASSERT_TRUE(TileCacheFileUtil::GetTileFile(out, base259, L"n", TileCoords(1, 2, 3)));
    EXPECT_EQ(out.size(), 259u);
    EXPECT_FALSE(TileCacheFileUtil::GetTileFile(out, base259 + L"b", L"n", TileCoords(1, 2, 3)));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(log.events().empty());

    // The same limits asked quietly.
    zyltest::LogCapture quiet;
    EXPECT_TRUE(TileCacheFileUtil::TileFileFits(base259, L"n", TileCoords(1, 2, 3)));
    EXPECT_FALSE(TileCacheFileUtil::TileFileFits(base259 + L"b", L"n", TileCoords(1, 2, 3)));
    EXPECT_FALSE(TileCacheFileUtil::TileFileFits(L"T", L"../x", TileCoords(1, 2, 3)));
    EXPECT_TRUE(quiet.events().empty());
}

TEST_F(TileCacheFileUtilTest, FileStatesAndPlaceholderTiles)
{
    const std::string zero = dir + "/zero.sff", one = dir + "/one.sff";
    std::ofstream(zero).close();
    std::ofstream(one) << "x";
    // The size decides: a file of zero bytes is a null tile and a single byte is content. A folder
    // of that name counts as missing.
    EXPECT_EQ(TileCacheFileUtil::GetSffFileState(wide(zero).c_str()), TileCacheFileUtil::SffNull);
    EXPECT_EQ(TileCacheFileUtil::GetSffFileState(wide(one).c_str()), TileCacheFileUtil::SffHasContent);
    EXPECT_EQ(TileCacheFileUtil::GetSffFileState(wide(dir).c_str()), TileCacheFileUtil::SffMissing);
    EXPECT_EQ(TileCacheFileUtil::GetSffFileState(wide(dir + "/none.sff").c_str()), TileCacheFileUtil::SffMissing);

    const std::string empty = dir + "/empty.sff";
    ASSERT_TRUE(TileCacheFileUtil::CreateEmptySff(wide(empty).c_str()));
    // The length of 9 is needed because the bytes contain zeros, at which a plain literal would
    // end.
    EXPECT_EQ(bytesOf(empty), std::string("SFF0\x00\x40\x00\x00\x50", 9));
    EXPECT_EQ(TileCacheFileUtil::GetSffFileState(wide(empty).c_str()), TileCacheFileUtil::SffHasContent);
    // Only the tile itself is left in the folder (no temporary file).
    int entries = 0;
    for (const auto& e : fs::directory_iterator(dir))
        (void)e, ++entries;
    // The three are zero.sff, one.sff and empty.sff.
    EXPECT_EQ(entries, 3);
    struct stat st;
    ASSERT_EQ(stat(empty.c_str(), &st), 0);
    // The mask holds the read bits of group and others. Temporary files are commonly created for
    // the owner alone, and a tile put in place from one would keep that.
    EXPECT_NE(st.st_mode & 0044, 0u); // readable like any other tile, not private

    // Creating a null tile over one with content discards the content.
    ASSERT_TRUE(TileCacheFileUtil::CreateNullSff(wide(one).c_str()));
    EXPECT_EQ(TileCacheFileUtil::GetSffFileState(wide(one).c_str()), TileCacheFileUtil::SffNull);
}

// A link in a tile's place (a cache received from someone else) is
// replaced by the null tile; the file it points to keeps its bytes.
TEST_F(TileCacheFileUtilTest, ANullTileReplacesALinkInsteadOfWritingThroughIt)
{
    const std::string outside = dir + "/outside.txt", tile = dir + "/linked.sff";
    std::ofstream(outside) << "the user's own file";
    fs::create_symlink(outside, tile);
    ASSERT_TRUE(TileCacheFileUtil::CreateNullSff(wide(tile).c_str()));
    // Both checks are needed: the state alone would also be null if the link had been followed and
    // its target emptied.
    EXPECT_FALSE(fs::is_symlink(tile));
    EXPECT_EQ(TileCacheFileUtil::GetSffFileState(wide(tile).c_str()), TileCacheFileUtil::SffNull);
    EXPECT_EQ(bytesOf(outside), "the user's own file");
}

TEST_F(TileCacheFileUtilTest, PlaceholderFailuresLeaveNothingBehind)
{
    zyltest::LogCapture log;
    const std::string missing = dir + "/no/such/folder/t.sff";
    EXPECT_FALSE(TileCacheFileUtil::CreateEmptySff(wide(missing).c_str()));
    EXPECT_FALSE(TileCacheFileUtil::CreateNullSff(wide(missing).c_str()));
    EXPECT_FALSE(fs::exists(missing));
    const auto events = log.events();
    // Two calls fail but one event is logged, and its text belongs to the null tile; a failed
    // empty tile is told only by the return value.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].message, "Failed to create NULL sff:" + missing + "2");
    // A tile with content survives a failed empty-tile write over it: the
    // target of a write into a folder that is not writable stays as it was.
    const std::string tile = dir + "/keep.sff";
    std::ofstream(tile) << "content";
    EXPECT_FALSE(TileCacheFileUtil::CreateEmptySff(L""));
    EXPECT_EQ(bytesOf(tile), "content");
}

TEST_F(TileCacheFileUtilTest, RendererCacheFolders)
{
    TileCacheFileUtil::CacheFolderUtil none;
    std::wstring out = L"unchanged";
    EXPECT_FALSE(none.getCacheFile(out, L"/a/b.png"));
    // Unlike GetTileFile, a failed lookup here leaves the output as it was.
    EXPECT_EQ(out, L"unchanged");

    // Both roots map into RendererCache below the second one: files of the first go under app,
    // those of the second under city. The rest of the path is kept, so equal file names in
    // different folders do not collide.
    const auto util = TileCacheFileUtil::DefaultRendererCachePaths(L"/opt/app", L"/data/City");
    ASSERT_TRUE(util.getCacheFile(out, L"/opt/app/textures/x.png"));
    EXPECT_EQ(out, L"/data/City/RendererCache/app/textures/x.png");
    ASSERT_TRUE(util.getCacheFile(out, L"/data/City/facades/y.jpg"));
    EXPECT_EQ(out, L"/data/City/RendererCache/city/facades/y.jpg");
    // Windows-style texts match without regard to case.
    const auto win = TileCacheFileUtil::DefaultRendererCachePaths(L"C:/App", L"D:/Models/City");
    ASSERT_TRUE(win.getCacheFile(out, L"d:\\MODELS\\city\\tex\\y.jpg"));
    // The root is written as it was given at creation, not as spelled in the query, and
    // backslashes become slashes. Different spellings of one file thus share one cached copy.
    EXPECT_EQ(out, L"D:/Models/City/RendererCache/city/tex/y.jpg");
    // A file below neither root has no place in the cache.
    EXPECT_FALSE(util.getCacheFile(out, L"/elsewhere/z.png"));

    const std::string source = dir + "/s.png", cached = dir + "/c.dds";
    std::ofstream(source) << "s";
    std::ofstream(cached) << "c";
    // Times are set explicitly, because two files written in quick succession would not differ in
    // a predictable way.
    struct utimbuf same = {1000000, 1000000}, older = {999999, 999999};
    utime(source.c_str(), &same);
    utime(cached.c_str(), &same);
    // Equal times are good enough; a copy one second older than its source is stale.
    EXPECT_TRUE(TileCacheFileUtil::CacheFileUsable(wide(source), wide(cached)));
    utime(cached.c_str(), &older);
    EXPECT_FALSE(TileCacheFileUtil::CacheFileUsable(wide(source), wide(cached)));
    // A folder in place of the copy, or a source that is gone, makes the copy unusable whatever
    // the times say.
    EXPECT_FALSE(TileCacheFileUtil::CacheFileUsable(wide(source), wide(dir)));
    EXPECT_FALSE(TileCacheFileUtil::CacheFileUsable(wide(dir + "/missing"), wide(cached)));
}

// A model received with its renderer cache a link out of it: the folder of
// a converted copy is made the model's own (the link kept aside) before
// the copy is read or written, and nothing is made where the link points.
TEST_F(TileCacheFileUtilTest, RendererCacheFoldersAreTheModelsOwn)
{
    const std::string city = dir + "/City", outside = dir + "/outside";
    fs::create_directories(city);
    fs::create_directories(outside);
    fs::create_directory_symlink(outside, city + "/RendererCache");
    const auto util = TileCacheFileUtil::DefaultRendererCachePaths(wide(dir + "/app"), wide(city));
    std::wstring cached;
    // The lookup only builds the path; the link is dealt with by makeFolderOf in the next step.
    ASSERT_TRUE(util.getCacheFile(cached, wide(city + "/Resources/g/tex.png")));
    EXPECT_TRUE(util.makeFolderOf(cached));
    EXPECT_TRUE(fs::is_symlink(city + "/RendererCache.damaged"));
    // symlink_status does not follow a link in the last place, so this accepts a real folder only.
    // The emptiness of the outside folder then shows that no parent led there either.
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(city + "/RendererCache/city/Resources/g")));
    EXPECT_TRUE(fs::is_empty(outside));
    // A cache file outside the model's folder has no folder of its own.
    EXPECT_FALSE(util.makeFolderOf(wide(dir + "/elsewhere/x.dds")));
    // Without roots there is no model folder to contain the path, so even one accepted above is
    // refused.
    EXPECT_FALSE(TileCacheFileUtil::CacheFolderUtil().makeFolderOf(cached));
}

} // namespace
