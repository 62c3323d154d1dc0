// A model's versions go only into a repository of its own folder. A git
// folder that names, links to or borrows from another repository (here the
// repository of a second model B beside it) has its versions refused with
// the entry named, and B stays byte for byte as it was; so does one with a
// FIFO where git or the program reads a file (each open runs in a child
// process with a time limit: git waited on them for ever). A version that
// holds a link is checked out as a plain file and committed as one.

#include "ModelFixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include "ChildProcess.h"
#include "DbVersions.h"
#include "GitInterface.h"
#include "FolderFingerprint.h"
#include "LimitedChild.h"
#include "ModelRepository.h"

using namespace pvgittest;
using namespace zyl;
namespace fs = std::filesystem;

namespace {

void WriteRepositoryFile(const fs::path& file, const std::string& text)
{
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

std::string GitOutput(const fs::path& tree, const std::vector<std::string>& args)
{
    std::vector<std::string> argv = {"git", "-c", "core.hooksPath=/dev/null"};
    argv.insert(argv.end(), args.begin(), args.end());
    auto child = ChildProcess::Start(argv, tree.string());
    std::string text;
    char buffer[4096];
    for (size_t n; child && (n = std::fread(buffer, 1, sizeof buffer, child->output)) > 0;)
        text.append(buffer, n);
    ChildProcess::Finish(std::move(child));
    return text;
}

Road RepositoryRoad(int64_t id, const wchar_t* name)
{
    return Road{id, name, 2.0, id, true, {}, Square(static_cast<double>(id), 0, 1)};
}

// A model with one version of one road.
void MakeVersion(Model& model, const wchar_t* name)
{
    vexa::Database* db = model.Open();
    ASSERT_TRUE(db);
    DbVersions versions(db, model.Base().c_str());
    ASSERT_TRUE(InsertRoad(versions.Database(), RepositoryRoad(1, name)));
    ASSERT_TRUE(versions.CommitChanges(false, name));
}

struct Layout {
    const char* name;
    // What the sender did to A's git folder, with B's beside it.
    std::function<void(const fs::path& a, const fs::path& b)> plant;
    const char* problem; // the start of what the refusal says
};

void PrintTo(const Layout& layout, std::ostream* os)
{
    *os << layout.name;
}

void Fifo(const fs::path& file)
{
    fs::create_directories(file.parent_path());
    fs::remove(file);
    ASSERT_EQ(0, ::mkfifo(file.c_str(), 0600));
}

const Layout kLayouts[] = {
    {"GitdirFile",
     [](const fs::path& a, const fs::path& b) {
         fs::remove_all(a / ".git");
         WriteRepositoryFile(a / ".git", "gitdir: " + (b / ".git").string() + "\n");
     },
     "git/.git is a file that names another repository (gitdir: "},
    {"GitFolderALink",
     [](const fs::path& a, const fs::path& b) {
         fs::remove_all(a / ".git");
         fs::create_directory_symlink(b / ".git", a / ".git");
     },
     "git/.git is a link to "},
    {"ModelGitFolderALink",
     [](const fs::path& a, const fs::path& b) {
         fs::remove_all(a);
         fs::create_directory_symlink(b, a);
     },
     "git is a link to "},
    {"BranchesALink",
     [](const fs::path& a, const fs::path& b) {
         fs::remove_all(a / ".git/refs/heads");
         fs::create_directory_symlink(b / ".git/refs/heads", a / ".git/refs/heads");
     },
     "git/.git/refs/heads is a link to "},
    {"ObjectsALink",
     [](const fs::path& a, const fs::path& b) {
         fs::remove_all(a / ".git/objects");
         fs::create_directory_symlink(b / ".git/objects", a / ".git/objects");
     },
     "git/.git/objects is a link to "},
    {"ClassFolderALink",
     [](const fs::path& a, const fs::path& b) {
         fs::remove_all(a / "exploded/Roads");
         fs::create_directory_symlink(b / "exploded/Roads", a / "exploded/Roads");
     },
     "git/exploded/Roads is a link to "},
    {"FeatureFileALink",
     [](const fs::path& a, const fs::path& b) {
         fs::remove(a / "exploded/Roads/0");
         fs::create_symlink(b / "exploded/Roads/0", a / "exploded/Roads/0");
     },
     "git/exploded/Roads/0 is a link to "},
    {"CommonFolderElsewhere",
     [](const fs::path& a, const fs::path& b) {
         WriteRepositoryFile(a / ".git/commondir", (b / ".git").string() + "\n");
     },
     "git/.git/commondir says the repository keeps its branches and objects in "},
    {"ObjectsBorrowedFromElsewhere",
     [](const fs::path& a, const fs::path& b) {
         fs::create_directories(a / ".git/objects/info");
         WriteRepositoryFile(a / ".git/objects/info/alternates", (b / ".git/objects").string() + "\n");
     },
     "git/.git/objects/info/alternates says the repository borrows the objects of "},
    {"ConfigurationIncludedFromElsewhere",
     [](const fs::path& a, const fs::path& b) {
         std::ofstream(a / ".git/config", std::ios::app)
             << "[include]\n\tpath = " << (b / ".git/config").string() << "\n";
     },
     "git/.git/config includes "},
    {"HeadAFifo", [](const fs::path& a, const fs::path&) { Fifo(a / ".git/HEAD"); },
     "git/.git/HEAD is a FIFO, not a regular file"},
    {"IndexAFifo", [](const fs::path& a, const fs::path&) { Fifo(a / ".git/index"); },
     "git/.git/index is a FIFO, not a regular file"},
    {"ConfigAFifo", [](const fs::path& a, const fs::path&) { Fifo(a / ".git/config"); },
     "git/.git/config is a FIFO, not a regular file"},
    {"PackedRefsAFifo", [](const fs::path& a, const fs::path&) { Fifo(a / ".git/packed-refs"); },
     "git/.git/packed-refs is a FIFO, not a regular file"},
    {"AlternatesAFifo", [](const fs::path& a, const fs::path&) { Fifo(a / ".git/objects/info/alternates"); },
     "git/.git/objects/info/alternates is a FIFO, not a regular file"},
    {"ExcludeAFifo", [](const fs::path& a, const fs::path&) { Fifo(a / ".git/info/exclude"); },
     "git/.git/info/exclude is a FIFO, not a regular file"},
    {"IncludedFileAFifo",
     [](const fs::path& a, const fs::path&) {
         Fifo(a / ".git/more.cfg");
         std::ofstream(a / ".git/config", std::ios::app) << "[include]\n\tpath = more.cfg\n";
     },
     "git/.git/more.cfg is a FIFO, not a regular file"},
};

class ForeignRepository : public ::testing::TestWithParam<Layout> {};

} // namespace

TEST_P(ForeignRepository, IsRefusedWithItsEntryNamedAndTheOtherRepositoryStaysAsItWas)
{
    Model a, b;
    MakeVersion(a, L"a");
    MakeVersion(b, L"b");
    vexa::DbPool::CloseAllFreeConnections();
    const fs::path gitA(W2A_SLOW(a.Base())), gitB(W2A_SLOW(b.Base()));
    GetParam().plant(gitA, gitB);
    const auto before = plenviatest::FolderFingerprint(b.Folder().fsPath());

    const std::string expected = GetParam().problem;
    const plenviatest::ChildEnd end = plenviatest::RunLimited(
        [&] {
            if (ModelRepository::Problem(gitA.string()).rfind(expected, 0) != 0)
                return 1;
            vexa::Database* db = a.Open();
            if (!db)
                return 2;
            try {
                DbVersions versions(db, a.Base().c_str());
                // Were it taken, these would reach B.
                InsertRoad(versions.Database(), RepositoryRoad(2, L"into a"));
                versions.CommitChanges(false, L"Commit imported data.");
                versions.CreateVersion(L"proposal");
                versions.SwitchVersion(L"proposal", nullptr);
                versions.MergeVersions(L"master", nullptr, false);
                return 3;
            } catch (const std::runtime_error& e) {
                return std::string(e.what()).rfind("The versions of the model are refused: " + expected, 0) == 0 ? 0
                                                                                                                 : 4;
            }
        },
        20.0);
    EXPECT_TRUE(end.ok()) << end.describe() << "; the problem said: " << ModelRepository::Problem(gitA.string());
    EXPECT_LT(end.seconds, 5.0);
    EXPECT_EQ(before, plenviatest::FolderFingerprint(b.Folder().fsPath())) << "B's folder changed";
}

INSTANTIATE_TEST_SUITE_P(Table, ForeignRepository, ::testing::ValuesIn(kLayouts),
                         [](const ::testing::TestParamInfo<Layout>& info) { return std::string(info.param.name); });

// The model's own repository, with a configuration that includes a file of
// its own git folder, is taken.
TEST(ModelRepository, AModelsOwnRepositoryIsTaken)
{
    Model a;
    const fs::path git(W2A_SLOW(a.Base()));
    EXPECT_EQ("", ModelRepository::Problem(git.string())) << "no git folder yet";
    MakeVersion(a, L"a");
    WriteRepositoryFile(git / ".git/own.cfg", "[core]\n\tautocrlf = false\n");
    std::ofstream(git / ".git/config", std::ios::app) << "[include]\n\tpath = own.cfg\n[include]\n\tpath = gone.cfg\n";
    EXPECT_EQ("", ModelRepository::Problem(git.string()));
}

// Another program's commit makes and removes its records and git's
// temporary files and folders while this one opens the model: what comes
// and goes meanwhile is no reason to refuse the repository.
TEST(ModelRepository, FilesAndFoldersThatComeAndGoDuringTheLookAreNoProblem)
{
    Model a;
    const fs::path git(W2A_SLOW(a.Base()));
    MakeVersion(a, L"a");
    std::atomic<bool> stop{false};
    std::thread other([&] {
        for (int k = 0; !stop; ++k) {
            const fs::path folder = git / ".git/objects" / ("tmp" + std::to_string(k % 7));
            std::error_code ec;
            fs::create_directories(folder / "sub", ec);
            for (int f = 0; f < 8; ++f)
                std::ofstream(folder / "sub" / ("obj" + std::to_string(f))) << "x";
            std::ofstream(git / ".git" / ("pvgit-commit-" + std::to_string(k))) << "record";
            fs::remove(git / ".git" / ("pvgit-commit-" + std::to_string(k)), ec);
            fs::remove_all(folder, ec);
        }
    });
    std::string problem;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    int looks = 0;
    while (problem.empty() && std::chrono::steady_clock::now() < until) {
        problem = ModelRepository::Problem(git.string());
        ++looks;
    }
    stop = true;
    other.join();
    EXPECT_EQ("", problem) << "after " << looks << " looks";
    EXPECT_GT(looks, 10);
}

// A version received with a link in it (the sender's git stored one) is
// checked out as a plain file holding the link's text, never as a link, and
// the next version made here stores it as that file.
TEST(ModelRepository, AVersionThatHoldsALinkIsCheckedOutAndCommittedAsAFile)
{
    Model model;
    MakeVersion(model, L"base");
    vexa::DbPool::CloseAllFreeConnections();
    const fs::path tree(W2A_SLOW(model.Base()));
    const fs::path outside = model.Folder().fsPath() / "outside.txt";
    WriteRepositoryFile(outside, "the user's own file\n");
    ASSERT_EQ(0, SendersGit(tree, {"checkout", "-q", "-b", "other"}));
    fs::create_symlink(outside, tree / "notes.txt");
    ASSERT_EQ(0, SendersGit(tree, {"add", "notes.txt"}));
    ASSERT_EQ(0, SendersGit(tree, {"commit", "-q", "-m", "a link"}));
    ASSERT_NE(std::string::npos, GitOutput(tree, {"ls-tree", "HEAD", "notes.txt"}).find("120000"));
    ASSERT_EQ(0, SendersGit(tree, {"checkout", "-q", "master"}));
    ASSERT_FALSE(fs::exists(fs::symlink_status(tree / "notes.txt")));

    vexa::Database* db = model.Open();
    ASSERT_TRUE(db);
    DbVersions versions(db, model.Base().c_str());
    ASSERT_TRUE(versions.SwitchVersion(L"other", nullptr));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(tree / "notes.txt")));
    EXPECT_EQ(outside.string(), ReadText(tree / "notes.txt"));
    ASSERT_TRUE(UpdateRoad(versions.Database(), RepositoryRoad(1, L"changed")));
    ASSERT_TRUE(versions.CommitChanges(false, L"a change"));
    const std::string listing = GitOutput(tree, {"ls-tree", "-r", "HEAD"});
    EXPECT_EQ(std::string::npos, listing.find("120000")) << listing;
    EXPECT_NE(std::string::npos, listing.find("notes.txt")) << listing;
    // The merge into master brings the file, not a link.
    ASSERT_TRUE(versions.SwitchVersion(L"master", nullptr));
    ASSERT_EQ(0, versions.MergeVersions(L"other", nullptr, false));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(tree / "notes.txt")));
    EXPECT_EQ(std::string::npos, GitOutput(tree, {"ls-tree", "-r", "HEAD"}).find("120000"));
    EXPECT_EQ("the user's own file\n", ReadText(outside));
}
