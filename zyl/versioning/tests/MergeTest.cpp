// Merging versions: every scenario of the conflict policy, decided feature
// by feature, on a real model and git.

#include "ModelFixture.h"

#include "DbVersions.h"
#include "DiffStat.h"
#include "GitInterface.h"
#include "resurrect.h"

using namespace pvgittest;
using namespace zyl;
namespace fs = std::filesystem;

namespace {

Road MergeRoad(int64_t id, const wchar_t* name)
{
    return Road{id, name, 1.0 + static_cast<double>(id), id, true, {}, Square(static_cast<double>(id), 0, 1)};
}

class Merge : public ::testing::Test {
protected:
    void SetUp() override
    {
        vexa::Database* db = model.Open();
        ASSERT_TRUE(db);
        versions = std::make_unique<DbVersions>(db, model.Base().c_str());
        // Features 1 to 8 share one feature file, on neighbouring lines.
        for (int64_t id = 1; id <= 8; ++id)
            ASSERT_TRUE(InsertRoad(Db(), MergeRoad(id, L"base")));
        ASSERT_TRUE(versions->CommitChanges(false, L"base"));
        ASSERT_TRUE(versions->CreateVersion(L"other"));
    }
    void TearDown() override { versions.reset(); }

    vexa::Database& Db() { return versions->Database(); }

    // The Name of a road, "<none>" when it does not exist.
    std::wstring NameOf(int64_t id)
    {
        const vexa::Row* row = Db()[RoadsName()]->Query(id);
        std::wstring name = row ? row->Get(RoadName).AsString() : L"<none>";
        Db()[RoadsName()]->EndQuery();
        return name;
    }

    std::vector<int64_t> IdsNamed(const std::wstring& name)
    {
        std::vector<int64_t> ids;
        vexa::Table* t = Db()[RoadsName()];
        t->Query();
        while (const vexa::Row* row = t->Next()) {
            if (name == row->Get(RoadName).AsString())
                ids.push_back(row->ID());
        }
        t->EndQuery();
        return ids;
    }

    std::string TreeText()
    {
        std::string all;
        for (const auto& e : fs::recursive_directory_iterator(model.Exploded()))
            if (e.is_regular_file())
                all += ReadText(e.path());
        return all;
    }

    Model model;
    std::unique_ptr<DbVersions> versions;
};

} // namespace

TEST_F(Merge, ConflictPolicyIsDecidedPerFeature)
{
    // The current version (master).
    ASSERT_TRUE(UpdateRoad(Db(), MergeRoad(2, L"mine")));      // both change 2
    ASSERT_TRUE(UpdateRoad(Db(), MergeRoad(3, L"mine")));      // only we change 3
    ASSERT_TRUE(Db()[RoadsName()]->Delete(int64_t(5)));        // we delete 5, they change it
    ASSERT_TRUE(UpdateRoad(Db(), MergeRoad(7, L"mine")));      // we change 7, they delete it
    ASSERT_TRUE(InsertRoad(Db(), MergeRoad(10, L"mine-new"))); // both add id 10
    ASSERT_TRUE(versions->CommitChanges(false, L"mine"));

    ASSERT_TRUE(versions->SwitchVersion(L"other", nullptr));
    ASSERT_TRUE(UpdateRoad(Db(), MergeRoad(2, L"theirs")));
    ASSERT_TRUE(UpdateRoad(Db(), MergeRoad(4, L"theirs"))); // only they change 4, next to our 3
    ASSERT_TRUE(UpdateRoad(Db(), MergeRoad(5, L"theirs")));
    ASSERT_TRUE(Db()[RoadsName()]->Delete(int64_t(6))); // only they delete 6
    ASSERT_TRUE(Db()[RoadsName()]->Delete(int64_t(7)));
    ASSERT_TRUE(InsertRoad(Db(), MergeRoad(10, L"theirs-new")));
    ASSERT_TRUE(InsertRoad(Db(), MergeRoad(11, L"theirs-only")));
    ASSERT_TRUE(InsertPipe(Db(), 7, L"clean", 1.5, L"LINESTRING Z (0 0 1, 2 2 1)")); // a file without conflict
    ASSERT_TRUE(versions->CommitChanges(false, L"theirs"));
    ASSERT_TRUE(versions->SwitchVersion(L"master", nullptr));

    DiffStat stat;
    ASSERT_EQ(versions->MergeVersions(L"other", &stat, false), 0);

    EXPECT_EQ(NameOf(1), L"base");
    EXPECT_EQ(NameOf(2), L"mine"); // both changed: the current version wins
    EXPECT_EQ(NameOf(3), L"mine");
    EXPECT_EQ(NameOf(4), L"theirs"); // changed by them only: kept, though in a shared hunk
    EXPECT_EQ(NameOf(5), L"<none>"); // we deleted it: their change is dropped
    EXPECT_EQ(NameOf(6), L"<none>"); // they deleted it, we did not touch it
    EXPECT_EQ(NameOf(7), L"mine");   // we changed it: their deletion is dropped
    EXPECT_EQ(NameOf(8), L"base");
    EXPECT_EQ(NameOf(10), L"mine-new");
    std::vector<int64_t> theirsNew = IdsNamed(L"theirs-new");
    ASSERT_EQ(theirsNew.size(), 1u); // both additions survive, theirs under a new id
    EXPECT_NE(theirsNew[0], 10);
    EXPECT_EQ(NameOf(11), L"theirs-only");
    const vexa::Row* pipe = Db()[PipesName()]->Query(int64_t(7));
    ASSERT_TRUE(pipe);
    EXPECT_STREQ(pipe->Get(PipeLabel).AsString(), L"clean");
    Db()[PipesName()]->EndQuery();
    EXPECT_NE(std::find(stat.Classes().begin(), stat.Classes().end(), PipesName()), stat.Classes().end());

    // The merge is committed: clean tree, no conflict markers, journal empty,
    // and the tree holds exactly the database.
    EXPECT_TRUE(versions->RawGit()->WorkingTreeClean());
    EXPECT_FALSE(fs::exists(model.Exploded() / ".." / ".git" / "MERGE_HEAD"));
    std::string tree = TreeText();
    EXPECT_EQ(tree.find("<<<<<<<"), std::string::npos);
    EXPECT_EQ(tree.find(">>>>>>>"), std::string::npos);
    EXPECT_FALSE(DbJournal::IsDirty(&Db()));
    const std::wstring rebuilt = A2W_SLOW(model.Folder().file("rebuilt.sqlite"));
    ASSERT_TRUE(DeserializeDatabase(rebuilt, A2W_SLOW(model.Exploded().u8string())));
    vexa::Database* copy = vexa::DbPool::GetConnection(rebuilt.c_str(), nullptr, nullptr, true);
    EXPECT_EQ(Dump(*copy), Dump(Db()));
    vexa::DbPool::ReleaseConnection(copy, false);

    // The merge commit has two parents.
    std::wstring head;
    ASSERT_EQ(versions->RawGit()->RevParse(L"HEAD^2", head), 0);
}

TEST_F(Merge, CleanMergeBringsTheOtherVersionsChangesWithTheirIds)
{
    ASSERT_TRUE(versions->SwitchVersion(L"other", nullptr));
    ASSERT_TRUE(InsertRoad(Db(), MergeRoad(700, L"far")));
    ASSERT_TRUE(UpdateRoad(Db(), MergeRoad(1, L"theirs")));
    ASSERT_TRUE(versions->CommitChanges(false, L"theirs"));
    ASSERT_TRUE(versions->SwitchVersion(L"master", nullptr));
    ASSERT_TRUE(UpdateRoad(Db(), MergeRoad(8, L"mine")));
    ASSERT_TRUE(versions->CommitChanges(false, L"mine"));

    DiffStat stat;
    ASSERT_EQ(versions->MergeVersions(L"other", &stat, false), 0);
    EXPECT_EQ(NameOf(700), L"far");
    EXPECT_EQ(NameOf(1), L"theirs");
    EXPECT_EQ(NameOf(8), L"mine");
    EXPECT_LE(stat.GetExtent()[0], 1.0);
    EXPECT_GE(stat.GetExtent()[2], 701.0);
    EXPECT_TRUE(versions->RawGit()->WorkingTreeClean());
    EXPECT_FALSE(DbJournal::IsDirty(&Db()));
}

TEST_F(Merge, ANameGitCannotMergeChangesNothing)
{
    const std::string before = Dump(Db());
    EXPECT_EQ(versions->MergeVersions(L"no-such-version", nullptr, false), 0);
    EXPECT_EQ(Dump(Db()), before);
    EXPECT_EQ(versions->MergeVersions(L"-s", nullptr, false), 0);
    EXPECT_EQ(Dump(Db()), before);
    EXPECT_TRUE(versions->RawGit()->WorkingTreeClean());
}

TEST_F(Merge, PendingChangesAreCommittedFirst)
{
    ASSERT_TRUE(versions->SwitchVersion(L"other", nullptr));
    ASSERT_TRUE(UpdateRoad(Db(), MergeRoad(1, L"theirs")));
    ASSERT_TRUE(versions->CommitChanges(false, L"theirs"));
    ASSERT_TRUE(versions->SwitchVersion(L"master", nullptr));
    ASSERT_TRUE(UpdateRoad(Db(), MergeRoad(1, L"mine, not yet committed")));
    ASSERT_EQ(versions->MergeVersions(L"other", nullptr, false), 0);
    EXPECT_EQ(NameOf(1), L"mine, not yet committed");
    EXPECT_TRUE(versions->RawGit()->WorkingTreeClean());
}
