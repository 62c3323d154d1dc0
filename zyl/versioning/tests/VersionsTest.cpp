// Model versions on a temporary "Tesmo.SQLite" model with a real git:
// commit, create, switch and switch back (exact round trip), hostile names,
// schema files of other versions, rebuilding a database from the tree.

#include "ModelFixture.h"

#include <cfloat>
#include <chrono>
#include <fstream>
#include <limits>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ChildProcess.h"
#include "DbVersions.h"
#include "DiffStat.h"
#include "GitCommitRec.h"
#include "GitInterface.h"
#include "JsonSchemaWriter.h"
#include "LimitedChild.h"
#include "resurrect.h"

using namespace pvgittest;
using namespace zyl;
namespace fs = std::filesystem;

namespace {

class Versions : public ::testing::Test {
protected:
    void SetUp() override
    {
        vexa::Database* db = model.Open();
        ASSERT_TRUE(db);
        versions = std::make_unique<DbVersions>(db, model.Base().c_str());
    }
    void TearDown() override { versions.reset(); }

    vexa::Database& Db() { return versions->Database(); }

    size_t CommitCount()
    {
        std::vector<GitCommitRec> commits;
        versions->RawGit()->ListCommits(true, commits);
        return commits.size();
    }

    void AddBaseContent()
    {
        const int64_t big = (int64_t(1) << 40) + 5;
        ASSERT_TRUE(InsertRoad(
            Db(),
            Road{17, L"Main \"Street\" \\ \u00e4", 0.1, 2147483648LL, true, {0, 255, 7}, Square(0.1, 0.2, 1e-9)}));
        ASSERT_TRUE(InsertRoad(Db(), Road{18, L"", 12.0, -5, false, {}, L"LINESTRING (0 0, 1 1)"}));
        ASSERT_TRUE(InsertRoad(Db(), Road{300, L"x", std::nextafter(3.0, 4.0), 1, true, {1}, L""}));
        ASSERT_TRUE(InsertRoad(
            Db(), Road{big, L"big", -1e-300, INT64_C(9007199254740993), true, {2}, L"POINT (1.0000000000000002 3)"}));
        ASSERT_TRUE(InsertPipe(Db(), 3, L"p", 2.25, L"LINESTRING Z (0 0 5, 1 1 5.25)"));
    }

    Model model;
    std::unique_ptr<DbVersions> versions;
};

} // namespace

TEST_F(Versions, ConstructionMakesTheRepositoryAndTheSchemaFile)
{
    EXPECT_TRUE(fs::exists(model.Exploded() / "schema"));
    EXPECT_TRUE(fs::exists(model.Exploded() / ".." / ".gitignore"));
    std::vector<std::wstring> names;
    std::wstring current;
    EXPECT_TRUE(versions->ListVersions(names, current));
}

namespace {

// Whether another program could take the repository's lock now (an open
// file description of its own asks for it without waiting).
bool RepositoryLockIsFree(DbVersions& versions)
{
    const std::string path = W2A_SLOW(versions.RawGit()->BaseDir()) + "/.git/pvgit.lock";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

} // namespace

// The repository's lock is held while any holder of it lives, in whatever
// order they end (an import in the background and a change of the window's
// thread meet this way), and free once the last has ended: a lock that
// outlived its holders would make every other program, and the next holder
// here, wait for ever. The cases run in a child with a time limit, where a
// hang is the fault.
TEST_F(Versions, TheRepositoryLockEndsWithItsLastHolderInAnyOrder)
{
    AddBaseContent();
    ASSERT_TRUE(versions->CommitChanges(false, L"base"));
    ASSERT_TRUE(RepositoryLockIsFree(*versions));
    struct Case {
        const char* what;
        bool firstEndsFirst;
        bool secondOnAnotherThread;
    };
    const Case cases[] = {
        {"nested", false, false},
        {"the first ends first", true, false},
        {"on two threads, nested", false, true},
        {"on two threads, the first ends first", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const plenviatest::ChildEnd end = plenviatest::RunLimited([&] {
            std::optional<DbVersions::ChangeLock> first, second;
            first.emplace(*versions);
            if (RepositoryLockIsFree(*versions))
                return 2;
            auto take = [&] { second.emplace(*versions); };
            auto release = [&] { second.reset(); };
            c.secondOnAnotherThread ? std::thread(take).join() : take();
            if (c.firstEndsFirst) {
                first.reset();
                if (RepositoryLockIsFree(*versions))
                    return 3;
                c.secondOnAnotherThread ? std::thread(release).join() : release();
            } else {
                c.secondOnAnotherThread ? std::thread(release).join() : release();
                if (RepositoryLockIsFree(*versions))
                    return 3;
                first.reset();
            }
            if (!RepositoryLockIsFree(*versions))
                return 4;
            // The next holder gets the lock at once.
            DbVersions::ChangeLock again(*versions);
            return RepositoryLockIsFree(*versions) ? 5 : 0;
        });
        // 2: not held by the first; 3: not held by the one left; 4: held
        // after both ended; a timeout: the next holder waits for ever.
        EXPECT_TRUE(end.ok()) << end.describe();
    }
    // Many holders on many threads at once: free when all have ended.
    const plenviatest::ChildEnd end = plenviatest::RunLimited([&] {
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t)
            threads.emplace_back([this] {
                for (int i = 0; i < 2000; ++i)
                    DbVersions::ChangeLock lock(*versions);
            });
        for (std::thread& thread : threads)
            thread.join();
        return RepositoryLockIsFree(*versions) ? 0 : 4;
    });
    EXPECT_TRUE(end.ok()) << end.describe();
}

TEST_F(Versions, CreateSwitchAndSwitchBackRoundTripExactly)
{
    AddBaseContent();
    ASSERT_TRUE(versions->CommitChanges(false, L"base"));
    EXPECT_FALSE(DbJournal::IsDirty(&Db()));
    const std::string base = Dump(Db());
    ASSERT_TRUE(fs::exists(model.Exploded() / "Roads" / "0"));
    ASSERT_TRUE(fs::exists(model.Exploded() / fs::u8path(W2A_SLOW(PipesName())) / "0"));

    ASSERT_TRUE(versions->CreateVersion(L"design"));
    ASSERT_TRUE(versions->SwitchVersion(L"design", nullptr));
    EXPECT_EQ(Dump(Db()), base);

    ASSERT_TRUE(UpdateRoad(Db(), Road{17, L"changed", std::nextafter(0.1, 1.0), 3, false, {9}, Square(5, 5, 2)}));
    ASSERT_TRUE(Db()[RoadsName()]->Delete(int64_t(300)));
    ASSERT_TRUE(InsertRoad(Db(), Road{(int64_t(1) << 33) + 1, L"new", 1.5, 4, true, {}, Square(-1, -1, 0.5)}));
    ASSERT_TRUE(InsertPipe(Db(), 4, L"q", -0.0, L"LINESTRING Z (2 2 1, 3 3 1)"));
    ASSERT_TRUE(versions->CommitChanges(false, L"design changes"));
    const std::string design = Dump(Db());
    ASSERT_NE(design, base);

    DiffStat stat;
    ASSERT_TRUE(versions->SwitchVersion(L"master", &stat));
    EXPECT_EQ(Dump(Db()), base);
    EXPECT_FALSE(DbJournal::IsDirty(&Db()));
    EXPECT_NE(std::find(stat.Classes().begin(), stat.Classes().end(), RoadsName()), stat.Classes().end());
    EXPECT_LE(stat.GetExtent()[0], -1.0);
    EXPECT_GE(stat.GetExtent()[2], 7.0);

    ASSERT_TRUE(versions->SwitchVersion(L"design", nullptr));
    EXPECT_EQ(Dump(Db()), design);
    std::vector<std::wstring> names;
    std::wstring current;
    ASSERT_TRUE(versions->ListVersions(names, current));
    EXPECT_EQ(names, (std::vector<std::wstring>{L"design", L"master"}));
    EXPECT_EQ(current, L"design");

    // Nothing changed: no commit.
    size_t commits = CommitCount();
    EXPECT_TRUE(versions->CommitChanges(false, L"nothing"));
    EXPECT_EQ(CommitCount(), commits);

    EXPECT_TRUE(versions->DeleteVersion(L"master"));
    names.clear();
    versions->ListVersions(names, current);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"design"}));
    EXPECT_EQ(Dump(Db()), design);
}

TEST_F(Versions, SwitchToAnUnknownVersionChangesNothing)
{
    AddBaseContent();
    ASSERT_TRUE(versions->CommitChanges(false, L"base"));
    const std::string base = Dump(Db());
    EXPECT_FALSE(versions->SwitchVersion(L"nowhere", nullptr));
    EXPECT_FALSE(versions->SwitchVersion(L"-f", nullptr));
    EXPECT_EQ(Dump(Db()), base);
    std::wstring current;
    versions->RawGit()->GetCurrentBranch(current);
    EXPECT_EQ(current, L"master");
}

TEST_F(Versions, SwitchWithUncommittedFilesIsRefused)
{
    AddBaseContent();
    ASSERT_TRUE(versions->CommitChanges(false, L"base"));
    ASSERT_TRUE(versions->CreateVersion(L"other"));
    std::FILE* f = std::fopen((model.Exploded() / "Roads" / "0").c_str(), "ab");
    std::fputs("\n", f);
    std::fclose(f);
    EXPECT_FALSE(versions->SwitchVersion(L"other", nullptr));
    std::wstring current;
    versions->RawGit()->GetCurrentBranch(current);
    EXPECT_EQ(current, L"master");
}

TEST_F(Versions, HostileVersionNamesAreRefusedOrStoredHarmlessly)
{
    AddBaseContent();
    ASSERT_TRUE(versions->CommitChanges(false, L"base"));
    for (const wchar_t* name : {L"-x", L"--force", L"../x", L"a..b", L"a b", L"", L"x:y", L"refs/../x", L"a\\b"}) {
        EXPECT_FALSE(versions->CheckVersionName(name)) << W2A_SLOW(name);
        EXPECT_FALSE(versions->CreateVersion(name)) << W2A_SLOW(name);
    }
    EXPECT_FALSE(fs::exists(model.Folder().fsPath() / "model.files" / "x"));
    const std::string base = Dump(Db());
    for (const wchar_t* name : {L"q\"uote;semi$(touch${IFS}pwned)", L"Stra\u00dfe-\u00e4"}) {
        ASSERT_TRUE(versions->CreateVersion(name)) << W2A_SLOW(name);
        ASSERT_TRUE(versions->SwitchVersion(name, nullptr)) << W2A_SLOW(name);
        EXPECT_EQ(Dump(Db()), base);
        std::wstring current;
        versions->RawGit()->GetCurrentBranch(current);
        EXPECT_EQ(current, name);
        ASSERT_TRUE(versions->SwitchVersion(L"master", nullptr));
        EXPECT_TRUE(versions->DeleteVersion(name));
    }
    EXPECT_FALSE(fs::exists(model.Folder().fsPath() / "model.files" / "git" / "pwned"));
}

TEST_F(Versions, FullCommitRewritesEveryFileAndKeepsTheJournal)
{
    AddBaseContent();
    ASSERT_TRUE(versions->CommitChanges(false, L"base"));
    fs::remove(model.Exploded() / "Roads" / "1");
    ASSERT_TRUE(UpdateRoad(Db(), Road{18, L"j", 1.0, 1, true, {}, L""}));
    ASSERT_TRUE(versions->CommitChanges(true, L"all"));
    EXPECT_TRUE(fs::exists(model.Exploded() / "Roads" / "1"));
    EXPECT_EQ(JournalIds(&Db(), RoadsName()), (std::vector<int64_t>{18}));
    EXPECT_TRUE(versions->RawGit()->WorkingTreeClean());
}

TEST_F(Versions, RewritingUnchangedFeaturesMakesNoVersionAndWritesNoFile)
{
    AddBaseContent();
    ASSERT_TRUE(versions->CommitChanges(false, L"base"));
    const size_t commits = CommitCount();
    const fs::path file = model.Exploded() / "Roads" / "0";
    const auto old = fs::last_write_time(file) - std::chrono::hours(1);
    fs::last_write_time(file, old);
    // Feature 18 written again with the values it has: journalled, but its
    // file's text stays the same.
    ASSERT_TRUE(UpdateRoad(Db(), Road{18, L"", 12.0, -5, false, {}, L"LINESTRING (0 0, 1 1)"}));
    EXPECT_EQ(JournalIds(&Db(), RoadsName()), (std::vector<int64_t>{18}));
    ASSERT_TRUE(versions->CommitChanges(false, L"again"));
    EXPECT_EQ(CommitCount(), commits);
    EXPECT_EQ(fs::last_write_time(file), old);
    EXPECT_TRUE(JournalIds(&Db(), RoadsName()).empty());
    EXPECT_TRUE(versions->RawGit()->WorkingTreeClean());

    // A real change still makes its version.
    ASSERT_TRUE(UpdateRoad(Db(), Road{18, L"renamed", 12.0, -5, false, {}, L"LINESTRING (0 0, 1 1)"}));
    ASSERT_TRUE(versions->CommitChanges(false, L"renamed"));
    EXPECT_EQ(CommitCount(), commits + 1);
    EXPECT_NE(ReadText(file).find("renamed"), std::string::npos);
}

namespace {

// git's output (standard output and error) and exit code, run in the folder
// with the extra environment.
std::pair<int, std::string> RunGit(const std::wstring& folder, const std::vector<std::string>& args,
                                   const std::vector<std::string>& env = {})
{
    std::vector<std::string> argv = {"git"};
    argv.insert(argv.end(), args.begin(), args.end());
    auto child = ChildProcess::Start(argv, W2A_SLOW(folder), env, {"GIT_DIR", "GIT_WORK_TREE", "GIT_INDEX_FILE"});
    if (!child)
        return {-1, std::string()};
    std::string out;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, child->output)) > 0)
        out.append(buffer, got);
    int rc = ChildProcess::Finish(std::move(child));
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return {rc, out};
}

} // namespace

// The blobs stored while the files are written are only a head start: each
// commit holds the tree that "git add -A" of the same files into an index
// of its own gives, with the same messages and parents as before, the
// repository checks clean and the index knows every file as unchanged.
TEST_F(Versions, ACommitHoldsTheTreeOfAPlainGitAdd)
{
    AddBaseContent();
    for (int64_t id = 1000; id < 1900; ++id)
        ASSERT_TRUE(InsertRoad(
            Db(), Road{id, L"road " + std::to_wstring(id), 0.5 * id, id % 4, id % 2 == 0, {}, Square(id, 2, 1)}));
    ASSERT_TRUE(versions->CommitChanges(false, L"base"));
    for (int64_t id = 1000; id < 1900; id += 3)
        ASSERT_TRUE(UpdateRoad(Db(), Road{id, L"changed " + std::to_wstring(id), 1.5, 1, true, {9}, L""}));
    ASSERT_TRUE(Db()[RoadsName()]->Delete(1001));
    ASSERT_TRUE(versions->CommitChanges(false, L"changed"));

    const std::wstring base = model.Base();
    const std::string index = W2A_SLOW(base) + "/.git/plain-index";
    const std::string changed = RunGit(base, {"rev-parse", "master"}).second;
    const std::string first = RunGit(base, {"rev-parse", "master~1"}).second;
    ASSERT_EQ(changed.size(), 40u);
    ASSERT_EQ(first.size(), 40u);
    for (const std::string& commit : {changed, first}) {
        SCOPED_TRACE(commit);
        const std::string tree = commit + "^{tree}";
        // The commit's files checked out into a scratch index and added
        // again by plain git from the working tree of that commit.
        ASSERT_EQ(RunGit(base, {"checkout", "-q", "--detach", commit, "--"}).first, 0);
        std::error_code ec;
        fs::remove(index, ec);
        ASSERT_EQ(RunGit(base, {"add", "-A"}, {"GIT_INDEX_FILE=" + index}).first, 0);
        const auto plain = RunGit(base, {"write-tree"}, {"GIT_INDEX_FILE=" + index});
        ASSERT_EQ(plain.first, 0);
        EXPECT_EQ(plain.second, RunGit(base, {"rev-parse", tree}).second);
        EXPECT_EQ(RunGit(base, {"status", "--porcelain"}).second, "");
    }
    ASSERT_EQ(RunGit(base, {"checkout", "-q", "master", "--"}).first, 0);
    fs::remove(index);
    const std::string user = W2A_SLOW(GitInterface::kUserName);
    EXPECT_EQ(RunGit(base, {"log", "--format=%s|%an|%P"}).second,
              "changed|" + user + "|" + first + "\nbase|" + user + "|");
    EXPECT_EQ(RunGit(base, {"fsck", "--no-progress", "--strict"}).first, 0);
    EXPECT_TRUE(versions->RawGit()->WorkingTreeClean());
}

// Paths below the working tree are stored as blobs; one outside it or one
// that a line cannot carry is left to "git add", and no git starts without
// a path.
TEST_F(Versions, TheBlobStagerStoresThePathsOfItsWorkingTree)
{
    const std::string base = W2A_SLOW(model.Base());
    {
        GitBlobStager idle(*versions->RawGit());
        EXPECT_EQ(idle.Finish(), 0);
    }
    struct Case {
        std::string path; // below the base folder
        bool inside;      // given with the base folder in front
        bool stored;
    };
    const std::vector<Case> cases = {{"exploded/staged-a", true, true},
                                     {"exploded/Pipe Networks \xc3\xa4/staged b", true, true},
                                     {"exploded/line\nbreak", true, false},
                                     {"exploded/\"quoted", true, false},
                                     {"exploded/outside", false, false}};
    GitBlobStager stager(*versions->RawGit());
    int64_t expected = 0;
    std::vector<std::string> ids;
    for (const Case& c : cases) {
        const std::string text = "content of " + c.path + "\n";
        fs::create_directories(fs::u8path(base + "/" + c.path).parent_path());
        {
            std::ofstream out(fs::u8path(base + "/" + c.path), std::ios::binary);
            out << text;
        }
        const fs::path scratch = fs::u8path(base + "/.git/scratch");
        {
            std::ofstream out(scratch, std::ios::binary);
            out << text;
        }
        ids.push_back(RunGit(model.Base(), {"hash-object", ".git/scratch"}).second);
        stager.Add(c.inside ? base + "/" + c.path : "/elsewhere/" + c.path);
        expected += c.stored ? 1 : 0;
    }
    EXPECT_EQ(stager.Finish(), expected);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].path);
        ASSERT_EQ(ids[i].size(), 40u);
        EXPECT_EQ(RunGit(model.Base(), {"cat-file", "-e", ids[i]}).first == 0, cases[i].stored);
    }
}

// In a repository where git stores a file's bytes as they are, the stager
// stores the blobs itself: the ids and objects "git hash-object -w" makes
// (git checks every object it finds in its own repository), also for a
// blob git has already and for files of every kind of content.
TEST_F(Versions, TheBlobsTheStagerStoresItselfAreGitsBlobs)
{
    const std::string base = W2A_SLOW(model.Base());
    ASSERT_TRUE(GitBlobStager::StoresItself(*versions->RawGit()));
    std::string large;
    for (int i = 0; i < 20000; ++i)
        large += "[" + std::to_string(i) + ",{\"type\": \"Point\",\"coordinates\": [515357.09999999998,3870012]}]\n";
    struct Case {
        std::string path; // below the base folder
        std::string content;
    };
    const std::vector<Case> cases = {
        {"exploded/Roads/0", ""},
        {"exploded/Roads/1", "[\n[1,\"a\"]\n]"},
        {"exploded/Roads/2", std::string("bytes\0with\0NULs\r\nand CR LF\r\n", 28)},
        {"exploded/Pipe Networks \xc3\xa4/3", large},
        {"exploded/Roads/4", "[\n[1,\"a\"]\n]"}, // the blob of file 1 again
    };
    GitBlobStager stager(*versions->RawGit());
    for (const Case& c : cases) {
        fs::create_directories(fs::u8path(base + "/" + c.path).parent_path());
        std::ofstream(fs::u8path(base + "/" + c.path), std::ios::binary | std::ios::trunc) << c.content;
        stager.Add(base + "/" + c.path);
    }
    ASSERT_EQ(stager.Finish(), int64_t(cases.size()));
    ASSERT_EQ(stager.Stored().size(), cases.size());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string id = RunGit(model.Base(), {"hash-object", "--", c.path}).second;
        ASSERT_EQ(id.size(), 40u);
        EXPECT_EQ(stager.Stored().at(c.path), id);
        EXPECT_EQ(RunGit(model.Base(), {"cat-file", "-s", id}).second, std::to_string(c.content.size()));
        struct stat st;
        ASSERT_EQ(::stat((base + "/.git/objects/" + id.substr(0, 2) + "/" + id.substr(2)).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0222, 0u) << "git's objects cannot be written";
    }
    EXPECT_EQ(RunGit(model.Base(), {"cat-file", "blob", stager.Stored().at("exploded/Roads/1")}).second,
              cases[1].content);
    ASSERT_EQ(versions->RawGit()->AddAll(stager.Stored()), 0);
    EXPECT_EQ(RunGit(model.Base(), {"diff", "--quiet"}).first, 0);
    EXPECT_EQ(RunGit(model.Base(), {"fsck", "--no-progress", "--strict", "--no-dangling"}).first, 0);
    // No temporary file is left among the objects.
    for (const auto& entry : fs::recursive_directory_iterator(fs::u8path(base + "/.git/objects")))
        EXPECT_EQ(entry.path().filename().string().find("tmp_obj_"), std::string::npos) << entry.path();
}

// A commit of many files: the first kLooseFiles blobs are loose objects,
// the others go into one pack with its index, which git reads and checks
// as its own (verify-pack, fsck), whether a file's text was given or read. The tree committed from them is the tree
// git's own "git add -A" makes of the same files in a repository of its
// own. Where the pack cannot be made, the files are left to "git add" and
// the tree is the same.
TEST_F(Versions, TheBlobsOfACommitOfManyFilesGoIntoOnePackGitReads)
{
    const std::string base = W2A_SLOW(model.Base());
    ASSERT_TRUE(GitBlobStager::StoresItself(*versions->RawGit()));
    const fs::path objects = fs::u8path(base + "/.git/objects");
    const fs::path theirs = fs::u8path(base + "-git");
    ASSERT_EQ(RunGit(L"/", {"init", "-q", theirs.u8string()}).first, 0);
    const auto ownTree = [&](const fs::path& folder) {
        std::error_code ec;
        fs::remove(folder / ".git" / "index", ec);
        EXPECT_EQ(RunGit(A2W_SLOW(folder.u8string().c_str()), {"add", "-A", "exploded/Many"}).first, 0);
        return RunGit(A2W_SLOW(folder.u8string().c_str()),
                      {"rev-parse", "--verify", "--end-of-options",
                       RunGit(A2W_SLOW(folder.u8string().c_str()), {"write-tree"}).second + ":exploded/Many"})
            .second;
    };
    for (const bool packFolder : {true, false}) {
        SCOPED_TRACE(packFolder ? "a pack" : "no folder for a pack");
        std::error_code ec;
        fs::remove_all(objects / "pack", ec);
        if (!packFolder)
            fs::create_symlink(objects / "gone", objects / "pack"); // a pack cannot be made there
        const size_t count = GitBlobStager::kLooseFiles + 40;
        GitBlobStager stager(*versions->RawGit());
        std::vector<std::string> paths;
        for (size_t i = 0; i < count; ++i) {
            // Every tenth file the same bytes as another; one large.
            std::string content =
                i % 10 == 9 ? std::string("[\n]\n") : "[\n[" + std::to_string(i) + (packFolder ? "" : ",0") + "]\n]\n";
            if (i == count - 1)
                for (int k = 0; k < 20000; ++k)
                    content += "[" + std::to_string(k) + ",{\"type\": \"Point\",\"coordinates\": [5153,3870012]}]\n";
            paths.push_back("exploded/Many/" + std::to_string(i));
            for (const fs::path& root : {fs::u8path(base), theirs}) {
                fs::create_directories(root / "exploded" / "Many");
                std::ofstream(root / fs::u8path(paths.back()), std::ios::binary | std::ios::trunc) << content;
            }
            // Every other file comes with its text, the others are read.
            stager.Add(base + "/" + paths.back(), i % 2 == 0 ? &content : nullptr);
        }
        const int64_t stored = stager.Finish();
        std::vector<fs::path> packFiles;
        if (packFolder) {
            for (const auto& entry : fs::directory_iterator(objects / "pack"))
                packFiles.push_back(entry.path());
            std::sort(packFiles.begin(), packFiles.end());
            ASSERT_EQ(packFiles.size(), 2u);
            EXPECT_EQ(packFiles[0].extension(), ".idx");
            EXPECT_EQ(packFiles[1].extension(), ".pack");
            EXPECT_EQ(packFiles[0].stem(), packFiles[1].stem());
            const auto verified = RunGit(model.Base(), {"verify-pack", "-v", packFiles[0].u8string()});
            EXPECT_EQ(verified.first, 0) << verified.second;
            EXPECT_NE(verified.second.find(packFiles[1].u8string() + ": ok"), std::string::npos);
            EXPECT_EQ(stored, int64_t(count));
            ASSERT_EQ(stager.Stored().size(), count);
        } else {
            EXPECT_TRUE(stager.Stored().empty()) << "every file is git's to store";
        }
        for (size_t i = 0; i < count; ++i) {
            const std::string id = RunGit(model.Base(), {"hash-object", "--", paths[i]}).second;
            if (packFolder)
                EXPECT_EQ(stager.Stored().at(paths[i]), id) << paths[i];
            if (i < GitBlobStager::kLooseFiles)
                EXPECT_TRUE(fs::exists(objects / id.substr(0, 2) / id.substr(2))) << paths[i];
        }
        ASSERT_EQ(versions->RawGit()->AddAll(stager.Stored()), 0);
        EXPECT_EQ(RunGit(model.Base(), {"diff", "--quiet"}).first, 0);
        const std::string tree = RunGit(model.Base(), {"write-tree"}).second;
        ASSERT_EQ(tree.size(), 40u);
        EXPECT_EQ(RunGit(model.Base(), {"rev-parse", "--verify", "--end-of-options", tree + ":exploded/Many"}).second,
                  ownTree(theirs));
        EXPECT_EQ(RunGit(model.Base(), {"cat-file", "blob", tree + ":exploded/Many/" + std::to_string(count - 1)})
                          .second.size() +
                      1,
                  fs::file_size(fs::u8path(base + "/" + paths.back())));
        if (!packFolder)
            fs::remove(objects / "pack");
        const auto fsck = RunGit(model.Base(), {"fsck", "--no-progress", "--strict", "--no-dangling"});
        EXPECT_EQ(fsck.first, 0) << fsck.second;
        for (const auto& entry : fs::recursive_directory_iterator(objects))
            EXPECT_EQ(entry.path().filename().string().find("tmp_"), std::string::npos) << entry.path();
    }
}

// Where git would change what it stores, or write its objects otherwise,
// git stores the blobs: settings that convert line ends or set the level,
// attribute files of the folder, of the working tree and of the
// repository. The ids are those git gives the files.
TEST_F(Versions, WhereGitWouldChangeTheBytesGitStoresTheBlobs)
{
    const std::string base = W2A_SLOW(model.Base());
    const std::string crlf = "[\r\n[1,\"line ends\"]\r\n]\r\n";
    struct Case {
        const char* what;
        std::vector<std::string> config; // "git config" arguments, each setting once
        std::string attributesFile;      // below the base folder, holding "* text eol=lf"
        bool storesItself;               // whether the settings leave the store to the stager
    };
    const std::vector<Case> cases = {
        {"line ends converted", {"core.autocrlf", "true"}, "", false},
        {"another level for loose objects", {"core.looseCompression", "9"}, "", false},
        {"a filter named", {"filter.x.clean", "cat"}, "", false},
        {"attributes of the folder", {}, "exploded/Text/.gitattributes", true},
        {"attributes of the working tree", {}, ".gitattributes", true},
        {"attributes of the repository", {}, ".git/info/attributes", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.config.empty())
            ASSERT_EQ(RunGit(model.Base(), {"config", c.config[0], c.config[1]}).first, 0);
        if (!c.attributesFile.empty()) {
            fs::create_directories(fs::u8path(base + "/" + c.attributesFile).parent_path());
            std::ofstream(fs::u8path(base + "/" + c.attributesFile), std::ios::binary) << "* text eol=lf\n";
        }
        EXPECT_EQ(GitBlobStager::StoresItself(*versions->RawGit()), c.storesItself);
        const std::string path = "exploded/Text/" + std::to_string(&c - cases.data());
        fs::create_directories(fs::u8path(base + "/" + path).parent_path());
        std::ofstream(fs::u8path(base + "/" + path), std::ios::binary | std::ios::trunc) << crlf;
        GitBlobStager stager(*versions->RawGit());
        stager.Add(base + "/" + path);
        stager.Finish();
        const std::string id = RunGit(model.Base(), {"hash-object", "--", path}).second;
        ASSERT_EQ(id.size(), 40u);
        // Stored by git, or left to "git add": never the raw bytes' blob
        // where git converts them.
        if (stager.Stored().count(path) != 0)
            EXPECT_EQ(stager.Stored().at(path), id);
        if (!c.config.empty())
            ASSERT_EQ(RunGit(model.Base(), {"config", "--unset-all", c.config[0]}).first, 0);
        if (!c.attributesFile.empty())
            fs::remove(fs::u8path(base + "/" + c.attributesFile));
    }
    ASSERT_TRUE(GitBlobStager::StoresItself(*versions->RawGit()));
    // Objects behind a link (a received model's) are git's to write.
    const fs::path objects = fs::u8path(base + "/.git/objects");
    const fs::path elsewhere = fs::u8path(base + "/objects-elsewhere");
    fs::rename(objects, elsewhere);
    fs::create_directory_symlink(elsewhere, objects);
    EXPECT_FALSE(GitBlobStager::StoresItself(*versions->RawGit())) << "objects behind a link";
    fs::remove(objects);
    fs::rename(elsewhere, objects);
    EXPECT_TRUE(GitBlobStager::StoresItself(*versions->RawGit()));
}

// The settings are read once and kept while none of the files they came
// from changes: a setting in an included file counts as soon as it is
// written there, also when the repository's own file stays as it was.
TEST_F(Versions, ASettingInAnIncludedFileCountsWhenTheFileChanges)
{
    const fs::path git = fs::u8path(W2A_SLOW(model.Base())) / ".git";
    GitInterface& raw = *versions->RawGit();
    ASSERT_TRUE(GitBlobStager::StoresItself(raw));
    const auto write = [&](const std::string& text) {
        // Another size each time: the state is the file's identity, size
        // and times, and two writes may fall into one tick of the clock.
        std::ofstream(git / "extra.cfg", std::ios::binary | std::ios::trunc) << text;
    };
    write("");
    ASSERT_EQ(RunGit(model.Base(), {"config", "include.path", "extra.cfg"}).first, 0);
    EXPECT_TRUE(GitBlobStager::StoresItself(raw)) << "an empty included file";
    write("[core]\n\tautocrlf = true\n");
    EXPECT_FALSE(GitBlobStager::StoresItself(raw)) << "line ends converted by the included file";
    write("[user]\n\tname = someone else\n\n\n");
    EXPECT_TRUE(GitBlobStager::StoresItself(raw)) << "the setting taken out again";
    write("[filter \"x\"]\n\tclean = cat\n");
    EXPECT_FALSE(GitBlobStager::StoresItself(raw)) << "a filter named";
}

// Staging with the blobs the stager stored gives the index that "git add
// -A" gives: a file written twice has its last content, an ignored file
// stays out, an executable keeps its mode, a removed file goes, a file
// nobody stored is found; the stored files are not read again.
TEST_F(Versions, StagingTheStoredBlobsGivesTheIndexOfGitAdd)
{
    const std::string base = W2A_SLOW(model.Base());
    const auto write = [&](const std::string& path, const std::string& text) {
        fs::create_directories(fs::u8path(base + "/" + path).parent_path());
        std::ofstream(fs::u8path(base + "/" + path), std::ios::binary | std::ios::trunc) << text;
    };
    write("exploded/Roads/old", "tracked, then removed\n");
    ASSERT_EQ(RunGit(model.Base(), {"add", "-A"}).first, 0);
    ASSERT_EQ(RunGit(model.Base(), {"commit", "-q", "-m", "base"}).first, 0);

    GitBlobStager stager(*versions->RawGit());
    const std::vector<std::string> stored = {"exploded/Roads/1", "exploded/Roads/2", "exploded/Rasters/3",
                                             "exploded/Pipe Networks \xc3\xa4/run", "exploded/Roads/2"};
    for (size_t i = 0; i < stored.size(); ++i) {
        write(stored[i], "text " + std::to_string(i) + " of " + stored[i] + "\n");
        if (stored[i].find("/run") != std::string::npos)
            fs::permissions(fs::u8path(base + "/" + stored[i]), fs::perms::owner_exec, fs::perm_options::add);
        stager.Add(base + "/" + stored[i]);
        if (i == 1) {
            // The first writing of the file twice written is stored before
            // its second: the id of the second must win.
            std::ofstream(fs::u8path(base + "/.git/scratch"), std::ios::binary | std::ios::trunc)
                << "text 1 of " + stored[1] + "\n";
            const std::string first = RunGit(model.Base(), {"hash-object", ".git/scratch"}).second;
            for (int wait = 0; wait < 500 && RunGit(model.Base(), {"cat-file", "-e", first}).first != 0; ++wait)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    write("exploded/Roads/unstored", "found by git add\n");
    fs::remove(fs::u8path(base + "/exploded/Roads/old"));
    ASSERT_EQ(stager.Finish(), int64_t(stored.size()));
    // The file written twice once; the ignored one left to git add.
    EXPECT_EQ(stager.Stored().size(), stored.size() - 2);
    EXPECT_EQ(stager.Stored().count("exploded/Rasters/3"), 0u);

    ASSERT_EQ(versions->RawGit()->AddAll(stager.Stored()), 0);
    const std::string ours = RunGit(model.Base(), {"ls-files", "-s"}).second;
    // Not read again: git has no times of its own for a stored file yet.
    EXPECT_NE(RunGit(model.Base(), {"ls-files", "--debug", "exploded/Roads/1"}).second.find("mtime: 0:0"),
              std::string::npos);
    // Nothing left unstaged: the index holds what the files hold.
    EXPECT_EQ(RunGit(model.Base(), {"diff", "--quiet"}).first, 0);
    EXPECT_EQ(RunGit(model.Base(), {"ls-files", "--others", "--exclude-standard"}).second, "");

    ASSERT_EQ(RunGit(model.Base(), {"read-tree", "HEAD"}).first, 0);
    ASSERT_EQ(RunGit(model.Base(), {"add", "-A"}).first, 0);
    EXPECT_EQ(ours, RunGit(model.Base(), {"ls-files", "-s"}).second);
    EXPECT_NE(ours.find("100755"), std::string::npos);
    EXPECT_EQ(ours.find("Rasters"), std::string::npos);
    EXPECT_EQ(ours.find("Roads/old"), std::string::npos);
    EXPECT_NE(ours.find("Roads/unstored"), std::string::npos);
}

// The journal names features of consecutive files: they are read in one
// query, each file is written once, in id order, and a file of the run
// whose features are all gone is written empty; a file outside the changes
// stays as it was.
TEST_F(Versions, ChangedFilesInARunAreWrittenInIdOrder)
{
    // Files of 256 ids: 0 (ids 5, 200), 1 (id 300), 2 (ids 520, 700), 4 (id 1100).
    for (int64_t id : {700, 5, 300, 520, 200, 1100})
        ASSERT_TRUE(InsertRoad(Db(), Road{id, L"r" + std::to_wstring(id), 1.0, 1, true, {}, L""}));
    ASSERT_TRUE(versions->CommitChanges(false, L"base"));
    const fs::path roads = model.Exploded() / "Roads";
    const auto old = fs::last_write_time(roads / "4") - std::chrono::hours(1);
    fs::last_write_time(roads / "4", old);

    ASSERT_TRUE(Db()[RoadsName()]->Delete(300));
    ASSERT_TRUE(UpdateRoad(Db(), Road{700, L"changed 700", 1.0, 1, true, {}, L""}));
    ASSERT_TRUE(UpdateRoad(Db(), Road{5, L"changed 5", 1.0, 1, true, {}, L""}));
    ASSERT_TRUE(versions->CommitChanges(false, L"changed"));

    EXPECT_EQ(ReadText(roads / "1"), "[\n]");
    const std::string first = ReadText(roads / "0"), third = ReadText(roads / "2");
    EXPECT_LT(first.find("changed 5"), first.find("r200"));
    EXPECT_LT(third.find("r520"), third.find("changed 700"));
    EXPECT_EQ(fs::last_write_time(roads / "4"), old);
    EXPECT_TRUE(versions->RawGit()->WorkingTreeClean());

    // Writing every file from the database gives the same texts.
    ASSERT_TRUE(versions->CommitChanges(true, L"all"));
    EXPECT_EQ(ReadText(roads / "0"), first);
    EXPECT_EQ(ReadText(roads / "2"), third);
}

TEST_F(Versions, SchemaOfAnotherVersion)
{
    ASSERT_TRUE(versions->CommitChanges(false, L"base"));
    ASSERT_TRUE(versions->CreateVersion(L"twin"));
    vexa::DatabaseDef schema;
    EXPECT_FALSE(versions->GetSpecificSchema(L"twin", &schema, false));
    EXPECT_EQ(schema.Count(), 0);
    ASSERT_TRUE(versions->GetSpecificSchema(L"twin", &schema, true));
    ASSERT_EQ(schema.Count(), 2);
    EXPECT_STREQ(schema[1].Name(), PipesName());
    EXPECT_FALSE(versions->GetSpecificSchema(L"-p", &schema, true));
    EXPECT_FALSE(versions->GetSpecificSchema(L"nowhere", &schema, true));
}

TEST_F(Versions, RebuiltDatabaseEqualsTheOriginal)
{
    AddBaseContent();
    ASSERT_TRUE(versions->CommitChanges(false, L"base"));
    const std::string original = Dump(Db());
    const std::wstring rebuilt = A2W_SLOW(model.Folder().file("rebuilt.sqlite"));
    ASSERT_TRUE(DeserializeDatabase(rebuilt, A2W_SLOW(model.Exploded().u8string())));
    vexa::Database* copy = vexa::DbPool::GetConnection(rebuilt.c_str(), nullptr, nullptr, true);
    ASSERT_TRUE(copy);
    EXPECT_EQ(Dump(*copy), original);
    // Every loaded feature is journalled.
    EXPECT_EQ(JournalIds(copy, RoadsName()), (std::vector<int64_t>{17, 18, 300, (int64_t(1) << 40) + 5}));
    EXPECT_EQ(JournalIds(copy, PipesName()), (std::vector<int64_t>{3}));
    vexa::DbPool::ReleaseConnection(copy, false);
}

// A model that came without its versions (a clone of a repository that
// held its database and files folder: git leaves the model's own
// repository out) gets every feature in its first version, which rebuilds
// the database; features made but not yet versioned in a new model are
// left to the caller's first commit.
TEST_F(Versions, AModelThatCameWithoutItsVersionsHasEveryFeatureInItsFirst)
{
    AddBaseContent();
    versions.reset();
    versions = std::make_unique<DbVersions>(model.Open(), model.Base().c_str());
    EXPECT_EQ(CommitCount(), 0u) << "journalled features wait for the caller's commit";
    ASSERT_TRUE(versions->CommitChanges(false, L"base"));
    const std::string original = Dump(Db());
    versions.reset();
    std::error_code ec;
    fs::remove_all(fs::path(model.Base()), ec);
    ASSERT_FALSE(ec);
    fs::create_directories(fs::path(model.Base()));
    versions = std::make_unique<DbVersions>(model.Open(), model.Base().c_str());
    ASSERT_EQ(CommitCount(), 1u);
    EXPECT_TRUE(versions->RawGit()->WorkingTreeClean());
    const std::wstring rebuilt = A2W_SLOW(model.Folder().file("rebuilt.sqlite"));
    ASSERT_TRUE(DeserializeDatabase(rebuilt, A2W_SLOW(model.Exploded().u8string())));
    vexa::Database* copy = vexa::DbPool::GetConnection(rebuilt.c_str(), nullptr, nullptr, true);
    ASSERT_TRUE(copy);
    EXPECT_EQ(Dump(*copy), original);
    vexa::DbPool::ReleaseConnection(copy, false);
    // An edit then gets a version of its own; a model opened again gets none.
    ASSERT_TRUE(UpdateRoad(Db(), Road{18, L"j", 1.0, 1, true, {}, L""}));
    ASSERT_TRUE(versions->CommitChanges(false, L"edit"));
    versions.reset();
    versions = std::make_unique<DbVersions>(model.Open(), model.Base().c_str());
    EXPECT_EQ(CommitCount(), 2u);
}

TEST(Rebuild, FilesLoadInNumberOrderAndBadInputIsRefused)
{
    plenviatest::ScratchFolder folder("pvgit-rebuild");
    const fs::path tree = folder.fsPath() / "exploded";
    fs::create_directories(tree / "T");
    {
        vexa::DatabaseDef def;
        using vexa::ColumnDef;
        ColumnDef columns[2];
        columns[0].Initialize(L"Id", ColumnDef::Int64, 0, vexa::Value(), nullptr);
        columns[1].Initialize(L"V", ColumnDef::String, 0, vexa::Value(), nullptr);
        vexa::TableDef* tables = new vexa::TableDef[1];
        tables[0].Initialize(L"Default", L"T", columns, 2, 0, -1, 0);
        def.Initialize(L"Default", tables, 1);
        ASSERT_TRUE(SerializeSchema(def, A2W_SLOW(tree.u8string())));
    }
    auto write = [&](const char* name, const char* text) {
        std::FILE* f = std::fopen((tree / "T" / name).c_str(), "wb");
        std::fputs(text, f);
        std::fclose(f);
    };
    write("10", "[\n[2560,\"ten\"]\n]");
    write("2", "[\n[512,\"two\"]\n]");
    write("1", "[\n[256,\"one\"]\n,\n[257,\"broken\"");
    write("0", "[\n[1,\"zero\"]\n]");
    write(".hidden", "[\n[3,\"hidden\"]\n]");
    const std::wstring file = A2W_SLOW(folder.file("t.sqlite"));
    ASSERT_TRUE(DeserializeDatabase(file, A2W_SLOW(tree.u8string())));
    vexa::Database* db = vexa::DbPool::GetConnection(file.c_str(), nullptr, nullptr, true);
    ASSERT_TRUE(db);
    EXPECT_EQ(Dump(*db), "table T\ni1|s'zero'|\ni256|s'one'|\ni512|s'two'|\ni2560|s'ten'|\n");
    vexa::DbPool::ReleaseConnection(db, false);
    vexa::DbPool::CloseAllFreeConnections();

    // No schema file: false, an empty database file stays.
    fs::remove(tree / "schema");
    const std::wstring second = A2W_SLOW(folder.file("u.sqlite"));
    EXPECT_FALSE(DeserializeDatabase(second, A2W_SLOW(tree.u8string())));
    EXPECT_TRUE(fs::exists(folder.fsPath() / "u.sqlite"));

    // A schema that names a class "../x": refused.
    {
        std::FILE* f = std::fopen((tree / "schema").c_str(), "wb");
        std::fputs("{\"name\": \"Default\", \"classes\": [{\"name\": \"../x\", \"id\": \"Id\", \"properties\": "
                   "[{\"name\": \"Id\", \"type\": 7}]}]}",
                   f);
        std::fclose(f);
    }
    EXPECT_FALSE(DeserializeDatabase(A2W_SLOW(folder.file("v.sqlite")), A2W_SLOW(tree.u8string())));
}

// A repository can hold links where feature files go: the rebuild read
// what they named (a file of rows elsewhere, an endless device). Only
// regular files are read; the rebuild runs in a child process with a time
// and a memory limit.
TEST(Rebuild, EntriesThatAreNoRegularFileAreNotRead)
{
    plenviatest::ScratchFolder folder("pvgit-rebuild-links");
    const fs::path tree = folder.fsPath() / "exploded";
    fs::create_directories(tree / "T");
    {
        vexa::DatabaseDef def;
        using vexa::ColumnDef;
        ColumnDef columns[2];
        columns[0].Initialize(L"Id", ColumnDef::Int64, 0, vexa::Value(), nullptr);
        columns[1].Initialize(L"V", ColumnDef::String, 0, vexa::Value(), nullptr);
        vexa::TableDef* tables = new vexa::TableDef[1];
        tables[0].Initialize(L"Default", L"T", columns, 2, 0, -1, 0);
        def.Initialize(L"Default", tables, 1);
        ASSERT_TRUE(SerializeSchema(def, A2W_SLOW(tree.u8string())));
    }
    {
        std::FILE* f = std::fopen((tree / "T" / "0").c_str(), "wb");
        std::fputs("[\n[1,\"zero\"]\n]", f);
        std::fclose(f);
        f = std::fopen(folder.file("elsewhere").c_str(), "wb");
        std::fputs("[\n[256,\"from elsewhere\"]\n]", f);
        std::fclose(f);
    }
    fs::create_symlink(folder.file("elsewhere"), tree / "T" / "1");
    fs::create_symlink("/dev/zero", tree / "T" / "2");
    const std::wstring file = A2W_SLOW(folder.file("t.sqlite"));
    const plenviatest::ChildEnd end = plenviatest::RunLimited(
        [&] { return DeserializeDatabase(file, A2W_SLOW(tree.u8string())) ? 0 : 1; }, 30.0, size_t(1) << 30);
    ASSERT_TRUE(end.ok()) << end.describe();
    vexa::Database* db = vexa::DbPool::GetConnection(file.c_str(), nullptr, nullptr, true);
    ASSERT_TRUE(db);
    EXPECT_EQ(Dump(*db), "table T\ni1|s'zero'|\n");
    vexa::DbPool::ReleaseConnection(db, false);
    vexa::DbPool::CloseAllFreeConnections();
}

namespace {

// Commits, on a new branch made from the current one, a feature file of a
// class that the database does not have, next to a change of Roads.
void CommitForeignClass(DbVersions& versions, Model& model, const wchar_t* branch)
{
    GitInterface* git = versions.RawGit();
    ASSERT_EQ(git->CallGitCommand({L"checkout", L"-q", L"-b", branch}), 0);
    fs::create_directories(model.Exploded() / "Zebra");
    std::FILE* f = std::fopen((model.Exploded() / "Zebra" / "0").c_str(), "wb");
    std::fputs("[\n[1,\"stripe\"]\n]", f);
    std::fclose(f);
    std::string roads = ReadText(model.Exploded() / "Roads" / "0");
    size_t at = roads.find("\"\",12.0");
    ASSERT_NE(at, std::string::npos);
    roads.replace(at, 2, "\"changed on the side\"");
    f = std::fopen((model.Exploded() / "Roads" / "0").c_str(), "wb");
    std::fputs(roads.c_str(), f);
    std::fclose(f);
    ASSERT_EQ(git->AddAll(), 0);
    ASSERT_EQ(git->Commit(L"foreign"), 0);
    ASSERT_EQ(git->Checkout(L"master"), 0);
}

} // namespace

TEST_F(Versions, ASwitchWhoseDifferenceCannotBeAppliedLeavesEverythingAsItWas)
{
    AddBaseContent();
    ASSERT_TRUE(versions->CommitChanges(false, L"base"));
    CommitForeignClass(*versions, model, L"foreign");
    const std::string base = Dump(Db());
    EXPECT_FALSE(versions->SwitchVersion(L"foreign", nullptr));
    EXPECT_EQ(Dump(Db()), base) << "the change of Roads applied before the failing class is rolled back";
    std::wstring current;
    versions->RawGit()->GetCurrentBranch(current);
    EXPECT_EQ(current, L"master");
    EXPECT_TRUE(versions->RawGit()->WorkingTreeClean());
    EXPECT_FALSE(DbJournal::IsDirty(&Db()));
}

TEST_F(Versions, AFailedCheckoutRollsTheDatabaseBack)
{
    AddBaseContent();
    ASSERT_TRUE(versions->CommitChanges(false, L"base"));
    ASSERT_TRUE(versions->CreateVersion(L"side"));
    ASSERT_TRUE(versions->SwitchVersion(L"side", nullptr));
    ASSERT_TRUE(UpdateRoad(Db(), Road{18, L"side", 4.0, 1, true, {}, L""}));
    ASSERT_TRUE(versions->CommitChanges(false, L"side"));
    const std::string side = Dump(Db());
    // Another git holds the index: the checkout fails after the difference
    // was applied.
    const fs::path lock = model.Exploded() / ".." / ".git" / "index.lock";
    {
        std::FILE* f = std::fopen(lock.c_str(), "wb");
        std::fclose(f);
    }
    EXPECT_FALSE(versions->SwitchVersion(L"master", nullptr));
    fs::remove(lock);
    EXPECT_EQ(Dump(Db()), side);
    std::wstring current;
    versions->RawGit()->GetCurrentBranch(current);
    EXPECT_EQ(current, L"side");
    EXPECT_TRUE(versions->RawGit()->WorkingTreeClean());
    EXPECT_FALSE(fs::exists(model.Exploded() / ".." / ".git" / "pvgit-switch"));
    ASSERT_TRUE(versions->SwitchVersion(L"master", nullptr));
    EXPECT_NE(Dump(Db()), side);
}

namespace {

// A model whose only table has the given name (columns Id and Label).
std::unique_ptr<DbVersions> ModelWithTable(plenviatest::ScratchFolder& folder, const std::wstring& table)
{
    const std::wstring file = A2W_SLOW(folder.file("hostile.sqlite"));
    EXPECT_TRUE(vexa::DatabaseVexa::Create(file.c_str(), nullptr));
    vexa::Database* raw = vexa::DbPool::CreateConnection(file.c_str(), nullptr, nullptr, true);
    using vexa::ColumnDef;
    ColumnDef columns[2];
    columns[0].Initialize(L"Id", ColumnDef::Int64, 0, vexa::Value(), nullptr);
    columns[1].Initialize(L"Label", ColumnDef::String, 0, vexa::Value(), nullptr);
    vexa::TableDef* tables = new vexa::TableDef[1];
    tables[0].Initialize(L"Default", table.c_str(), columns, 2, 0, -1, 0);
    vexa::DatabaseDef def;
    def.Initialize(L"Default", tables, 1);
    EXPECT_TRUE(raw->SetSchema(def));
    DbJournal::InstallJournal(raw, def);
    vexa::DbPool::ReleaseConnection(raw, false);
    return std::make_unique<DbVersions>(vexa::DbPool::GetConnection(file.c_str(), nullptr, nullptr, true),
                                        A2W_SLOW(folder.file("git")).c_str());
}

bool InsertLabel(vexa::Database& db, int64_t id, const wchar_t* label)
{
    vexa::Table& table = db[0];
    vexa::Row row(&table.Def());
    row[0].Reset(id);
    row[1].Reset(label, true);
    return table.Insert(row, nullptr, false);
}

} // namespace

TEST(HostileClassNames, QuotesAndSemicolonsRoundTripThroughGit)
{
    plenviatest::ScratchFolder folder("pvgit-hostile");
    const std::wstring name = L"q\"uote; DROP TABLE x; \u00e4";
    auto versions = ModelWithTable(folder, name);
    ASSERT_EQ(versions->Database().Def().IndexOf(name.c_str()), 0);
    ASSERT_TRUE(InsertLabel(versions->Database(), 1, L"one"));
    ASSERT_TRUE(versions->CommitChanges(false, L"base"));
    EXPECT_TRUE(fs::exists(folder.fsPath() / "git" / "exploded" / fs::u8path(W2A_SLOW(name)) / "0"));
    const std::string base = Dump(versions->Database());
    ASSERT_TRUE(versions->CreateVersion(L"side"));
    ASSERT_TRUE(versions->SwitchVersion(L"side", nullptr));
    ASSERT_TRUE(InsertLabel(versions->Database(), 2, L"two"));
    ASSERT_TRUE(versions->CommitChanges(false, L"side"));
    const std::string side = Dump(versions->Database());
    ASSERT_TRUE(versions->SwitchVersion(L"master", nullptr));
    EXPECT_EQ(Dump(versions->Database()), base);
    ASSERT_TRUE(versions->SwitchVersion(L"side", nullptr));
    EXPECT_EQ(Dump(versions->Database()), side);
    versions.reset();
    vexa::DbPool::CloseAllFreeConnections();
}

TEST(HostileClassNames, ANameThatCannotBeAFolderIsRefused)
{
    plenviatest::ScratchFolder folder("pvgit-hostile");
    for (const wchar_t* name : {L"../x", L"schema"}) {
        auto versions = ModelWithTable(folder, name);
        ASSERT_TRUE(InsertLabel(versions->Database(), 1, L"one"));
        EXPECT_FALSE(versions->CommitChanges(false, L"base")) << W2A_SLOW(name);
        EXPECT_FALSE(fs::exists(folder.fsPath() / "git" / "x"));
        EXPECT_TRUE(fs::is_regular_file(folder.fsPath() / "git" / "exploded" / "schema"));
        versions.reset();
        vexa::DbPool::CloseAllFreeConnections();
        fs::remove_all(folder.fsPath() / "git");
        fs::remove(folder.fsPath() / "hostile.sqlite");
        fs::remove(folder.fsPath() / "hostile.sqlite-wal");
        fs::remove(folder.fsPath() / "hostile.sqlite-shm");
    }
}
