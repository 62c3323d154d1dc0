// The tile cache renderer's tile sets and modes: the layer ID comes from the
// description, markup tile sets go into the markup scene, hiding keeps a
// tile set registered, removing one leaves the loader as it found it,
// offline mode and its end, and an empty renderer that still counts frames.
#include "TileContextTestSupport.h"

#include "ARenderCamera.h"
#include "DebugConsole.h"
#include "LogCapture.h"
#include "WideErrCapture.h"
#include "MainCache.h"
#include "RequestManager.h"
#include "ScratchFolder.h"
#include "ViewSync.h"

#include <filesystem>

using namespace tilecontexttest;

namespace {

class TileRuntime : public ::testing::Test {
protected:
    // The context is made only after the device check. On a skipped test it stays null, which does
    // no harm because the body that would call runtime() does not run.
    void SetUp() override
    {
        if (!Device())
            GTEST_SKIP() << "no OpenGL 3.3 core context on this machine";
        context = MakeTileContext(32, 32);
    }
    zyl::TileCacheRenderer& runtime() { return Runtime(*context); }
    // Built anew for each test, so layers, frame counters and the loader's state do not carry over
    // from one test to the next.
    std::unique_ptr<TestContext> context;
};

} // namespace

TEST_F(TileRuntime, AnEmptyRendererCountsFramesWithoutAskingForTiles)
{
    AutoPtr<ARenderCamera> camera = CameraLookingDown();
    const uint64_t before = runtime().frameCounter();
    // Called directly, without a Render around it. The runtime counts the frame even with no tile
    // set, while the request manager's own frame number stays at 0.
    runtime().beginFrame(*camera);
    EXPECT_EQ(runtime().frameCounter(), before + 1);
    EXPECT_EQ(runtime().requestManager()->frame(), 0u) << "no frame reached the request manager";
    zyltest::LogCapture log;
    runtime().debug_dumpScene();
    EXPECT_EQ(log.count("No scene to dump."), 1);
}

TEST_F(TileRuntime, TheDescriptionNamesTheLayerAndOnlyTheMarkupTypeMakesAMarkupLayer)
{
    struct Case {
        int64_t layer;
        int32_t type;
        bool markup;
    };
    // 0x4001 contains the bit of 0x4000 and still gives no markup layer, so the type is compared
    // as a whole and not tested as a mask.
    for (const Case& c : {Case{21, 0x4000, true}, Case{22, 0x4001, false}, Case{23, 0x80, false}}) {
        // A folder for each layer, such as /t21, keeps the three tile sets apart although they
        // share the prefix.
        const Terrain t =
            MakeTerrain(c.layer, zyl::Vec<3, double>(0, 0, 0), 0.f, 0, L"/t" + std::to_wstring(c.layer), L"p", c.type);
        EXPECT_EQ(runtime().addTileSet(t.source, t.info), c.layer);
        EXPECT_TRUE(runtime().isLayerVisible(c.layer));
        EXPECT_EQ(runtime().debug_getLODControl()->debug_getSceneManager()->isMarkupLayer(c.layer), c.markup)
            << std::hex << c.type;
    }
}

TEST_F(TileRuntime, AHiddenLayerStaysRegisteredAndShowsAgain)
{
    const Terrain t = MakeTerrain(5, zyl::Vec<3, double>(0, 0, 0), 0.f, 0);
    runtime().addTileSet(t.source, t.info);
    // Hiding empties the active tiles but keeps the registration, which is why the layer can be
    // shown again without another addTileSet.
    runtime().setLayerVisible(5, false);
    EXPECT_FALSE(runtime().isLayerVisible(5));
    EXPECT_EQ(runtime().tileSets().count(5), 1u);
    EXPECT_TRUE(runtime().debug_getLODControl()->activeTiles().empty());
    runtime().setLayerVisible(5, true);
    runtime().setLayerVisible(5, true); // already shown: no second slot
    EXPECT_EQ(runtime().debug_getLODControl()->activeTiles().size(), 1u);
    runtime().setLayerVisible(77, true); // not loaded: refused
    EXPECT_FALSE(runtime().isLayerVisible(77));
}

TEST_F(TileRuntime, RemovingATileSetLeavesTheLoaderAsItFoundItAndOfflineModeEndsWithItRunning)
{
    const Terrain a = MakeTerrain(5, zyl::Vec<3, double>(0, 0, 0), 0.f, 0);
    const Terrain b = MakeTerrain(6, zyl::Vec<3, double>(0, 0, 0), 0.f, 0, L"/b");
    runtime().addTileSet(a.source, a.info);
    runtime().addTileSet(b.source, b.info);
    ASSERT_TRUE(runtime().mainCache()->isRunning());
    // The loader was running before the removal and has to be running after it. The removal in
    // offline mode below covers the other state.
    runtime().removeTileSet(5);
    EXPECT_TRUE(runtime().mainCache()->isRunning());

    runtime().beginOfflineMode();
    EXPECT_FALSE(runtime().mainCache()->isRunning());
    EXPECT_TRUE(runtime().requestManager()->offlineMode());
    runtime().removeTileSet(6);
    EXPECT_FALSE(runtime().mainCache()->isRunning()) << "stopped on purpose: stays stopped";
    runtime().endOfflineMode();
    EXPECT_TRUE(runtime().mainCache()->isRunning());
    EXPECT_FALSE(runtime().requestManager()->offlineMode());
    // Ending offline mode starts the loader even when it was stopped before.
    runtime().modificationBegin();
    runtime().beginOfflineMode();
    runtime().endOfflineMode();
    EXPECT_TRUE(runtime().mainCache()->isRunning());
    // Closes the bracket opened above, so that begin and end stay paired.
    runtime().modificationEnd();
}

TEST_F(TileRuntime, OfflineFramesShowTheWantedTilesAtOnce)
{
    Load(*context, MakeTerrain(5, zyl::Vec<3, double>(0, 0, 0), 0.f, 1));
    LookDown(*context, Vec<3, float>(128, 128, 200));
    runtime().beginOfflineMode();
    // A fixed number of frames with no waiting in between: the loader is stopped in offline mode,
    // so whatever appears has to be read and uploaded by the Render calls themselves.
    for (int frame = 0; frame < 3; ++frame)
        context->Render(false, true, nullptr);
    EXPECT_EQ(RenderedTiles(*context).size(), 4u) << "read and uploaded inside the frames";
    runtime().endOfflineMode();
}

TEST_F(TileRuntime, TheConsoleReachesTheRuntimesDiagnostics)
{
    Load(*context, MakeTerrain(5, zyl::Vec<3, double>(0, 0, 0), 0.f, 1));
    LookDown(*context, Vec<3, float>(128, 128, 200));
    // Offline frames fill the active and rendered lists without depending on the loader's timing,
    // so the printed text can be compared.
    runtime().beginOfflineMode();
    context->Render(false, true, nullptr);
    context->Render(false, true, nullptr);
    runtime().endOfflineMode();
    zyl::DebugConsole& console = *context->impl().debugConsole;
    struct Case {
        const wchar_t* line;
        const wchar_t* expected;
    };
    // Each text is only the beginning of the expected output: the first entry, of layer 5 at level
    // 1. The rest of the line and the further entries are left open.
    const Case cases[] = {
        {L"PrintActiveTiles", L"Active tiles:\n0.\t(s= 5, l=1"},
        {L"PrintRenderedTiles", L"Currently rendered tiles:\n0.\t(s= 5, l=1"},
        {L"PrintWorkload", L"Current Workload: \n"},
    };
    for (const Case& c : cases) {
        // A new capture for each command, so that a match cannot come from the output of an
        // earlier one.
        vistest::WideErrCapture err;
        console.interpretCommand(c.line);
        EXPECT_NE(err.text().find(c.expected), std::wstring::npos) << std::string(err.text().begin(), err.text().end());
    }
    zyltest::LogCapture log;
    console.interpretCommand(L"EnableSceneUpdates false");
    EXPECT_EQ(log.count("TileCacheRenderer activities disabled"), 1);
    // Taken after the updates are disabled. The next Render must leave it unchanged, and the first
    // one after enabling must add exactly 1.
    const uint64_t frozen = runtime().frameCounter();
    context->Render(false, true, nullptr);
    EXPECT_EQ(runtime().frameCounter(), frozen) << "the frame leaves the runtime alone";
    console.interpretCommand(L"EnableSceneUpdates true");
    context->Render(false, true, nullptr);
    EXPECT_EQ(runtime().frameCounter(), frozen + 1);
}

TEST_F(TileRuntime, TheSceneDumpGoesIntoTheFirstTileSetsCacheFolder)
{
    plenviatest::ScratchFolder dir("scenedump");
    // The scratch folder serves as the tile set's cache folder, which is where the dump is
    // expected.
    Terrain t = MakeTerrain(5, zyl::Vec<3, double>(0, 0, 0), 0.f, 0, dir.fsPath().wstring());
    Load(*context, t);
    LookDown(*context, Vec<3, float>(128, 128, 300));
    // One offline frame gives the scene something to dump; without a scene the call would only log
    // that there is none.
    runtime().beginOfflineMode();
    context->Render(false, true, nullptr);
    runtime().endOfflineMode();
    {
        vistest::WideErrCapture err;
        runtime().debug_dumpScene();
    }
    EXPECT_TRUE(std::filesystem::exists(dir.fsPath() / "sceneDump.txt"));
}

TEST_F(TileRuntime, TilesModifiedPausesTheLoaderOnceAndLeavesItAsItFoundIt)
{
    Load(*context, MakeTerrain(5, zyl::Vec<3, double>(0, 0, 0), 0.f, 1));
    LookDown(*context, Vec<3, float>(128, 128, 200));
    ASSERT_TRUE(DrawUntilSettled(*context));
    // One of the four tiles on screen, so the test sees what happens to a tile that is modified
    // while it is drawn.
    const std::set<TileCoords> changed{TileCoords(1, 0, 0)};
    const std::vector<TileID> shown = RenderedTiles(*context);
    runtime().tilesModified(nullptr, &changed, nullptr);
    EXPECT_TRUE(runtime().mainCache()->isRunning());
    // Drawing goes on while the view still waits for the modified tile. Twenty frames give it
    // ample chance to drop the old tile too early, which would change the list.
    for (int frame = 0; frame < 20; ++frame)
        context->Render(false, true, nullptr);
    EXPECT_EQ(RenderedTiles(*context), shown) << "the modified tiles stay drawn while the generator works";
    EXPECT_TRUE(runtime().debug_getLODControl()->waitsForTiles());
    // Its pass over every tile done, what is still outdated is read again.
    runtime().getViewSync()->onPassComplete();
    ASSERT_TRUE(DrawUntilSettled(*context));
    EXPECT_EQ(RenderedTiles(*context).size(), 4u);
    EXPECT_FALSE(runtime().debug_getLODControl()->waitsForTiles());

    context->modificationBegin();
    // The loader is already stopped by the bracket, so tilesModified must not start it on its way
    // out. Only modificationEnd does that.
    runtime().tilesModified(nullptr, nullptr, nullptr);
    EXPECT_FALSE(runtime().mainCache()->isRunning()) << "stopped for the bracket, it stays stopped";
    context->modificationEnd();
    EXPECT_TRUE(runtime().mainCache()->isRunning());
}
