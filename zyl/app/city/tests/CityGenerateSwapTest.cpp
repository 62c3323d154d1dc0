// A generation writes its tiles beside the cache in use and puts them in
// its place only when it is complete: a generation stopped by SIGINT (with
// a message, its unfinished tiles removed) or SIGKILL leaves the old cache
// as it was and drawable, and a model whose cache is missing or incomplete
// is not drawn.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <thread>

#include "City.h"
#include "CityChainSupport.h"
#include "DbPool.h"
#include "DbVersions.h"
#include "CityRealDataSupport.h"
#include "ScratchFolder.h"

namespace {

using namespace citychain;

// Counts the .sff files at any depth below the folder. Errors go into ec instead of being thrown,
// so a folder that does not exist yet counts as 0, and a walk that fails midway, as it can while
// another process renames or removes folders, ends with the count so far.
int64_t Tiles(const fs::path& folder)
{
    int64_t n = 0;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".sff")
            ++n;
    return n;
}

// plenvia-city generate started in the background, output into files.
struct Background {
    // Stays -1 when the start failed. Tests assert that it is above 0 before using it, because
    // kill and waitpid take -1 to mean every process that may be signalled and any child.
    pid_t pid = -1;
    fs::path err;

    Background(const fs::path& model, const fs::path& folder)
    {
        err = folder / "generate.err";
        // These strings own the characters that argv and the file actions point to, so they have
        // to live until posix_spawn has returned.
        const std::string program = PLENVIA_CITY_PROGRAM, errPath = err.string(), modelPath = model.string();
        const char* argv[] = {program.c_str(), "generate", modelPath.c_str(), "--threads", "1", nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // posix_spawn returns the error number itself rather than setting errno, and leaves pid
        // unspecified on failure, hence the reset.
        if (posix_spawn(&pid, program.c_str(), &actions, nullptr, const_cast<char**>(argv), environ) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    // Waits until the new cache beside the old one holds some tiles.
    bool writing(const fs::path& fresh) const
    {
        // Polls every 10 ms, 6000 times, so it gives up after a little over a minute.
        for (int i = 0; i < 6000; ++i) {
            if (Tiles(fresh) >= 5)
                return true;
            int status = 0;
            // A generation that has already ended is reaped here, so after this false the pid must
            // not be waited for or signalled again.
            if (waitpid(pid, &status, WNOHANG) == pid)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    // Sends the signal, then blocks until the process has ended and is reaped. A process that
    // handles the signal and exits gives its exit code with signalled false; one that the signal
    // kills gives -1 with signalled true.
    int stop(int signal, bool& signalled)
    {
        kill(pid, signal);
        int status = 0;
        waitpid(pid, &status, 0);
        signalled = WIFSIGNALED(status);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

class CityGenerateSwapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_CHAIN();
        model = CopyModel(chain, folder.fsPath());
        cache = folder.fsPath() / "city.files" / "TileCache";
        // Appending to the string names a sibling, TileCache.new; the / operator would name a
        // folder inside the cache.
        fresh = cache.string() + ".new";
        before = Tiles(cache);
        // writing() returns at five tiles, so a full set has to be much larger for the generation
        // to be still under way at that moment.
        ASSERT_GT(before, 20);
    }
    Outcome Snapshot(const std::string& name)
    {
        // The tests use the exit status of this small picture to tell whether the program accepts
        // the cache for drawing.
        return City({"snapshot", model.string(), "--out", folder.file(name), "--size", "64x64"});
    }

    plenviatest::ScratchFolder folder{"city-swap"};
    fs::path model, cache, fresh;
    int64_t before = 0;
};

TEST_F(CityGenerateSwapTest, AFinishedGenerationLeavesOneStampedCacheAndNothingBeside)
{
    const Outcome o = City({"generate", model.string(), "--threads", "2"});
    ASSERT_EQ(0, o.status) << o.err;
    EXPECT_EQ(before, Tiles(cache));
    EXPECT_TRUE(fs::exists(cache / "complete.stamp"));
    EXPECT_FALSE(fs::exists(fresh));
    EXPECT_FALSE(fs::exists(cache.string() + ".old"));
}

TEST_F(CityGenerateSwapTest, SigintStopsWithAMessageAndTheOldCacheStaysDrawable)
{
    if (!HaveDisplay())
        GTEST_SKIP() << "no X display";
    Background run(model, folder.fsPath());
    ASSERT_GT(run.pid, 0);
    ASSERT_TRUE(run.writing(fresh)) << ReadFile(run.err);
    bool signalled = false;
    const int status = run.stop(SIGINT, signalled);
    const std::string err = ReadFile(run.err);
    EXPECT_FALSE(signalled);
    // 128 + 2 = 130, the shell's convention for a program ended by SIGINT, here returned by the
    // program itself as a normal exit.
    EXPECT_EQ(128 + SIGINT, status);
    EXPECT_NE(std::string::npos, err.find("the generation was interrupted")) << err;
    EXPECT_NE(std::string::npos, err.find("the unfinished tiles were removed")) << err;
    EXPECT_FALSE(fs::exists(fresh)) << "the unfinished cache is removed at once";
    EXPECT_EQ(before, Tiles(cache));
    const Outcome shot = Snapshot("after-int.png");
    EXPECT_EQ(0, shot.status) << shot.err;
    // The next generation clears what was left and finishes.
    const Outcome again = City({"generate", model.string(), "--threads", "2"});
    ASSERT_EQ(0, again.status) << again.err;
    EXPECT_FALSE(fs::exists(fresh));
    EXPECT_EQ(before, Tiles(cache));
}

TEST_F(CityGenerateSwapTest, SigkillLeavesTheOldCacheDrawable)
{
    if (!HaveDisplay())
        GTEST_SKIP() << "no X display";
    Background run(model, folder.fsPath());
    ASSERT_GT(run.pid, 0);
    ASSERT_TRUE(run.writing(fresh)) << ReadFile(run.err);
    bool signalled = false;
    // SIGKILL cannot be caught, so the program has no chance to clean up: unlike after SIGINT,
    // nothing is asserted about the new folder. The returned status would be -1 and is ignored.
    run.stop(SIGKILL, signalled);
    EXPECT_TRUE(signalled);
    EXPECT_EQ(before, Tiles(cache));
    const Outcome shot = Snapshot("after-kill.png");
    EXPECT_EQ(0, shot.status) << shot.err;
}

TEST_F(CityGenerateSwapTest, AnImportWhileTheTilesAreMadeIsToldByTheGeneration)
{
    Background run(model, folder.fsPath());
    ASSERT_GT(run.pid, 0);
    ASSERT_TRUE(run.writing(fresh)) << ReadFile(run.err);
    realdata::Polygon house;
    // A square of 20 x 20 m that the model's sources did not hold, so the import really changes
    // the features.
    house.outer = {{500100, 5500100}, {500120, 5500100}, {500120, 5500120}, {500100, 5500120}};
    house.height = 12;
    ASSERT_TRUE(realdata::WritePolygons(folder.file("late.gpkg"), "GPKG", "buildings", "EPSG:32632", {house}));
    // City returns when the import has ended, while the generation goes on in the background.
    const Outcome import = City({"import", model.string(), folder.file("late.gpkg")});
    ASSERT_EQ(0, import.status) << import.err;
    int status = 0;
    // The error file is read only after the generation has ended, since the message may come at
    // its very end.
    waitpid(run.pid, &status, 0);
    const std::string err = ReadFile(run.err);
    // The change is reported but is no failure: the exit code stays 0.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << err;
    EXPECT_NE(std::string::npos, err.find("the model changed while its tiles were made")) << err;
}

// The generation rewrites the layer table (here: for an extent that grew),
// and an import of an unchanged source meanwhile makes a version that holds
// only that: the model's features did not change, and the generation says
// nothing.
TEST_F(CityGenerateSwapTest, AVersionOfOnlyTheLayersWhileTheTilesAreMadeIsNoChange)
{
    {
        auto db = std::make_shared<zyl::Database>();
        ASSERT_TRUE(db->Open(zyl::A2W_SLOW(model.string()), true, nullptr));
        zyl::City city(db);
        ASSERT_TRUE(city.read());
        zyl::BBox<2, double> extent = city.getExtent();
        extent.max.x += 50;
        ASSERT_TRUE(city.setExtent(extent));
        ASSERT_TRUE(city.write());
        // Committed before the generation starts, so the wider extent itself is not a change made
        // during it.
        ASSERT_TRUE(db->Versions()->CommitChanges(false, L"A wider extent"));
    }
    // The block above has released the database; closing the pooled connections as well keeps this
    // process from holding the model open while the two programs work on it.
    vexa::DbPool::CloseAllFreeConnections();
    Background run(model, folder.fsPath());
    ASSERT_GT(run.pid, 0);
    ASSERT_TRUE(run.writing(fresh)) << ReadFile(run.err);
    const Outcome import = City({"import", model.string(), (Chain::Get().data / "city.gpkg").string()});
    ASSERT_EQ(0, import.status) << import.err;
    int status = 0;
    waitpid(run.pid, &status, 0);
    const std::string err = ReadFile(run.err);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << err;
    // The same text as in the test before, so a reworded message would fail there rather than pass
    // unnoticed here.
    EXPECT_EQ(std::string::npos, err.find("the model changed while its tiles were made")) << err;
}

TEST_F(CityGenerateSwapTest, AMissingOrIncompleteCacheIsNotDrawnAndSaysSo)
{
    if (!HaveDisplay())
        GTEST_SKIP() << "no X display";
    // Incomplete: the stamp of a finished generation is missing.
    fs::remove(cache / "complete.stamp");
    const Outcome incomplete = Snapshot("incomplete.png");
    EXPECT_EQ(1, incomplete.status);
    EXPECT_NE(std::string::npos, incomplete.err.find("incomplete or out of date")) << incomplete.err;
    EXPECT_FALSE(fs::exists(folder.file("incomplete.png")));
    // Picking needs a complete cache just as drawing does.
    const Outcome pick = City({"pick", model.string(), "10", "10", "--size", "64x64"});
    EXPECT_EQ(1, pick.status) << pick.out;
    // Missing altogether.
    fs::remove_all(cache);
    const Outcome missing = Snapshot("missing.png");
    EXPECT_EQ(1, missing.status);
    // A missing cache gets a message of its own, naming the command that makes one.
    EXPECT_NE(std::string::npos, missing.err.find("run \"plenvia-city generate\"")) << missing.err;
    EXPECT_FALSE(fs::exists(folder.file("missing.png")));
}

} // namespace
