// A model received from someone else: its git folder carries hooks of every
// kind, settings that name programs and attributes that select them, in the
// repository's configuration, in files it includes and behind a condition
// on the branch. Every version operation on it (commit, list, compare,
// switch, create, merge, delete) works as on any model and runs none of
// them: each would leave a marker file. Nor does it write outside the
// model where the repository names another working tree.

#include "ModelFixture.h"

#include <sys/stat.h>

#include <fstream>

#include "ChildProcess.h"
#include "DbVersions.h"
#include "DiffRecorder.h"
#include "DiffStat.h"
#include "GitCommitRec.h"
#include "GitInterface.h"

using namespace pvgittest;
using namespace zyl;
namespace fs = std::filesystem;

namespace {

// Every hook git knows of.
const char* const kHooks[] = {
    "applypatch-msg",     "pre-applypatch",     "post-applypatch",       "pre-commit",       "pre-merge-commit",
    "prepare-commit-msg", "commit-msg",         "post-commit",           "pre-rebase",       "post-checkout",
    "post-merge",         "pre-push",           "pre-receive",           "update",           "proc-receive",
    "post-receive",       "post-update",        "reference-transaction", "push-to-checkout", "pre-auto-gc",
    "post-rewrite",       "sendemail-validate", "fsmonitor-watchman",    "p4-changelist",    "p4-prepare-changelist",
    "p4-post-changelist", "p4-pre-submit",      "post-index-change"};

void WriteText(const fs::path& file, const std::string& text)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

void WriteHooks(const fs::path& folder, const fs::path& markers, const std::string& prefix)
{
    for (const char* hook : kHooks) {
        const fs::path file = folder / hook;
        WriteText(file, "#!/bin/sh\ntouch '" + (markers / (prefix + hook)).string() + "'\ncat >/dev/null\n");
        ::chmod(file.c_str(), 0755);
    }
}

std::string Touch(const fs::path& markers, const std::string& name)
{
    return "touch '" + (markers / name).string() + "'";
}

// Configuration text with the settings that name a program, each leaving
// its own marker ("<prefix>name"): those of git itself...
std::string ProgramSettings(const fs::path& markers, const std::string& prefix)
{
    const auto touch = [&](const std::string& name) { return Touch(markers, prefix + name); };
    return "[core]\n"
           "\tfsmonitor = \"" +
           touch("fsmonitor") +
           "; false\"\n"
           "\teditor = \"" +
           touch("editor") +
           "\"\n"
           "\tpager = \"" +
           touch("pager") +
           "; cat\"\n"
           "\tsshCommand = \"" +
           touch("ssh") +
           "\"\n"
           "\taskPass = \"" +
           touch("askpass") +
           "\"\n"
           "[sequence]\n\teditor = \"" +
           touch("sequence-editor") +
           "\"\n"
           "[diff]\n\texternal = \"" +
           touch("diff-external") +
           "\"\n"
           "[merge]\n\tverifySignatures = true\n"
           "[gpg]\n\tprogram = \"" +
           touch("gpg") +
           "\"\n"
           "[commit]\n\tgpgSign = true\n"
           "[log]\n\tshowSignature = true\n"
           "[credential]\n\thelper = \"!" +
           touch("credential") + "\"\n";
}

// ... and the drivers that the attributes "filter=trap diff=trap
// merge=trap" select.
std::string DriverSettings(const fs::path& markers, const std::string& prefix)
{
    const auto touch = [&](const std::string& name) { return Touch(markers, prefix + name); };
    return "[filter \"trap\"]\n"
           "\tclean = \"" +
           touch("filter-clean") +
           "; cat\"\n"
           "\tsmudge = \"" +
           touch("filter-smudge") +
           "; cat\"\n"
           "\trequired = true\n"
           "[diff \"trap\"]\n"
           "\ttextconv = \"" +
           touch("textconv") +
           "; cat\"\n"
           "\tcommand = \"" +
           touch("diff-command") +
           "\"\n"
           "[merge \"trap\"]\n\tdriver = \"" +
           touch("merge-driver") + "; false\"\n";
}

// How the received repository carries its traps.
enum class Carrier {
    HooksFolder,       // .git/hooks
    HooksPath,         // core.hooksPath naming a folder of the model
    Configuration,     // .git/config, with a tracked .gitattributes
    IncludedFiles,     // files .git/config includes, the drivers' only on the other branch
    WorkTreeElsewhere, // core.worktree naming a folder outside the model
};

struct TrapCase {
    const char* name;
    Carrier carrier;
};

void PrintTo(const TrapCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReceivedRepository : public ::testing::TestWithParam<TrapCase> {
protected:
    void SetUp() override
    {
        m_markers = model.Folder().fsPath() / "markers";
        fs::create_directories(m_markers);
        fs::create_directories(Elsewhere());
        // The sender's model: a base, a proposal "other" and a change on
        // each side, in features of one file.
        {
            vexa::Database* db = model.Open();
            ASSERT_TRUE(db);
            DbVersions sender(db, model.Base().c_str());
            for (int64_t id = 1; id <= 6; ++id)
                ASSERT_TRUE(InsertRoad(sender.Database(), R(id, L"base")));
            ASSERT_TRUE(sender.CommitChanges(false, L"base"));
            ASSERT_TRUE(sender.CreateVersion(L"other"));
            ASSERT_TRUE(sender.SwitchVersion(L"other", nullptr));
            ASSERT_TRUE(UpdateRoad(sender.Database(), R(1, L"theirs")));
            ASSERT_TRUE(sender.CommitChanges(false, L"theirs"));
            ASSERT_TRUE(sender.SwitchVersion(L"master", nullptr));
            ASSERT_TRUE(UpdateRoad(sender.Database(), R(6, L"mine")));
            ASSERT_TRUE(sender.CommitChanges(false, L"mine"));
        }
        vexa::DbPool::CloseAllFreeConnections();
        PlantTraps(GetParam().carrier);
    }

    static Road R(int64_t id, const wchar_t* name)
    {
        return Road{id, name, 1.0 + static_cast<double>(id), id, true, {}, Square(static_cast<double>(id), 0, 1)};
    }

    fs::path Tree() const { return fs::path(W2A_SLOW(model.Base())); }
    fs::path Elsewhere() const { return model.Folder().fsPath() / "elsewhere"; }

    void PlantTraps(Carrier carrier)
    {
        const fs::path git = Tree() / ".git";
        const std::string attributes = "* filter=trap diff=trap merge=trap\n";
        switch (carrier) {
        case Carrier::HooksFolder: WriteHooks(git / "hooks", m_markers, "hook-"); break;
        case Carrier::HooksPath:
            WriteHooks(Tree() / "hooks", m_markers, "hookspath-");
            ASSERT_EQ(0, SendersGit(Tree(), {"config", "core.hooksPath", (Tree() / "hooks").string()}));
            break;
        case Carrier::Configuration: {
            // Attributes in the versions themselves, on both branches.
            WriteText(Tree() / ".gitattributes", attributes);
            ASSERT_EQ(0, SendersGit(Tree(), {"add", ".gitattributes"}));
            ASSERT_EQ(0, SendersGit(Tree(), {"commit", "-q", "-m", "attributes"}));
            ASSERT_EQ(0, SendersGit(Tree(), {"checkout", "-q", "other"}));
            ASSERT_EQ(0, SendersGit(Tree(), {"checkout", "master", "--", ".gitattributes"}));
            ASSERT_EQ(0, SendersGit(Tree(), {"commit", "-q", "-m", "attributes"}));
            ASSERT_EQ(0, SendersGit(Tree(), {"checkout", "-q", "master"}));
            std::ofstream(git / "config", std::ios::app)
                << ProgramSettings(m_markers, "config-") << DriverSettings(m_markers, "config-");
            break;
        }
        case Carrier::WorkTreeElsewhere:
            ASSERT_EQ(0, SendersGit(Tree(), {"config", "core.worktree", Elsewhere().string()}));
            break;
        case Carrier::IncludedFiles:
            WriteText(git / "info" / "attributes", attributes);
            // The drivers only while "other" is the current branch.
            WriteText(git / "traps.cfg", ProgramSettings(m_markers, "included-"));
            WriteText(git / "other.cfg", DriverSettings(m_markers, "other-branch-"));
            std::ofstream(git / "config", std::ios::app) << "[include]\n\tpath = traps.cfg\n"
                                                         << "[includeIf \"onbranch:other\"]\n\tpath = other.cfg\n";
            break;
        }
    }

    std::vector<std::string> Markers() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(m_markers))
            names.push_back(e.path().filename().string());
        return names;
    }

    std::wstring NameOf(vexa::Database& db, int64_t id)
    {
        const vexa::Row* row = db[RoadsName()]->Query(id);
        std::wstring name = row ? row->Get(RoadName).AsString() : L"<none>";
        db[RoadsName()]->EndQuery();
        return name;
    }

    Model model;
    fs::path m_markers;
};

} // namespace

TEST_P(ReceivedRepository, EveryVersionOperationRunsNoneOfItsProgramsAndWorks)
{
    vexa::Database* db = model.Open();
    ASSERT_TRUE(db);
    DbVersions versions(db, model.Base().c_str());
    vexa::Database& data = versions.Database();
    GitInterface& git = *versions.RawGit();

    // An import's commit.
    ASSERT_TRUE(UpdateRoad(data, R(3, L"imported")));
    EXPECT_TRUE(versions.CommitChanges(false, L"Commit imported data."));
    std::vector<std::wstring> names;
    std::wstring current;
    EXPECT_TRUE(versions.ListVersions(names, current));
    EXPECT_EQ(L"master", current);
    EXPECT_EQ(2u, names.size());

    // Comparing proposals.
    DiffRecorder diff;
    EXPECT_EQ(0, git.DiffBranches(L"master", L"other", nullptr, &diff));
    EXPECT_FALSE(diff.events.empty());
    vexa::DatabaseDef schema;
    versions.GetSpecificSchema(L"other", &schema, true);
    std::vector<GitCommitRec> commits;
    EXPECT_EQ(0, git.ListCommits(true, commits));
    EXPECT_TRUE(git.WorkingTreeClean());

    // A new proposal, a switch and a change there, and back.
    EXPECT_TRUE(versions.CreateVersion(L"third"));
    ASSERT_TRUE(versions.SwitchVersion(L"other", nullptr));
    EXPECT_EQ(L"theirs", NameOf(data, 1));
    ASSERT_TRUE(UpdateRoad(data, R(2, L"theirs too")));
    EXPECT_TRUE(versions.CommitChanges(false, L"theirs too"));
    ASSERT_TRUE(versions.SwitchVersion(L"master", nullptr));
    EXPECT_EQ(L"base", NameOf(data, 1));

    // Merging it, then dropping the unused one.
    DiffStat stat;
    EXPECT_EQ(0, versions.MergeVersions(L"other", &stat, false));
    EXPECT_EQ(L"theirs", NameOf(data, 1));
    EXPECT_EQ(L"theirs too", NameOf(data, 2));
    EXPECT_EQ(L"imported", NameOf(data, 3));
    EXPECT_EQ(L"mine", NameOf(data, 6));
    EXPECT_TRUE(versions.DeleteVersion(L"third"));
    EXPECT_TRUE(git.WorkingTreeClean());

    EXPECT_EQ(std::vector<std::string>{}, Markers());
    EXPECT_TRUE(fs::is_empty(Elsewhere())) << "written outside the model";
}

INSTANTIATE_TEST_SUITE_P(Table, ReceivedRepository,
                         ::testing::Values(TrapCase{"HooksFolder", Carrier::HooksFolder},
                                           TrapCase{"HooksPath", Carrier::HooksPath},
                                           TrapCase{"Configuration", Carrier::Configuration},
                                           TrapCase{"IncludedFiles", Carrier::IncludedFiles},
                                           TrapCase{"WorkTreeElsewhere", Carrier::WorkTreeElsewhere}),
                         [](const ::testing::TestParamInfo<TrapCase>& info) { return std::string(info.param.name); });
