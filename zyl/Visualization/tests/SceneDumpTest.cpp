/*
 * Checks the text format in which a camera and its rendered tiles are written to disk and read
 * back. A dump is the position, the direction and the tile count on a line each, then one line per
 * tile with its type before its coordinates. Some tests save or load a SceneDump directly; the
 * last goes through DumpSceneState, which takes the camera from a ViewInfo and the tile types from
 * a map keyed by tile set. Files live in a ScratchFolder made by each test.
 */
#include "VisDebugTools.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "ADevMatrix.h"
#include "ADrawContext.h"
#include "ScratchFolder.h"
#include "ViewInfo.h"

using zyl::TileCoords;
using zyl::TileID;
using zyl::TileSetInfo;
using zyl::VisDebugTools;

namespace {

// Binary mode keeps line endings as stored, so comparisons see the exact bytes. A file that cannot
// be opened gives an empty string.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each char is widened on its own without decoding, which is right for ASCII paths only.
std::wstring Widen(const std::string& s)
{
    return std::wstring(s.begin(), s.end());
}

// The context needs no device here, as it only carries the matrices to ViewInfo. The direction is
// fixed, hence the "0 0 -1" in the expected dumps.
zyl::ViewInfo LookingFrom(float x, float y, float z)
{
    Grafo::Devices::ADrawContext context(nullptr);
    Grafo::Objects::ADevMatrix view;
    Grafo::Objects::ADevMatrix::ComputeViewMatrix({x, y, z}, {0, 0, -1}, {0, 1, 0}, view);
    context.SetViewProjection(view, Grafo::Objects::ADevMatrix::ComputeFOVProjection(1.f, 1.f, 1.f, 100.f, false));
    zyl::ViewInfo v;
    v.update(context);
    return v;
}

} // namespace

TEST(SceneDump, RoundTripGivesEqualTilesAndCamera)
{
    plenviatest::ScratchFolder folder("pvvis");
    VisDebugTools::SceneDump dump;
    dump.position[0] = 1234.5678f;
    dump.position[1] = -0.001234567f;
    dump.position[2] = 3e7f;
    dump.direction[0] = 0.f;
    dump.direction[1] = 0.70710677f;
    dump.direction[2] = -0.70710677f;
    dump.tiles.push_back({TileCoords(3, -2, 5), 1});
    dump.tiles.push_back({TileCoords(0, 0, 0), 0});
    const std::string path = (std::filesystem::path(folder.path()) / "dump.txt").string();
    ASSERT_TRUE(dump.save(Widen(path)));

    VisDebugTools::SceneDump back;
    ASSERT_TRUE(back.load(Widen(path)));
    ASSERT_EQ(back.tiles.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(back.tiles[i].coords, dump.tiles[i].coords);
        EXPECT_EQ(back.tiles[i].type, dump.tiles[i].type);
    }
    for (int i = 0; i < 3; ++i) {
        // The text keeps six significant digits, so the tolerance is relative: 1234.5678 returns
        // as 1234.57, off by about 0.002 where about 0.012 is allowed.
        EXPECT_NEAR(back.position[i], dump.position[i], std::fabs(dump.position[i]) * 1e-5f);
        EXPECT_NEAR(back.direction[i], dump.direction[i], 1e-5f);
    }
    EXPECT_EQ(ReadAll(path), "1234.57 -0.00123457 3e+07\n0 0.707107 -0.707107\n2\n1 3 -2 5\n0 0 0 0\n");
}

TEST(SceneDump, CountZeroLoadsEmptyAndMissingFileLeavesDumpUnchanged)
{
    plenviatest::ScratchFolder folder("pvvis");
    const std::string path = (std::filesystem::path(folder.path()) / "zero.txt").string();
    std::ofstream(path) << "0 0 0\n0 0 1\n0\n";
    VisDebugTools::SceneDump dump;
    ASSERT_TRUE(dump.load(Widen(path)));
    EXPECT_TRUE(dump.tiles.empty());
    EXPECT_EQ(dump.direction[2], 1.f);

    // A tile is added first, so that a failed load which cleared the dump would show.
    dump.tiles.push_back({TileCoords(1, 1, 1), 2});
    EXPECT_FALSE(dump.load(Widen((std::filesystem::path(folder.path()) / "missing.txt").string())));
    EXPECT_EQ(dump.tiles.size(), 1u);
    EXPECT_EQ(dump.direction[2], 1.f);
}

TEST(SceneDump, SaveIntoMissingFolderFailsAndLeavesNoFile)
{
    plenviatest::ScratchFolder folder("pvvis");
    VisDebugTools::SceneDump dump;
    const std::filesystem::path path = std::filesystem::path(folder.path()) / "no" / "dump.txt";
    EXPECT_FALSE(dump.save(Widen(path.string())));
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(SceneDump, DumpSceneStateLeavesOutTilesOfUnknownSets)
{
    plenviatest::ScratchFolder folder("pvvis");
    std::map<int64_t, TileSetInfo::TileSetType> types{{4, TileSetInfo::TileSetType(2)}};
    // Set 9 has no entry in the map, so its tile is dropped and the count line says 2, not 3. Tile
    // (2, 1, 1) of set 4 becomes "2 2 1 1": type 2, then the coordinates.
    const std::vector<TileID> rendered{TileID(TileCoords(2, 1, 1), 4), TileID(TileCoords(1, 0, 0), 9),
                                       TileID(TileCoords(0, 0, 0), 4)};
    std::wstringstream err;
    auto* old = std::wcerr.rdbuf(err.rdbuf());
    VisDebugTools::DumpSceneState(Widen(folder.path()), rendered, LookingFrom(1, 2, 3), types);
    // The old buffer must be back before err is destroyed, or wcerr would keep writing to a dead
    // one.
    std::wcerr.rdbuf(old);
    const std::string path = (std::filesystem::path(folder.path()) / "sceneDump.txt").string();
    EXPECT_EQ(err.str(), L"Scene dump saved to: " + Widen(path) + L"\n");
    EXPECT_EQ(ReadAll(path), "1 2 3\n0 0 -1\n2\n2 2 1 1\n2 0 0 0\n");

    // No rendered tiles: three lines, the third 0.
    VisDebugTools::DumpSceneState(Widen(folder.path()), {}, LookingFrom(0, 0, 5), types);
    // The file name is the same as before, so the second dump must replace the first instead of
    // adding to it.
    EXPECT_EQ(ReadAll(path), "0 0 5\n0 0 -1\n0\n");
}
