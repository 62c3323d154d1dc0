#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "DiffRecorder.h"
#include "GitInterface.h"
#include "GitOutputParser.h"
#include "LineReader.h"
#include "LogCapture.h"
#include "StringConvert.h"
#include "ScratchFolder.h"

namespace fs = std::filesystem;
using namespace zyl;
using Names = std::vector<std::wstring>;

namespace {

class TempDir : public plenviatest::ScratchFolder {
public:
    TempDir() : ScratchFolder("pvgit-test") {}
    fs::path path() const { return fsPath(); }
};

std::wstring W(const fs::path& p)
{
    return A2W_SLOW(p.u8string());
}

void WriteFile(const fs::path& file, const std::string& text)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

std::string ReadFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The whole output of one git command in the working tree, and its exit code.
std::string GitOutput(const GitInterface& git, const std::vector<std::wstring>& args, int* rc = nullptr)
{
    auto child = git.CallGit(args);
    std::string out;
    if (child) {
        LineReader reader(child->output);
        while (const char* line = reader.ReadLine())
            out += std::string(line) + "\n";
    }
    int code = GitInterface::EndGitCommand(std::move(child));
    if (rc)
        *rc = code;
    return out;
}

// The messages the log received at a level, each ended by a line feed.
std::string LogText(const zyltest::LogCapture& log, int level)
{
    std::string text;
    for (const zyltest::CapturedEvent& e : log.events())
        if (e.level == level)
            text += e.message + "\n";
    return text;
}

bool Contains(const Names& names, const std::wstring& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

class GitInterfaceTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        testing::internal::CaptureStderr();
        GitInterface::Initialize(nullptr);
        testing::internal::GetCapturedStderr();
    }

    void SetUp() override
    {
        m_base = m_tmp.path() / "model";
        testing::internal::CaptureStderr();
        m_git = std::make_unique<GitInterface>(W(m_base).c_str());
        ASSERT_TRUE(m_git->Init());
        testing::internal::GetCapturedStderr();
    }

    // A model tree with a schema and feature files in classes whose names
    // hold a blank and non-ASCII letters.
    void WriteFeatures(const std::string& roadValue)
    {
        WriteFile(m_base / "exploded" / "schema", "{\"name\": \"m\"}\n");
        WriteFile(m_base / "exploded" / "My Roads" / "3", "[\n[768, {\"v\": " + roadValue + "}]\n]\n");
        WriteFile(m_base / "exploded" / fs::u8path("Gew\xC3\xA4sser") / "0", "[\n[1, {\"v\": 1}]\n]\n");
    }

    // A second repository made as the fixture's, to compare with; null
    // when it could not be made.
    static std::unique_ptr<GitInterface> SecondRepository(const fs::path& base)
    {
        testing::internal::CaptureStderr();
        auto git = std::make_unique<GitInterface>(W(base).c_str());
        const bool made = git->Init();
        testing::internal::GetCapturedStderr();
        return made ? std::move(git) : nullptr;
    }

    int CommitAll(const wchar_t* message)
    {
        m_git->AddAll();
        return m_git->Commit(message);
    }

    TempDir m_tmp;
    fs::path m_base;
    std::unique_ptr<GitInterface> m_git;
};

} // namespace

TEST_F(GitInterfaceTest, InitWritesIgnoreFileAndConfiguration)
{
    EXPECT_TRUE(m_git->IsRepositoryInitialized());
    EXPECT_TRUE(fs::is_directory(m_base / ".git"));
    EXPECT_EQ("TileCache/\nRasters/\nGeneratedTextures/\nRendererCache/\nstyles/previews/\nReelcast.xml\n"
              "ModelExplorer.xml\nScenarios.xml\nThematics.xml\n",
              ReadFile(m_base / ".gitignore"));
    EXPECT_EQ("diff3\n", GitOutput(*m_git, {L"config", L"merge.conflictstyle"}));
    EXPECT_EQ(W2A_SLOW(GitInterface::kUserName) + "\n", GitOutput(*m_git, {L"config", L"user.name"}));
    EXPECT_EQ(W2A_SLOW(GitInterface::kUserEmail) + "\n", GitOutput(*m_git, {L"config", L"user.email"}));

    // A second Init runs nothing and leaves the ignore file as it is.
    WriteFile(m_base / ".gitignore", "mine\n");
    {
        zyltest::LogCapture log;
        EXPECT_TRUE(m_git->Init());
        EXPECT_FALSE(log.contains("cmd: git"));
    }
    EXPECT_EQ("mine\n", ReadFile(m_base / ".gitignore"));
}

// A received model's versions folder without a repository but with a
// dangling link named .gitignore: the ignore file made at the first Init
// went where the link pointed. It is made as itself.
TEST_F(GitInterfaceTest, InitWritesTheIgnoreFileAsItselfNeverWhereALinkPoints)
{
    const fs::path base = m_tmp.path() / "received";
    fs::create_directories(base);
    const fs::path elsewhere = m_tmp.path() / "elsewhere";
    fs::create_directories(elsewhere);
    fs::create_symlink(elsewhere / "made-outside", base / ".gitignore");
    GitInterface git(W(base).c_str());
    testing::internal::CaptureStderr();
    ASSERT_TRUE(git.Init());
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(fs::symlink_status(base / ".gitignore").type(), fs::file_type::regular);
    EXPECT_EQ(ReadFile(base / ".gitignore"), ReadFile(m_base / ".gitignore"));
    EXPECT_FALSE(fs::exists(elsewhere / "made-outside"));
}

TEST_F(GitInterfaceTest, FolderWithTrailingSeparatorIsTheSameWorkingTree)
{
    WriteFile(m_base / "a.txt", "a\n");
    ASSERT_EQ(0, CommitAll(L"one"));
    testing::internal::CaptureStderr();
    GitInterface slash((W(m_base) + L"/").c_str());
    EXPECT_TRUE(slash.IsRepositoryInitialized());
    EXPECT_TRUE(slash.WorkingTreeClean());
    std::wstring current;
    EXPECT_EQ(0, slash.GetCurrentBranch(current));
    EXPECT_EQ(L"master", current);
    // A folder inside the working tree is not a working tree of its own.
    fs::create_directories(m_base / "sub");
    GitInterface inner(W(m_base / "sub").c_str());
    EXPECT_FALSE(inner.IsRepositoryInitialized());
    EXPECT_NE(0, inner.GetCurrentBranch(current));
    testing::internal::GetCapturedStderr();
}

TEST_F(GitInterfaceTest, EchoShowsTheCommandAndEachOutputLineInTheDebugLog)
{
    struct Case {
        std::vector<std::wstring> args;
        std::string echo;
    };
    const Case cases[] = {
        {{L"config", L"core.bare"}, "cmd: git config core.bare\n\tgit: false\n"},
        {{L"config", L"x.y", L"z"}, "cmd: git config x.y z\n"},
    };
    for (const Case& c : cases) {
        zyltest::LogCapture log;
        testing::internal::CaptureStderr();
        EXPECT_EQ(0, m_git->CallGitCommand(c.args));
        EXPECT_EQ("", testing::internal::GetCapturedStderr()) << "the echo is no output of the program";
        EXPECT_EQ(c.echo, LogText(log, zyl::LogLevel::Debug));
        EXPECT_EQ("", LogText(log, zyl::LogLevel::Warn));
    }
}

TEST_F(GitInterfaceTest, ModelBaseGoesToTheDebugLogNotToStandardError)
{
    zyltest::LogCapture log;
    testing::internal::CaptureStderr();
    GitInterface other(W(m_base).c_str());
    std::wstring branch;
    EXPECT_EQ(0, other.GetCurrentBranch(branch));
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    EXPECT_EQ(1, log.count("Git model base: " + m_base.u8string()));
    EXPECT_EQ("", LogText(log, zyl::LogLevel::Warn));
}

TEST_F(GitInterfaceTest, AFailedCommandIsWarnedWithGitsReasonAQuestionIsNot)
{
    struct Case {
        const char* what;
        std::function<int(GitInterface&)> run;
        bool warned;
        std::string reason; // a text of git's that the warning carries
    };
    const std::vector<Case> cases = {
        {"checkout of a missing branch", [](GitInterface& g) { return g.Checkout(L"missing"); }, true, "missing"},
        {"deleting a missing branch", [](GitInterface& g) { return g.DeleteBranch(L"gone"); }, true, "gone"},
        {"a ref name git refuses", [](GitInterface& g) { return g.CheckRefName(L"x..y"); }, false, ""},
    };
    for (const Case& c : cases) {
        zyltest::LogCapture log;
        EXPECT_NE(0, c.run(*m_git)) << c.what;
        const std::string warnings = LogText(log, zyl::LogLevel::Warn);
        if (!c.warned) {
            EXPECT_EQ("", warnings) << c.what;
            continue;
        }
        EXPECT_EQ(0u, warnings.find("git ")) << c.what << ": " << warnings;
        EXPECT_NE(std::string::npos, warnings.find("ended with exit code")) << c.what << ": " << warnings;
        EXPECT_NE(std::string::npos, warnings.find(c.reason)) << c.what << ": " << warnings;
    }
}

TEST_F(GitInterfaceTest, CommitBranchCheckoutDiffAndStatusOnARealRepository)
{
    WriteFeatures("1");
    Names staged, other;
    ASSERT_EQ(0, m_git->Status(staged, other));
    EXPECT_TRUE(staged.empty());
    EXPECT_TRUE(Contains(other, L"exploded/")) << "untracked folder";
    EXPECT_FALSE(m_git->WorkingTreeClean());

    ASSERT_EQ(0, CommitAll(L"First version."));
    EXPECT_TRUE(m_git->WorkingTreeClean());

    const wchar_t* branch = L"proposal-\u00e4";
    ASSERT_EQ(0, m_git->CreateBranch(branch));
    ASSERT_EQ(0, m_git->Checkout(branch));
    std::wstring current;
    ASSERT_EQ(0, m_git->GetCurrentBranch(current));
    EXPECT_EQ(branch, current);
    Names branches;
    current.clear();
    ASSERT_EQ(0, m_git->ListBranches(branches, current));
    EXPECT_EQ((Names{L"master", branch}), branches);
    EXPECT_EQ(branch, current);

    // Edit one feature file; the status sees a working tree change, then a
    // staged one.
    WriteFeatures("2");
    staged.clear();
    other.clear();
    ASSERT_EQ(0, m_git->Status(staged, other));
    EXPECT_EQ((Names{L"exploded/My Roads/3"}), other);
    ASSERT_EQ(0, m_git->AddAll());
    staged.clear();
    other.clear();
    ASSERT_EQ(0, m_git->Status(staged, other));
    EXPECT_EQ((Names{L"exploded/My Roads/3"}), staged);
    EXPECT_TRUE(other.empty());

    // A non-ASCII class gets a new file; the schema changes too.
    WriteFile(m_base / "exploded" / fs::u8path("Gew\xC3\xA4sser") / "1", "[\n[300, {}]\n]\n");
    WriteFile(m_base / "exploded" / "schema", "{\"name\": \"n\"}\n");
    WriteFile(m_base / "styles" / "Roof.XML", "<r/>\n");
    ASSERT_EQ(0, CommitAll(L"Second"));
    EXPECT_TRUE(m_git->FileChanged(L"master", L"exploded/My Roads/3"));
    EXPECT_FALSE(m_git->FileChanged(branch, L"exploded/My Roads/3"));
    EXPECT_FALSE(m_git->FileChanged(L"master", L"exploded/Gew\u00e4sser/0"));

    DiffRecorder diff;
    ASSERT_EQ(0, m_git->DiffBranches(L"HEAD", L"master", nullptr, &diff));
    // git orders paths bytewise: "Gewässer" before "My Roads", the schema
    // last inside exploded/, then styles/.
    EXPECT_EQ((std::vector<std::string>{"class:Gew\xC3\xA4sser", "file:1", "line:-[", "line:-[300, {}]", "line:-]",
                                        "endclass", "class:My Roads", "file:3", "line:-[768, {\"v\": 2}]",
                                        "line:+[768, {\"v\": 1}]", "endclass", "style:Roof.XML"}),
              diff.events);

    DiffRecorder sinceHead;
    WriteFeatures("5");
    ASSERT_EQ(0, m_git->DiffBranches(nullptr, L"head", L"exploded/My Roads/3", &sinceHead));
    EXPECT_EQ((std::vector<std::string>{"class:My Roads", "file:3", "line:-[768, {\"v\": 2}]",
                                        "line:+[768, {\"v\": 5}]", "endclass"}),
              sinceHead.events);
    ASSERT_EQ(0, m_git->Reset());
    EXPECT_TRUE(m_git->WorkingTreeClean());

    std::vector<GitCommitRec> commits;
    ASSERT_EQ(0, m_git->ListCommits(true, commits));
    ASSERT_EQ(2u, commits.size());
    // Commits made within one second may list in either order.
    std::map<std::wstring, std::string> idBySubject;
    for (const GitCommitRec& c : commits)
        idBySubject[c.subject] = c.id.c_str();
    ASSERT_EQ(1u, idBySubject.count(L"First version")); // the full stop is trimmed
    ASSERT_EQ(1u, idBySubject.count(L"Second"));
    EXPECT_EQ(40u, idBySubject[L"Second"].size());

    GitCommitId base;
    ASSERT_EQ(0, m_git->MergeBase(base, L"master", branch));
    EXPECT_EQ(idBySubject[L"First version"], base.c_str());

    std::wstring date = m_git->GetLastModifiedDate(branch);
    EXPECT_EQ(25u, date.size()) << W2A_SLOW(date); // "YYYY-MM-DD hh:mm:ss +zzzz"
    EXPECT_EQ(L"", m_git->GetLastModifiedDate(L"no-such-branch"));
    EXPECT_EQ(L"", m_git->GetLastSyncedDate(branch)); // no origin

    ASSERT_EQ(0, m_git->Checkout(L"master"));
    ASSERT_EQ(0, m_git->DeleteBranch(branch));
    branches.clear();
    m_git->ListBranches(branches, current);
    EXPECT_EQ((Names{L"master"}), branches);
}

TEST_F(GitInterfaceTest, ConflictingMergeReportsMarkersInFileOrder)
{
    WriteFile(m_base / "exploded" / "Roads" / "7", "[\n[1792, {\"a\": 0}]\n]\n");
    ASSERT_EQ(0, CommitAll(L"base"));
    ASSERT_EQ(0, m_git->CreateBranch(L"other"));
    WriteFile(m_base / "exploded" / "Roads" / "7", "[\n[1792, {\"a\": 1}]\n]\n");
    ASSERT_EQ(0, CommitAll(L"mine"));
    ASSERT_EQ(0, m_git->Checkout(L"other"));
    WriteFile(m_base / "exploded" / "Roads" / "7", "[\n[1792, {\"a\": 2}]\n]\n");
    ASSERT_EQ(0, CommitAll(L"theirs"));
    ASSERT_EQ(0, m_git->Checkout(L"master"));

    EXPECT_NE(0, m_git->Merge(L"other"));
    DiffRecorder diff;
    m_git->DiffBranches(nullptr, nullptr, L"exploded/Roads/7", &diff);
    std::vector<std::string> markers;
    for (const std::string& e : diff.events) {
        if (e == "mine" || e == "base" || e == "theirs" || e == "end")
            markers.push_back(e);
    }
    EXPECT_EQ((std::vector<std::string>{"mine", "base", "theirs", "end"}), markers);
    ASSERT_GE(diff.events.size(), 2u);
    EXPECT_EQ("class:Roads", diff.events[0]);
    EXPECT_EQ("file:7", diff.events[1]);
    EXPECT_EQ("endclass", diff.events.back());
    EXPECT_NE(diff.events.end(), std::find(diff.events.begin(), diff.events.end(), "line:++[1792, {\"a\": 0}]"));

    Names staged, other;
    m_git->Status(staged, other);
    EXPECT_EQ((Names{L"exploded/Roads/7"}), other); // "UU" is not staged
    EXPECT_EQ(0, m_git->Reset());
}

TEST_F(GitInterfaceTest, HostileNamesAreRefusedOrPassedThroughUnharmed)
{
    WriteFile(m_base / "a.txt", "a\n");
    ASSERT_EQ(0, CommitAll(L"base"));
    const fs::path pwned = m_base / "pwned";

    // Names git could take for options, and names git refuses, never run.
    auto capture = std::make_unique<zyltest::LogCapture>();
    EXPECT_EQ(1, m_git->CreateBranch(L"-f"));
    EXPECT_EQ(1, m_git->CreateBranch(L"--help"));
    EXPECT_EQ(1, m_git->Checkout(L"--orphan=x"));
    EXPECT_EQ(1, m_git->CreateBranch(L"a..b"));
    EXPECT_EQ(1, m_git->CreateBranch(L".."));
    EXPECT_EQ(1, m_git->CreateBranch(L"has blank"));
    EXPECT_EQ(1, m_git->DeleteBranch(L"-D"));
    EXPECT_EQ(1, m_git->Merge(L"--abort"));
    EXPECT_EQ(1, m_git->AddRemote(L"--upload-pack=touch pwned", L"evil"));
    EXPECT_EQ(1, m_git->AddRemote(L"/tmp/x", L"-v"));
    EXPECT_EQ(1, m_git->DiffBranches(L"--output=pwned", nullptr, nullptr, nullptr));
    EXPECT_EQ(1, m_git->CreateTrackingBranch(L"x", L"--unset-upstream"));
    EXPECT_FALSE(m_git->Push(L"--receive-pack=touch pwned", nullptr));
    EXPECT_EQ(1, m_git->CreateTrackingBranch(L"", L"origin/master"));
    EXPECT_EQ(1, m_git->CheckRefName(L"a\\b"));
    GitCommitId base;
    EXPECT_EQ(1, m_git->MergeBase(base, L"-x", L"master"));
    EXPECT_FALSE(capture->contains("cmd: git")) << "refused names must not reach git:\n"
                                                << LogText(*capture, zyl::LogLevel::Debug);
    capture.reset();
    EXPECT_FALSE(fs::exists(pwned));
    Names branches;
    std::wstring current;
    m_git->ListBranches(branches, current);
    EXPECT_EQ((Names{L"master"}), branches);

    // Characters a shell would act on reach git as one unchanged argument.
    const std::wstring odd = L"a;b\"c'd$(touch_pwned)`x`";
    testing::internal::CaptureStderr();
    EXPECT_EQ(0, m_git->CreateBranch(odd.c_str()));
    EXPECT_EQ(0, m_git->CheckRefName(L"x;y\"z"));
    EXPECT_NE(0, m_git->CheckRefName(L"x..y"));
    testing::internal::GetCapturedStderr();
    branches.clear();
    m_git->ListBranches(branches, current);
    EXPECT_EQ((Names{odd, L"master"}), branches);

    const std::wstring message = L"-m; rm -rf \"x\" $(touch pwned) 'q' \u00fc end";
    WriteFile(m_base / "a.txt", "b\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(0, m_git->Commit(message.c_str()));
    testing::internal::GetCapturedStderr();
    std::vector<GitCommitRec> commits;
    m_git->ListCommits(false, commits);
    ASSERT_FALSE(commits.empty());
    EXPECT_EQ(L"m; rm -rf \"x\" $(touch pwned) 'q' \u00fc end", commits[0].subject); // trimmed ends only
    EXPECT_FALSE(fs::exists(pwned));

    // A path that looks like an option stays a path.
    WriteFile(m_base / "exploded" / "-C" / "1", "[1]\n");
    EXPECT_FALSE(m_git->FileChanged(L"master", L"exploded/-C/1"));
}

TEST_F(GitInterfaceTest, RemotesCloneFetchPushAndPendingChanges)
{
    WriteFile(m_base / "exploded" / "Roads" / "0", "[1]\n");
    ASSERT_EQ(0, CommitAll(L"base"));
    const fs::path bare = m_tmp.path() / "remote.git";
    ASSERT_EQ(0, m_git->CreateBareClone(W(bare).c_str()));
    ASSERT_TRUE(fs::exists(bare / "HEAD"));

    EXPECT_FALSE(m_git->HasOrigin());
    ASSERT_EQ(0, m_git->AddRemote(W(bare), L"origin"));
    EXPECT_TRUE(m_git->HasOrigin());
    Names remotes;
    ASSERT_EQ(0, m_git->ListRemotes(remotes, true));
    ASSERT_EQ(2u, remotes.size());
    EXPECT_EQ(L"origin\t" + W(bare) + L" (fetch)", remotes[0]);
    ASSERT_TRUE(m_git->Push());
    EXPECT_EQ(25u, m_git->GetLastSyncedDate(L"master").size());

    // A second working tree clones the remote, commits and pushes.
    GitInterface second(W(m_tmp.path() / "second").c_str());
    ASSERT_EQ(0, second.Clone(W(bare).c_str(), L"master"));
    EXPECT_EQ(1, second.Clone(W(bare).c_str(), L"master")); // .gitignore exists now
    second.Config();
    WriteFile(m_tmp.path() / "second" / "exploded" / "Roads" / "0", "[2]\n");
    ASSERT_EQ(0, second.AddAll());
    ASSERT_EQ(0, second.Commit(L"remote change"));
    ASSERT_EQ(0, second.CreateBranch(L"feature"));
    ASSERT_EQ(0, second.PushAll(nullptr));

    Names pending;
    ASSERT_EQ(0, m_git->ListRemoteBranchesWithPendingChanges(pending));
    EXPECT_EQ((Names{L"feature", L"master"}), pending);

    Names fetched;
    ASSERT_EQ(0, m_git->Fetch(L"origin", fetched));
    EXPECT_EQ((Names{L"feature", L"master"}), fetched);
    Names remoteBranches;
    ASSERT_EQ(0, m_git->ListRemoteBranches(remoteBranches));
    EXPECT_EQ((Names{L"origin/feature", L"origin/master"}), remoteBranches);

    // Local master is behind origin/master: its head differs, so it is listed.
    Names localPending;
    ASSERT_EQ(0, m_git->ListLocalBranchesWithPendingChanges(localPending));
    EXPECT_EQ((Names{L"master"}), localPending);

    Names locals = {L"master"};
    ASSERT_EQ(0, m_git->CreateLocalTrackingBranches(locals, remoteBranches));
    Names branches;
    std::wstring current;
    m_git->ListBranches(branches, current);
    EXPECT_EQ((Names{L"feature", L"master"}), branches);

    // After merging origin/master the heads are equal: nothing pending.
    ASSERT_EQ(0, m_git->CallGitCommand({L"merge", L"--ff-only", L"origin/master"}));
    localPending.clear();
    ASSERT_EQ(0, m_git->ListLocalBranchesWithPendingChanges(localPending));
    EXPECT_TRUE(localPending.empty());
    ASSERT_EQ(0, m_git->RemoveRemote(L"origin"));
    EXPECT_FALSE(m_git->HasOrigin());
}

TEST_F(GitInterfaceTest, PasswordsInRemoteAddressesAreMaskedInMessages)
{
    std::string echo;
    {
        zyltest::LogCapture log;
        ASSERT_EQ(0, m_git->AddRemote(L"https://user:s3cret@example.invalid/repo.git", L"origin"));
        // A failing command carries git's output into the warning: masked too.
        EXPECT_NE(0, m_git->CallGitCommand({L"fetch", L"https://user:s3cret@127.0.0.1:9/repo.git"}));
        echo = LogText(log, zyl::LogLevel::Debug) + LogText(log, zyl::LogLevel::Warn);
        EXPECT_NE(std::string::npos, LogText(log, zyl::LogLevel::Warn).find("ended with exit code"));
    }
    EXPECT_EQ(std::string::npos, echo.find("s3cret")) << echo;
    EXPECT_NE(std::string::npos, echo.find("https://user:***@example.invalid/repo.git")) << echo;

    const std::vector<std::pair<std::wstring, std::wstring>> cases = {
        {L"https://u:p@h/x", L"https://u:***@h/x"},
        {L"fatal: unable to access 'https://u:p%40w@h:8443/r/': x",
         L"fatal: unable to access 'https://u:***@h:8443/r/': x"},
        {L"ssh://git@host/repo", L"ssh://git@host/repo"},
        {L"https://host/repo user:pw@x", L"https://host/repo user:pw@x"},
        {L"a http://a:b@c and ftp://d:e@f", L"a http://a:***@c and ftp://d:***@f"},
    };
    for (const auto& [text, masked] : cases)
        EXPECT_EQ(masked, GitInterface::MaskPasswords(text));
}

TEST_F(GitInterfaceTest, MissingWorkingTreeRunsNothing)
{
    GitInterface missing(W(m_tmp.path() / "absent").c_str());
    zyltest::LogCapture log;
    EXPECT_EQ(-1, missing.AddAll());
    EXPECT_EQ("cmd: git add -A\nFailed to create child process - no output.\n", LogText(log, zyl::LogLevel::Debug));
    EXPECT_TRUE(log.contains("Failed to create child process."));
    EXPECT_FALSE(missing.WorkingTreeClean());
    EXPECT_FALSE(fs::exists(m_tmp.path() / "absent"));
}

TEST(GitInitialize, MissingGitThrowsAndGitFolderGoesFirstInPath)
{
    TempDir tmp;
    const char* old = std::getenv("PATH");
    std::string saved = old ? old : "";
    setenv("PATH", tmp.path().c_str(), 1);
    testing::internal::CaptureStderr();
    EXPECT_THROW(GitInterface::Initialize(nullptr), std::runtime_error);
    testing::internal::GetCapturedStderr();

    // A git folder whose bin/ holds a git: it is found first.
    fs::create_directories(tmp.path() / "git" / "bin");
    fs::create_symlink("/usr/bin/git", tmp.path() / "git" / "bin" / "git");
    zyltest::LogCapture log;
    EXPECT_NO_THROW(GitInterface::Initialize(W(tmp.path() / "git").c_str()));
    const std::string echo = LogText(log, zyl::LogLevel::Debug);
    EXPECT_EQ(0u, echo.find("cmd: git  --version\n\tgit: git version ")) << echo;
    EXPECT_EQ(0u, std::string(std::getenv("PATH")).find((tmp.path() / "git" / "bin").string() + "/:"));
    setenv("PATH", saved.c_str(), 1);
}

namespace {

// A commit object's text without its author and committer lines (their
// times differ between two commits made one after the other).
std::string CommitWithoutPeople(const GitInterface& git, const wchar_t* revision)
{
    std::string text = GitOutput(git, {L"cat-file", L"commit", revision});
    std::string out;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("author ", 0) != 0 && line.rfind("committer ", 0) != 0)
            out += line + "\n";
    return out;
}

// Every git run of the process while it lives goes through a script on
// PATH that notes its subcommand, then runs the real git.
class NotedGitRuns {
public:
    NotedGitRuns()
    {
        std::string realGit;
        if (std::FILE* pipe = popen("command -v git", "r")) {
            char buffer[512] = {};
            if (std::fgets(buffer, sizeof buffer, pipe))
                realGit = buffer;
            pclose(pipe);
        }
        realGit.erase(realGit.find_last_not_of("\n") + 1);
        EXPECT_FALSE(realGit.empty());
        WriteFile(
            m_folder.path() / "git",
            "#!/bin/sh\nfor a; do case \"$a\" in -c) skip=1;; -*) ;; *) if [ -z \"$skip\" ]; then echo \"$a\" >> '" +
                Log().string() + "'; break; fi; skip=;; esac; done\nexec '" + realGit + "' \"$@\"\n");
        fs::permissions(m_folder.path() / "git", fs::perms::owner_all);
        m_path = std::getenv("PATH");
        setenv("PATH", (m_folder.path().string() + ":" + m_path).c_str(), 1);
    }
    ~NotedGitRuns() { setenv("PATH", m_path.c_str(), 1); }
    NotedGitRuns(const NotedGitRuns&) = delete;
    NotedGitRuns& operator=(const NotedGitRuns&) = delete;

    fs::path Log() const { return m_folder.path() / "runs"; }
    // Whether a run of the subcommand was noted since the last Forget.
    bool Ran(const std::string& subcommand) const
    {
        std::istringstream lines(ReadFile(Log()));
        for (std::string line; std::getline(lines, line);)
            if (line == subcommand)
                return true;
        return false;
    }
    void Forget() const { fs::remove(Log()); }

private:
    TempDir m_folder;
    std::string m_path;
};

} // namespace

// The staged changes are committed as git's own commit would commit them:
// the same tree, parents, cleaned message and reflog entry, the first
// commit of a branch included.
TEST_F(GitInterfaceTest, CommittingTheStagedChangesMakesGitsCommit)
{
    TempDir otherFolder;
    const fs::path otherBase = otherFolder.path() / "model";
    const std::unique_ptr<GitInterface> other = SecondRepository(otherBase);
    ASSERT_TRUE(other);
    GitInterface& theirs = *other;

    // Nothing staged before the first commit: no commit, no error.
    bool committed = true;
    EXPECT_EQ(0, m_git->CommitStaged(L"Nothing yet.", &committed));
    EXPECT_FALSE(committed);
    EXPECT_EQ(GitOutput(*m_git, {L"rev-list", L"--all", L"--count"}), "0\n");

    const std::wstring messages[] = {L"\n  \nImported.  \n\n\n\tSource: a b\t\r\n \nend\n\n",
                                     L"Second version \u00e4\nwith a body line"};
    for (int round = 0; round < 2; ++round) {
        for (const fs::path& base : {m_base, otherBase}) {
            WriteFeatures(std::to_string(round + 1));
            if (base != m_base)
                fs::copy(m_base / "exploded", base / "exploded",
                         fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        }
        ASSERT_EQ(0, m_git->AddAll());
        ASSERT_TRUE(m_git->HasStagedChanges());
        committed = false;
        ASSERT_EQ(0, m_git->CommitStaged(messages[round].c_str(), &committed));
        EXPECT_TRUE(committed);
        ASSERT_EQ(0, theirs.AddAll());
        int rc = -1;
        GitOutput(theirs, {L"commit", L"-q", L"-m", messages[round]}, &rc);
        ASSERT_EQ(0, rc);

        // Same tree and message; the parents differ only by their times.
        std::string ours = CommitWithoutPeople(*m_git, L"HEAD"), git = CommitWithoutPeople(theirs, L"HEAD");
        const auto dropParents = [](std::string& text, size_t count) {
            size_t at = 0;
            for (size_t n = 0; n < count; ++n) {
                at = text.find("\nparent ", at);
                ASSERT_NE(at, std::string::npos);
                text.erase(at + 1, 48);
            }
        };
        dropParents(ours, size_t(round));
        dropParents(git, size_t(round));
        EXPECT_EQ(ours, git) << "round " << round;
        EXPECT_EQ(GitOutput(*m_git, {L"reflog", L"-1", L"--format=%gs", L"HEAD"}),
                  GitOutput(theirs, {L"reflog", L"-1", L"--format=%gs", L"HEAD"}));
        EXPECT_EQ(GitOutput(*m_git, {L"reflog", L"-1", L"--format=%gs", L"master"}),
                  GitOutput(theirs, {L"reflog", L"-1", L"--format=%gs", L"master"}));
        EXPECT_EQ(GitOutput(*m_git, {L"rev-list", L"--count", L"HEAD"}), std::to_string(round + 1) + "\n");
        EXPECT_TRUE(m_git->WorkingTreeClean());
        EXPECT_FALSE(m_git->HasStagedChanges());
    }
    // Nothing staged after them: HEAD stays.
    const std::string head = GitOutput(*m_git, {L"rev-parse", L"HEAD"});
    EXPECT_EQ(0, m_git->CommitStaged(L"Nothing new.", &committed));
    EXPECT_FALSE(committed);
    EXPECT_EQ(head, GitOutput(*m_git, {L"rev-parse", L"HEAD"}));
}

// The commit of the index and the branch's move are made without git
// where git takes the identity from the repository's settings: the commit
// is the one "git commit-tree" makes at the same time, the reflog entries
// are git's, the repository stays whole and no lock is left. A setting or
// variable that changes what git writes, or a lock another writer holds,
// leaves the step to git.
TEST_F(GitInterfaceTest, TheCommitAndTheBranchMoveAreGitsWithoutGitRuns)
{
    NotedGitRuns noted;
    const auto ran = [&](const std::string& subcommand) { return noted.Ran(subcommand); };
    const fs::path runs = noted.Log();
    // The commit git's commit-tree makes of the same tree, parent and
    // message at the commit's own time.
    const auto gitsCommit = [&](const std::string& revision) {
        const std::string object = GitOutput(*m_git, {L"cat-file", L"commit", A2W_SLOW(revision)});
        const size_t at = object.find("\ncommitter ");
        const size_t end = object.find('\n', at + 1);
        const std::string who = object.substr(at + 11, end - at - 11);
        const std::string date = who.substr(who.find("> ") + 2);
        const std::string message = object.substr(object.find("\n\n") + 2);
        std::string command = "GIT_AUTHOR_DATE='" + date + "' GIT_COMMITTER_DATE='" + date + "' git -C '" +
                              m_base.string() + "' commit-tree " + object.substr(5, 40);
        if (object.compare(46, 7, "parent ") == 0)
            command += " -p " + object.substr(53, 40);
        const fs::path messageFile = m_tmp.path() / "message";
        WriteFile(messageFile, message);
        command += " -F '" + messageFile.string() + "'";
        std::FILE* pipe = popen(command.c_str(), "r");
        char buffer[64] = {};
        const bool read = pipe && std::fgets(buffer, sizeof buffer, pipe);
        if (pipe)
            pclose(pipe);
        return std::make_pair(read ? std::string(buffer, 40) : std::string(), who);
    };

    std::string previous(40, '0');
    const wchar_t* messages[] = {L"First version.\n\nSource: a b", L"Second version \u00e4"};
    for (int round = 0; round < 2; ++round) {
        WriteFeatures(std::to_string(round + 1));
        ASSERT_EQ(0, m_git->AddAll());
        fs::remove(runs);
        bool committed = false;
        ASSERT_EQ(0, m_git->CommitStaged(messages[round], &committed));
        EXPECT_TRUE(committed);
        EXPECT_FALSE(ran("commit-tree")) << ReadFile(runs);
        EXPECT_FALSE(ran("update-ref")) << ReadFile(runs);
        const std::string head = GitOutput(*m_git, {L"rev-parse", L"HEAD"}).substr(0, 40);
        const auto [git, who] = gitsCommit(head);
        EXPECT_EQ(git, head) << "round " << round;
        EXPECT_EQ(who.rfind(W2A_SLOW(GitInterface::kUserName) + " <" + W2A_SLOW(GitInterface::kUserEmail) + "> ", 0),
                  0u);
        // The entry git's update-ref writes, in both logs.
        const std::string subject =
            W2A_SLOW(std::wstring(messages[round]).substr(0, std::wstring(messages[round]).find(L'\n')));
        const std::string entry = previous + " " + head + " " + who + "\t" +
                                  (round == 0 ? "commit (initial): " : "commit: ") + subject + "\n";
        for (const fs::path log :
             {m_base / ".git" / "logs" / "HEAD", m_base / ".git" / "logs" / "refs" / "heads" / "master"}) {
            const std::string text = ReadFile(log);
            ASSERT_GE(text.size(), entry.size()) << log;
            EXPECT_EQ(text.substr(text.size() - entry.size()), entry) << log;
        }
        EXPECT_EQ(GitOutput(*m_git, {L"reflog", L"-1", L"--format=%gs", L"HEAD"}),
                  (round == 0 ? "commit (initial): " : "commit: ") + subject + "\n");
        int rc = -1;
        GitOutput(*m_git, {L"fsck", L"--strict", L"--no-progress"}, &rc);
        EXPECT_EQ(0, rc);
        EXPECT_FALSE(fs::exists(m_base / ".git" / "HEAD.lock"));
        EXPECT_FALSE(fs::exists(m_base / ".git" / "refs" / "heads" / "master.lock"));
        EXPECT_TRUE(m_git->WorkingTreeClean());
        previous = head;
    }

    // Settings and variables that change what git writes: git's steps.
    int rc = -1;
    GitOutput(*m_git, {L"config", L"author.name", L"Someone Else"}, &rc);
    ASSERT_EQ(0, rc);
    WriteFeatures("3");
    ASSERT_EQ(0, m_git->AddAll());
    fs::remove(runs);
    ASSERT_EQ(0, m_git->CommitStaged(L"Third version."));
    EXPECT_TRUE(ran("commit-tree"));
    EXPECT_TRUE(ran("update-ref"));
    EXPECT_EQ(GitOutput(*m_git, {L"log", L"-1", L"--format=%an|%cn|%s"}),
              "Someone Else|" + W2A_SLOW(GitInterface::kUserName) + "|Third version.\n");
    GitOutput(*m_git, {L"config", L"--unset", L"author.name"}, &rc);
    ASSERT_EQ(0, rc);

    setenv("GIT_COMMITTER_DATE", "1600000000 +0200", 1);
    WriteFeatures("4");
    ASSERT_EQ(0, m_git->AddAll());
    fs::remove(runs);
    const int dated = m_git->CommitStaged(L"Fourth version.");
    unsetenv("GIT_COMMITTER_DATE");
    ASSERT_EQ(0, dated);
    EXPECT_TRUE(ran("commit-tree"));
    EXPECT_EQ(GitOutput(*m_git, {L"log", L"-1", L"--format=%ct %s"}), "1600000000 Fourth version.\n");

    // A lock another writer holds: git's update-ref, which refuses; the
    // branch stays, and so does the other writer's lock.
    const std::string before = GitOutput(*m_git, {L"rev-parse", L"HEAD"});
    const fs::path held = m_base / ".git" / "refs" / "heads" / "master.lock";
    WriteFile(held, "");
    WriteFeatures("5");
    ASSERT_EQ(0, m_git->AddAll());
    fs::remove(runs);
    EXPECT_NE(0, m_git->CommitStaged(L"Fifth version."));
    EXPECT_TRUE(ran("update-ref"));
    EXPECT_EQ(before, GitOutput(*m_git, {L"rev-parse", L"HEAD"}));
    EXPECT_TRUE(fs::exists(held));
    EXPECT_FALSE(fs::exists(m_base / ".git" / "HEAD.lock"));
    fs::remove(held);
}

// Staging a commit's stored files and everything else "git add -A" would
// stage is one run of update-index where this process finds the other
// paths itself: the index is the one "git add -A" makes of the same tree
// (changed, gone, new and executable files; ignored ones left out, a
// tracked one below an ignored folder updated). A link in the tree leaves
// it to the two runs.
TEST_F(GitInterfaceTest, StagingStoredFilesIsOneRunWithTheIndexGitsAddMakes)
{
    TempDir otherFolder;
    const fs::path otherBase = otherFolder.path() / "model";
    const std::unique_ptr<GitInterface> other = SecondRepository(otherBase);
    ASSERT_TRUE(other);
    GitInterface& theirs = *other;
    const auto both = [&](const std::function<void(const fs::path&)>& change) {
        change(m_base);
        change(otherBase);
    };
    both([](const fs::path& base) {
        WriteFile(base / "exploded" / "schema", "{}\n");
        WriteFile(base / "exploded" / "A" / "0", "[1]\n");
        WriteFile(base / "exploded" / "A" / "1", "[2]\n");
        WriteFile(base / "styles" / "a.xml", "<a/>\n");
        WriteFile(base / "TileCache" / "kept", "tracked below an ignored folder\n");
    });
    int rc = -1;
    for (GitInterface* git : {m_git.get(), &theirs}) {
        ASSERT_EQ(0, git->AddAll());
        GitOutput(*git, {L"add", L"-f", L"TileCache/kept"}, &rc);
        ASSERT_EQ(0, rc);
        GitOutput(*git, {L"commit", L"-q", L"-m", L"First."}, &rc);
        ASSERT_EQ(0, rc);
    }
    both([](const fs::path& base) {
        WriteFile(base / "exploded" / "A" / "0", "[1, 2]\n"); // stored below
        WriteFile(base / "exploded" / "B" / "0", "[3]\n");    // stored below, new
        fs::remove(base / "exploded" / "A" / "1");
        WriteFile(base / "styles" / "a.xml", "<a b=\"1\"/>\n");
        WriteFile(base / "styles" / "new.xml", "<n/>\n");
        fs::permissions(base / "exploded" / "schema", fs::perms::owner_exec, fs::perm_options::add);
        WriteFile(base / "TileCache" / "kept", "changed\n");
        WriteFile(base / "TileCache" / "0" / "tile", "ignored\n");
        WriteFile(base / "Reelcast.xml", "ignored\n");
    });
    // The stored files' blobs, as the commit's stager stores them.
    std::map<std::string, std::string> stored;
    for (const char* path : {"exploded/A/0", "exploded/B/0"}) {
        const std::string blob = GitOutput(*m_git, {L"hash-object", L"-w", A2W_SLOW(path)}, &rc);
        ASSERT_EQ(0, rc);
        stored[path] = blob.substr(0, 40);
    }
    {
        NotedGitRuns noted;
        ASSERT_EQ(0, m_git->AddAll(stored));
        EXPECT_TRUE(noted.Ran("update-index"));
        EXPECT_FALSE(noted.Ran("add")) << ReadFile(noted.Log());
    }
    ASSERT_EQ(0, theirs.AddAll());
    const std::string index = GitOutput(*m_git, {L"ls-files", L"-s"});
    EXPECT_EQ(index, GitOutput(theirs, {L"ls-files", L"-s"}));
    EXPECT_NE(index.find("100755 "), std::string::npos) << index;
    EXPECT_NE(index.find("\tTileCache/kept\n"), std::string::npos) << index;
    EXPECT_EQ(index.find("TileCache/0"), std::string::npos) << index;
    // Nothing left unstaged or untracked.
    EXPECT_EQ(GitOutput(*m_git, {L"diff", L"--name-only"}), "");
    EXPECT_EQ(GitOutput(*m_git, {L"ls-files", L"--others", L"--exclude-standard"}), "");

    // A link: "git add -A" stages it its own way.
    both([](const fs::path& base) {
        WriteFile(base / "exploded" / "A" / "0", "[4]\n");
        fs::create_symlink("schema", base / "exploded" / "link");
    });
    stored.clear();
    stored["exploded/A/0"] = GitOutput(*m_git, {L"hash-object", L"-w", L"exploded/A/0"}).substr(0, 40);
    {
        NotedGitRuns noted;
        ASSERT_EQ(0, m_git->AddAll(stored));
        EXPECT_TRUE(noted.Ran("add"));
    }
    ASSERT_EQ(0, theirs.AddAll());
    EXPECT_EQ(GitOutput(*m_git, {L"ls-files", L"-s"}), GitOutput(theirs, {L"ls-files", L"-s"}));
}

// The index's tree written by this process is the one git writes; an
// entry whose object the repository lacks, or a setting of how objects are
// written, leaves it to git, with nothing written.
TEST_F(GitInterfaceTest, TheIndexTreeIsGitsOrLeftToGit)
{
    WriteFeatures("1");
    ASSERT_EQ(0, m_git->AddAll());
    std::wstring tree;
    ASSERT_TRUE(GitBlobStager::WriteIndexTree(*m_git, tree));
    int rc = -1;
    EXPECT_EQ(W2A_SLOW(tree) + "\n", GitOutput(*m_git, {L"write-tree"}, &rc));
    EXPECT_EQ(0, rc);
    EXPECT_EQ("tree\n", GitOutput(*m_git, {L"cat-file", L"-t", tree}));

    const auto objects = [&] {
        size_t count = 0;
        for (const auto& e : fs::recursive_directory_iterator(m_base / ".git" / "objects"))
            count += e.is_regular_file() ? 1 : 0;
        return count;
    };
    WriteFile(m_base / "exploded" / "schema", "{\"name\": \"changed\"}\n");
    ASSERT_EQ(0, m_git->AddAll());
    GitOutput(*m_git,
              {L"update-index", L"--add", L"--cacheinfo", L"100644,1234567890123456789012345678901234567890,ghost"},
              &rc);
    ASSERT_EQ(0, rc);
    const size_t before = objects();
    std::wstring none;
    EXPECT_FALSE(GitBlobStager::WriteIndexTree(*m_git, none));
    EXPECT_EQ(before, objects());
    GitOutput(*m_git, {L"write-tree"}, &rc);
    EXPECT_NE(0, rc);

    GitOutput(*m_git, {L"rm", L"--cached", L"-q", L"ghost"}, &rc);
    ASSERT_EQ(0, rc);
    GitOutput(*m_git, {L"config", L"core.compression", L"9"}, &rc);
    ASSERT_EQ(0, rc);
    const size_t set = objects();
    EXPECT_FALSE(GitBlobStager::WriteIndexTree(*m_git, none));
    EXPECT_EQ(set, objects());
}

// Where git's commit does more than store the index's tree, it is the
// commit: a merge in progress gets its second parent. A hook of the
// repository runs in neither.
TEST_F(GitInterfaceTest, CommittingDuringAMergeIsGitsOwnCommitAndNoHookRuns)
{
    WriteFeatures("1");
    ASSERT_EQ(0, CommitAll(L"First version."));
    ASSERT_EQ(0, m_git->CreateBranch(L"other"));
    ASSERT_EQ(0, m_git->Checkout(L"other"));
    WriteFile(m_base / "exploded" / "schema", "{\"name\": \"other\"}\n");
    ASSERT_EQ(0, CommitAll(L"Other version."));
    ASSERT_EQ(0, m_git->Checkout(L"master"));
    WriteFeatures("2");
    ASSERT_EQ(0, CommitAll(L"Second version."));
    int rc = -1;
    GitOutput(*m_git, {L"merge", L"--no-ff", L"--no-commit", L"other"}, &rc);
    ASSERT_EQ(0, rc);
    ASSERT_TRUE(fs::exists(m_base / ".git" / "MERGE_HEAD"));
    ASSERT_EQ(0, m_git->CommitStaged(L"Committing merge other"));
    EXPECT_FALSE(fs::exists(m_base / ".git" / "MERGE_HEAD"));
    EXPECT_EQ(GitOutput(*m_git, {L"rev-list", L"--parents", L"-n", L"1", L"HEAD"}).size(), 3u * 41u);

    const fs::path hook = m_base / ".git" / "hooks" / "post-commit";
    WriteFile(hook, "#!/bin/sh\ntouch hook-ran\n");
    fs::permissions(hook, fs::perms::owner_all);
    WriteFeatures("3");
    ASSERT_EQ(0, m_git->AddAll());
    ASSERT_EQ(0, m_git->CommitStaged(L"Third version."));
    EXPECT_EQ(GitOutput(*m_git, {L"log", L"-1", L"--format=%s"}), "Third version.\n");
    EXPECT_FALSE(fs::exists(m_base / "hook-ran"));
    bool committed = true;
    EXPECT_EQ(0, m_git->CommitStaged(L"Nothing new.", &committed));
    EXPECT_FALSE(committed);
    EXPECT_FALSE(fs::exists(m_base / "hook-ran"));
}

// The message cleaning is git's own ("git stripspace" without comments).
TEST_F(GitInterfaceTest, CommitMessagesAreCleanedAsGitCleansThem)
{
    const std::string cases[] = {"one",  "one\n",   "  \n\none  \t\n\n\n two\r\n\n", "a\n \n\t\nb",
                                 "\n\n", "x\ty \n", "\xC3\xA4 \n\n\n\xC3\xB6"};
    for (const std::string& text : cases) {
        const fs::path in = m_tmp.path() / "message";
        WriteFile(in, text);
        std::string want;
        {
            const std::string command = "git stripspace < '" + in.u8string() + "'";
            std::FILE* pipe = popen(command.c_str(), "r");
            ASSERT_TRUE(pipe);
            char buffer[256];
            for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
                want.append(buffer, got);
            ASSERT_EQ(0, pclose(pipe));
        }
        if (!want.empty() && want.back() == '\n')
            want.pop_back(); // git's commit ends the message with a line feed itself
        EXPECT_EQ(W2A_SLOW(GitInterface::CleanedCommitMessage(A2W_SLOW(text.c_str()))), want) << text;
    }
}

// HeadCommit reads HEAD from the repository's files; in every state it must
// say what "git rev-parse HEAD^{commit}" says.
TEST_F(GitInterfaceTest, HeadCommitAgreesWithGitInEveryFormOfHead)
{
    const auto expectAgreement = [&](const char* state) {
        std::wstring fromGit, fromFiles;
        const int gitRc = m_git->RevParse(L"HEAD", fromGit);
        const int filesRc = m_git->HeadCommit(fromFiles);
        EXPECT_EQ(gitRc == 0, filesRc == 0) << state;
        EXPECT_EQ(fromGit, fromFiles) << state;
        // The commit's plan names the same commit and its tree, from the
        // files or from git.
        const GitInterface::CommitPlan plan = m_git->PlanCommit();
        EXPECT_TRUE(plan.onlyIndex && plan.known) << state;
        EXPECT_EQ(fromGit, plan.head) << state;
        std::string tree = fromGit.empty() ? std::string() : GitOutput(*m_git, {L"rev-parse", L"HEAD^{tree}"});
        if (!tree.empty())
            tree.pop_back();
        EXPECT_EQ(tree, W2A_SLOW(plan.headTree)) << state;
        return fromFiles;
    };
    expectAgreement("no commit yet");

    WriteFeatures("1");
    ASSERT_EQ(0, CommitAll(L"First version."));
    const std::wstring first = expectAgreement("loose branch ref");
    EXPECT_EQ(40u, first.size());

    // A branch whose name holds a folder and non-ASCII letters, packed.
    const wchar_t* branch = L"proposals/stra\u00dfe";
    ASSERT_EQ(0, m_git->CreateBranch(branch));
    ASSERT_EQ(0, m_git->Checkout(branch));
    WriteFeatures("2");
    ASSERT_EQ(0, CommitAll(L"Second version."));
    const std::wstring second = expectAgreement("loose ref in a folder");
    EXPECT_NE(first, second);
    int rc = 0;
    GitOutput(*m_git, {L"pack-refs", L"--all"}, &rc);
    ASSERT_EQ(0, rc);
    ASSERT_FALSE(fs::exists(m_base / ".git" / "refs" / "heads" / "proposals" /
                            fs::u8path("stra\xC3\x9f"
                                       "e")));
    EXPECT_EQ(second, expectAgreement("packed ref"));
    // The commit packed too.
    GitOutput(*m_git, {L"gc", L"-q"}, &rc);
    ASSERT_EQ(0, rc);
    EXPECT_EQ(second, expectAgreement("packed commit"));

    // A loose ref written after packing is the newer one.
    WriteFeatures("3");
    ASSERT_EQ(0, CommitAll(L"Third version."));
    const std::wstring third = expectAgreement("loose ref beside a packed one");
    EXPECT_NE(second, third);
    // A loose commit that a replace ref gives another tree.
    GitOutput(*m_git, {L"replace", third, first}, &rc);
    ASSERT_EQ(0, rc);
    expectAgreement("replaced commit");
    GitOutput(*m_git, {L"replace", L"-d", third}, &rc);
    ASSERT_EQ(0, rc);

    // Detached: HEAD holds the id.
    GitOutput(*m_git, {L"checkout", L"-q", L"--detach", first}, &rc);
    ASSERT_EQ(0, rc);
    EXPECT_EQ(first, expectAgreement("detached HEAD"));

    // A branch not made yet (as after "git checkout --orphan"), also where
    // packed-refs holds other branches, and one whose loose ref is a
    // folder.
    GitOutput(*m_git, {L"checkout", L"-q", L"--orphan", L"empty"}, &rc);
    ASSERT_EQ(0, rc);
    EXPECT_EQ(L"", expectAgreement("unborn branch"));
    ASSERT_TRUE(fs::exists(m_base / ".git" / "packed-refs"));
    fs::create_directories(m_base / ".git" / "refs" / "heads" / "proposals");
    GitOutput(*m_git, {L"symbolic-ref", L"HEAD", L"refs/heads/proposals"}, &rc);
    ASSERT_EQ(0, rc);
    EXPECT_EQ(L"", expectAgreement("unborn branch named as a folder of refs"));

    // HEAD naming a ref outside the branches, and a damaged ref file: git
    // answers both.
    GitOutput(*m_git, {L"checkout", L"-q", L"master"}, &rc);
    ASSERT_EQ(0, rc);
    GitOutput(*m_git, {L"symbolic-ref", L"HEAD", L"refs/remotes/nowhere"}, &rc);
    EXPECT_EQ(L"", expectAgreement("HEAD outside refs/heads"));
    GitOutput(*m_git, {L"symbolic-ref", L"HEAD", L"refs/heads/master"}, &rc);
    ASSERT_EQ(0, rc);

    // HEAD naming a branch by a name git refuses, where a file of that name
    // holds an id: git has no commit for HEAD then. And HEAD with a blank
    // after the name, which git reads as the name.
    const fs::path heads = m_base / ".git" / "refs" / "heads";
    std::string master = GitOutput(*m_git, {L"rev-parse", L"master"}, &rc);
    ASSERT_EQ(0, rc);
    ASSERT_EQ(41u, master.size());
    master.pop_back();
    WriteFile(heads / "master", master + "\n");
    for (const char* name : {"./master", "/master", "master/", "master.lock", "ma ster", "x~1", "a@{b", "end.", "q?",
                             "st*r", "br[a", "co:l", "ca^r", ".hidden", "sub/.hidden", "tab\tname"}) {
        // The names that reach master's file need none of their own.
        const std::string n = name;
        if (n.front() != '/' && n.back() != '/' && n.compare(0, 2, "./") != 0) {
            fs::create_directories((heads / n).parent_path());
            WriteFile(heads / n, master + "\n");
        }
        WriteFile(m_base / ".git" / "HEAD", std::string("ref: refs/heads/") + name + "\n");
        EXPECT_EQ(L"", expectAgreement(name)) << name;
    }
    WriteFile(m_base / ".git" / "HEAD", "ref: refs/heads/master \n");
    EXPECT_EQ(A2W_SLOW(master), expectAgreement("a blank after the branch's name"));
    WriteFile(m_base / ".git" / "HEAD", "ref: refs/heads/master\n");

    WriteFile(heads / "master", "not an id\n");
    expectAgreement("damaged ref file");
}

// The maintenance after a commit is left out only where git's would do
// nothing: its default settings, fewer than 28 loose objects in the folder
// that gc --auto counts, fewer than 50 packs.
TEST_F(GitInterfaceTest, MaintenanceIsLeftOutOnlyWhereGitWouldDoNothing)
{
    WriteFeatures("1");
    ASSERT_EQ(0, CommitAll(L"First version."));
    EXPECT_FALSE(m_git->MayNeedMaintenance());

    const fs::path objects = m_base / ".git" / "objects";
    fs::create_directories(objects / "17");
    for (int i = 0; i < 27; ++i)
        WriteFile(objects / "17" / (std::string(36, 'a') + char('a' + i / 16) + "0123456789abcdef"[i % 16]), "x");
    WriteFile(objects / "17" / "tmp_obj_1", "x"); // not an object's name
    EXPECT_FALSE(m_git->MayNeedMaintenance());
    WriteFile(objects / "17" / std::string(38, 'f'), "x");
    EXPECT_TRUE(m_git->MayNeedMaintenance());
    fs::remove_all(objects / "17");

    fs::create_directories(objects / "pack");
    for (int i = 0; i < 50; ++i)
        WriteFile(objects / "pack" / ("pack-" + std::to_string(i) + ".pack"), "x");
    EXPECT_TRUE(m_git->MayNeedMaintenance());
    WriteFile(objects / "pack" / "pack-0.keep", "");
    EXPECT_FALSE(m_git->MayNeedMaintenance());
    for (int i = 0; i < 50; ++i)
        fs::remove(objects / "pack" / ("pack-" + std::to_string(i) + ".pack"));
    fs::remove(objects / "pack" / "pack-0.keep");

    for (const wchar_t* setting : {L"gc.auto", L"maintenance.strategy"}) {
        int rc = 0;
        GitOutput(*m_git, {L"config", setting, setting == std::wstring(L"gc.auto") ? L"1" : L"incremental"}, &rc);
        ASSERT_EQ(0, rc);
        GitInterface fresh(W(m_base).c_str());
        EXPECT_TRUE(fresh.MayNeedMaintenance()) << W2A_SLOW(setting);
        GitOutput(*m_git, {L"config", L"--unset", setting}, &rc);
    }

    // Where it is not left out, git's own maintenance runs: past the loose
    // objects' threshold the next commit packs the refs.
    fs::create_directories(objects / "17");
    for (int i = 0; i < 28; ++i)
        WriteFile(objects / "17" / (std::string(36, 'a') + char('a' + i / 16) + "0123456789abcdef"[i % 16]), "x");
    ASSERT_FALSE(fs::exists(m_base / ".git" / "packed-refs"));
    WriteFeatures("2");
    ASSERT_EQ(0, m_git->AddAll());
    ASSERT_EQ(0, m_git->CommitStaged(L"Second version."));
    EXPECT_TRUE(fs::exists(m_base / ".git" / "packed-refs"));
}
