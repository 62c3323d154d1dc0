// A switch of versions killed at random moments (with its git children):
// after the next open the database and the working tree hold the same
// version, the database passes its integrity check and git works.

#include "ModelFixture.h"

#include <csignal>
#include <functional>
#include <random>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "DbVersions.h"
#include "DbJournal.h"
#include "GitCommitRec.h"
#include "GitInterface.h"

using namespace pvgittest;
using namespace zyl;
namespace fs = std::filesystem;

namespace {

Road R(int64_t id, const std::wstring& name, double width)
{
    return Road{id, name, width, id, true, {}, Square(static_cast<double>(id % 50), static_cast<double>(id / 50), 1)};
}

std::string IntegrityCheck(vexa::Database& db)
{
    const VexaPtr<VexaIConnection> c = VexaSql::ConnectionOf(&db);
    std::wstring result = VexaSql::QueryText(c.get(), L"PRAGMA integrity_check");
    return W2A_SLOW(result);
}

// Runs work in a child, in a process group of its own so that its git
// children die with it, and kills the group after delayMs milliseconds.
// Whether the kill ended it (work that returned or threw ends it earlier).
bool KilledAfter(int delayMs, const std::function<void()>& work)
{
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        setpgid(0, 0);
        try {
            work();
        } catch (...) {
        }
        _exit(1);
    }
    setpgid(child, child);
    usleep(static_cast<useconds_t>(delayMs) * 1000);
    kill(-child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFSIGNALED(status);
}

} // namespace

TEST(CrashRecovery, SwitchKilledAtRandomMomentsLeavesOneConsistentVersion)
{
    Model model;
    std::string dumpMaster, dumpOther;
    {
        DbVersions versions(model.Open(), model.Base().c_str());
        vexa::Database& db = versions.Database();
        for (int64_t id = 1; id <= 1200; ++id)
            ASSERT_TRUE(InsertRoad(db, R(id, L"master", 1.0 / static_cast<double>(id))));
        ASSERT_TRUE(versions.CommitChanges(false, L"base"));
        ASSERT_TRUE(versions.CreateVersion(L"other"));
        ASSERT_TRUE(versions.SwitchVersion(L"other", nullptr));
        for (int64_t id = 1; id <= 1200; id += 2)
            ASSERT_TRUE(UpdateRoad(db, R(id, L"other", 3.0 / static_cast<double>(id))));
        for (int64_t id = 2; id <= 400; id += 4)
            ASSERT_TRUE(db[RoadsName()]->Delete(id));
        for (int64_t id = 5000; id < 5300; ++id)
            ASSERT_TRUE(InsertRoad(db, R(id, L"added", 0.5)));
        ASSERT_TRUE(versions.CommitChanges(false, L"other"));
        dumpOther = Dump(db);
        ASSERT_TRUE(versions.SwitchVersion(L"master", nullptr));
        dumpMaster = Dump(db);
        ASSERT_NE(dumpMaster, dumpOther);
    }
    // The children open their own connections: none may be inherited.
    vexa::DbPool::CloseAllFreeConnections();

    std::mt19937 random(20261217u);
    std::uniform_int_distribution<int> delayMs(0, 1200);
    int atMaster = 0, atOther = 0, interrupted = 0;
    const fs::path record = model.Exploded() / ".." / ".git" / "pvgit-switch";
    for (int round = 0; round < 20; ++round) {
        const bool killed = KilledAfter(delayMs(random), [&] {
            DbVersions versions(vexa::DbPool::GetConnection(model.File().c_str(), nullptr, nullptr, true),
                                model.Base().c_str());
            for (;;) {
                std::wstring current;
                versions.RawGit()->GetCurrentBranch(current);
                versions.SwitchVersion(current == L"master" ? L"other" : L"master", nullptr);
            }
        });
        ASSERT_TRUE(killed) << "round " << round;

        // The next open repairs what the kill left.
        if (fs::exists(record))
            ++interrupted;
        {
            DbVersions versions(model.Open(), model.Base().c_str());
            std::wstring current;
            ASSERT_EQ(versions.RawGit()->GetCurrentBranch(current), 0) << "round " << round;
            const std::string dump = Dump(versions.Database());
            if (current == L"master") {
                ++atMaster;
                EXPECT_TRUE(dump == dumpMaster) << "round " << round << ": the database does not hold master";
            } else {
                ++atOther;
                EXPECT_EQ(current, L"other");
                EXPECT_TRUE(dump == dumpOther) << "round " << round << ": the database does not hold other";
            }
            EXPECT_EQ(IntegrityCheck(versions.Database()), "ok");
            EXPECT_TRUE(versions.RawGit()->WorkingTreeClean()) << "round " << round;
            EXPECT_FALSE(DbJournal::IsDirty(&versions.Database())) << "round " << round;
            EXPECT_FALSE(fs::exists(model.Exploded() / ".." / ".git" / "index.lock"));
            std::wstring head;
            EXPECT_EQ(versions.RawGit()->RevParse(L"HEAD", head), 0);
        }
        vexa::DbPool::CloseAllFreeConnections();
        if (::testing::Test::HasFatalFailure() || ::testing::Test::HasNonfatalFailure())
            break;
    }
    // Both outcomes happen over the rounds; the point is that each is whole.
    std::printf("switch killed 20 times: %d rounds ended at master, %d at other, %d in the middle of a switch\n",
                atMaster, atOther, interrupted);
    EXPECT_GT(interrupted, 0) << "no kill hit a switch in progress";
    EXPECT_FALSE(fs::exists(record));

    // The model still switches after all that.
    DbVersions versions(model.Open(), model.Base().c_str());
    std::wstring current;
    versions.RawGit()->GetCurrentBranch(current);
    const wchar_t* target = current == L"master" ? L"other" : L"master";
    ASSERT_TRUE(versions.SwitchVersion(target, nullptr));
    EXPECT_TRUE(Dump(versions.Database()) == (current == L"master" ? dumpOther : dumpMaster));
}

// Rows stored and then their version made, killed at random moments: the
// next open finds the record of the version cut short and makes it, so
// that every row the database holds is in a version, the journal is empty
// and the working tree clean.
TEST(CrashRecovery, CommitKilledAtRandomMomentsIsMadeAtTheNextOpen)
{
    Model model;
    {
        DbVersions versions(model.Open(), model.Base().c_str());
        for (int64_t id = 1; id <= 50; ++id)
            ASSERT_TRUE(InsertRoad(versions.Database(), R(id, L"base", 1.0)));
        // Every table's files, the empty ones too, as the check of each
        // round writes them.
        ASSERT_TRUE(versions.CommitChanges(true, L"base"));
        // A full commit leaves the journal: this one empties it.
        ASSERT_TRUE(versions.CommitChanges(false, L"base"));
        ASSERT_FALSE(DbJournal::IsDirty(&versions.Database()));
    }
    vexa::DbPool::CloseAllFreeConnections();

    std::mt19937 random(20261230u);
    std::uniform_int_distribution<int> delayMs(0, 600);
    // The records of versions being made.
    const auto records = [&] {
        int n = 0;
        for (const auto& entry : fs::directory_iterator(model.Exploded() / ".." / ".git"))
            n += entry.path().filename().string().rfind("pvgit-commit-", 0) == 0;
        return n;
    };
    int recovered = 0;
    int64_t next = 1000;
    for (int round = 0; round < 12; ++round) {
        const bool killed = KilledAfter(delayMs(random), [&] {
            DbVersions versions(vexa::DbPool::GetConnection(model.File().c_str(), nullptr, nullptr, true),
                                model.Base().c_str());
            vexa::Database& db = versions.Database();
            for (int64_t id = next + round * 100000;; id += 300) {
                // As an import does: announce, store the rows in one
                // transaction, then make the version.
                versions.AnnounceCommit(L"rows from the child");
                db.BeginTransaction();
                for (int64_t k = 0; k < 300; ++k)
                    InsertRoad(db, R(id + k, L"child", 2.0));
                db.CommitTransaction();
                versions.CommitChanges(false, L"rows from the child");
            }
        });
        ASSERT_TRUE(killed) << "round " << round;
        if (records() > 0)
            ++recovered;
        {
            DbVersions versions(model.Open(), model.Base().c_str());
            EXPECT_EQ(0, records()) << "round " << round;
            EXPECT_FALSE(DbJournal::IsDirty(&versions.Database())) << "round " << round;
            EXPECT_TRUE(versions.RawGit()->WorkingTreeClean()) << "round " << round;
            EXPECT_FALSE(fs::exists(model.Exploded() / ".." / ".git" / "index.lock"));
            // Every row is in the version: writing every feature file anew
            // changes nothing.
            ASSERT_TRUE(versions.CommitChanges(true, L"all"));
            std::vector<GitCommitRec> commits;
            ASSERT_EQ(0, versions.RawGit()->ListCommits(false, commits));
            ASSERT_FALSE(commits.empty());
            EXPECT_NE("all", W2A_SLOW(commits.front().subject)) << "round " << round << ": rows without a version";
        }
        vexa::DbPool::CloseAllFreeConnections();
        if (::testing::Test::HasFatalFailure() || ::testing::Test::HasNonfatalFailure())
            break;
    }
    std::printf("commit killed 12 times: %d rounds left a version to make\n", recovered);
    EXPECT_GT(recovered, 0) << "no kill hit a version in the making";
}
