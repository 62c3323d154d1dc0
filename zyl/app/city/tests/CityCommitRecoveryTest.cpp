// An import killed (SIGKILL) while its version is made: the rows are in
// the model, the version is not. The next command that opens the model
// makes the version, says so once, and leaves git clean; a model with made
// tiles is left with its cache marked incomplete. The kill comes from a git
// on PATH before the real one that kills its caller at one of the steps of
// the commit.
#include <gtest/gtest.h>

#include <fstream>

#include "CityChainSupport.h"
#include "CityObject.h"
#include "CityRealDataSupport.h"
#include "DbPool.h"
#include "ScratchFolder.h"

namespace {

using namespace citychain;

// A git that kills its caller (once: a marker file stays) when it is run
// for that subcommand, and is the real git otherwise.
void WriteKillingGit(const fs::path& folder, const std::string& step)
{
    fs::create_directories(folder);
    const fs::path git = folder / "git";
    std::ofstream(git) << "#!/bin/sh\n"
                          "for a in \"$@\"; do\n"
                          "  if [ \"$a\" = \""
                       << step << "\" ] && [ ! -e '" << (folder / "killed").string()
                       << "' ]; then\n"
                          "    : > '"
                       << (folder / "killed").string()
                       << "'\n"
                          "    kill -9 $PPID; sleep 10; exit 1\n"
                          "  fi\n"
                          "done\n"
                          "exec /usr/bin/git \"$@\"\n";
    fs::permissions(git, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
}

Outcome Git(const fs::path& model, std::vector<std::string> args)
{
    args.insert(args.begin(), {"git", "-C", (model.parent_path() / "city.files" / "git").string()});
    return RunTool(args);
}

size_t Occurrences(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

class CityCommitRecoveryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        model = folder.fsPath() / "city.sqlite";
        ASSERT_EQ(0, City({"create", model.string(), "--crs", "EPSG:32632"}).status);
        realdata::Polygon first;
        first.outer = {{500000, 5500000}, {500020, 5500000}, {500020, 5500020}, {500000, 5500020}};
        ASSERT_TRUE(realdata::WritePolygons(folder.file("first.gpkg"), "GPKG", "buildings", "EPSG:32632", {first}));
        ASSERT_EQ(0, City({"import", model.string(), folder.file("first.gpkg")}).status);
        std::vector<realdata::Polygon> houses;
        for (int i = 0; i < 3; ++i) {
            realdata::Polygon house;
            const double x = 500100 + 30 * i;
            house.outer = {{x, 5500100}, {x + 20, 5500100}, {x + 20, 5500120}, {x, 5500120}};
            house.height = 10 + i;
            houses.push_back(house);
        }
        ASSERT_TRUE(realdata::WritePolygons(folder.file("houses.gpkg"), "GPKG", "buildings", "EPSG:32632", houses));
    }
    plenviatest::ScratchFolder folder{"city-commit-kill"};
    fs::path model;
};

TEST_F(CityCommitRecoveryTest, AnImportKilledWhileItsVersionIsMadeGetsItsVersionAtTheNextOpen)
{
    // The git runs of a commit after the rows are stored, in their order.
    // The program stores the blobs itself and finds which of the files git
    // ignores by the model's own rules (no hash-object or check-ignore runs
    // for this repository), stages the files with one run (no add run),
    // writes the trees of the index and the commit and moves the branch
    // itself (no write-tree, commit-tree or update-ref runs either).
    const char* steps[] = {"update-index"};
    for (const char* step : steps) {
        SCOPED_TRACE(step);
        const fs::path case_ = folder.fsPath() / step;
        fs::create_directories(case_);
        const fs::path m = case_ / "city.sqlite";
        fs::copy_file(model, m);
        fs::copy(folder.fsPath() / "city.files", case_ / "city.files", fs::copy_options::recursive);
        const std::string head = Git(m, {"rev-parse", "HEAD"}).out;
        WriteKillingGit(case_ / "bin", step);
        const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
        const Outcome killed = City({"import", m.string(), folder.file("houses.gpkg")},
                                    {"PATH=" + (case_ / "bin").string() + ":" + path}, {"PATH"});
        ASSERT_TRUE(killed.signalled) << killed.err;
        ASSERT_TRUE(fs::exists(case_ / "bin" / "killed"));
        // The rows are in the model; their version is not.
        EXPECT_EQ(4u, FeatureCount(m, L"Buildings"));
        EXPECT_EQ(head, Git(m, {"rev-parse", "HEAD"}).out);

        const Outcome next = City({"versions", m.string()});
        EXPECT_EQ(0, next.status) << next.err;
        EXPECT_EQ(1u, Occurrences(next.err, "The version \"Commit imported data.\" of changes stored in the model "
                                            "had not been made"))
            << next.err;
        EXPECT_NE(std::string::npos, next.err.find("it is made now.")) << next.err;
        EXPECT_NE(std::string::npos, next.out.find("Features: 3 inserted, 0 updated, 0 removed")) << next.out;
        EXPECT_NE(std::string::npos, next.out.find("the program ended or failed before it made this version"))
            << next.out;
        EXPECT_EQ("", Git(m, {"status", "--porcelain"}).out);
        const Outcome log = Git(m, {"log", "--format=%s"});
        EXPECT_EQ(2u, Occurrences(log.out, "Commit imported data.")) << log.out;
        // The version holds the rows: the houses' feature files.
        EXPECT_EQ(1, Git(m, {"diff", "--quiet", head.substr(0, 40), "HEAD", "--", "exploded/Buildings"}).status)
            << "the new version holds no buildings";

        // Said once: the next open has nothing to do.
        const Outcome again = City({"versions", m.string()});
        EXPECT_EQ(0, again.status);
        EXPECT_EQ(std::string::npos, again.err.find("had not been made")) << again.err;
        EXPECT_EQ(log.out, Git(m, {"log", "--format=%s"}).out);
    }
}

} // namespace

namespace {

// An import into a model with made tiles, killed after it stored its rows
// and before its tiles were made again: the cache is not marked complete,
// so the next import and any reader know its tiles need making again.
TEST_F(CityCommitRecoveryTest, AnImportKilledBeforeItsTilesAreMadeLeavesTheCacheMarkedIncomplete)
{
    ASSERT_EQ(0, City({"generate", model.string()}).status);
    // The layers the generation wrote get their version, as the next
    // import makes it before its own.
    ASSERT_EQ(0, City({"import", model.string(), folder.file("first.gpkg")}).status);
    const fs::path stamp = folder.fsPath() / "city.files" / "TileCache" / "complete.stamp";
    ASSERT_TRUE(fs::exists(stamp));
    WriteKillingGit(folder.fsPath() / "bin", "update-index");
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    const Outcome killed = City({"import", model.string(), folder.file("houses.gpkg")},
                                {"PATH=" + (folder.fsPath() / "bin").string() + ":" + path}, {"PATH"});
    ASSERT_TRUE(killed.signalled) << killed.err;
    EXPECT_EQ(4u, FeatureCount(model, L"Buildings"));
    EXPECT_FALSE(fs::exists(stamp)) << "the cache still says it is complete";
    const Outcome next = City({"import", model.string(), folder.file("first.gpkg")});
    EXPECT_EQ(0, next.status) << next.err;
    EXPECT_FALSE(fs::exists(stamp));
}

} // namespace
