#include "PvdataFixture.h"

#include "Building.h"
#include "DbJournal.h"
#include "DbVersions.h"
#include "DiffStat.h"

#include <filesystem>

using pvdatatest::Model;

// A model made by Create is versioned end to end: accessor writes are
// journalled, committed into the working tree, and a switch to an older
// version takes them out of the database again.
TEST(PvdataVersions, AccessorWritesAreJournalledCommittedAndSwitched)
{
    Model model;
    const auto& db = model.Db();
    std::shared_ptr<zyl::DbVersions> versions = db->Versions();
    ASSERT_TRUE(versions);
    ASSERT_TRUE(versions->CommitChanges(true, L"Empty model."));
    ASSERT_TRUE(versions->CreateVersion(L"empty"));

    int64_t id = 0;
    {
        zyl::Building b(db);
        b.setName(L"Town Hall");
        b.setRoofHeight(20.0);
        ASSERT_TRUE(b.setGeometryText(L"POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))"));
        ASSERT_TRUE(b.insert(&id));
    }
    vexa::Database* connection = db->GetPooledConnection();
    ASSERT_TRUE(connection);
    EXPECT_TRUE(zyl::DbJournal::IsDirty(connection, L"Buildings"));
    vexa::DbPool::ReleaseConnection(connection, false);

    ASSERT_TRUE(versions->CommitChanges(false, L"Commit imported data."));
    connection = db->GetPooledConnection();
    EXPECT_FALSE(zyl::DbJournal::IsDirty(connection, L"Buildings"));
    vexa::DbPool::ReleaseConnection(connection, false);
    EXPECT_TRUE(std::filesystem::is_directory(zyl::W2A_SLOW(db->FilesPath()) + "git/exploded/Buildings"));

    zyl::DiffStat stat;
    ASSERT_TRUE(versions->SwitchVersion(L"empty", &stat));
    {
        zyl::Building b(db);
        EXPECT_FALSE(b.queryAndRead(id));
        EXPECT_TRUE(b.queryIsEmpty(nullptr));
    }
    std::vector<std::wstring> names;
    std::wstring current;
    ASSERT_TRUE(versions->ListVersions(names, current));
    EXPECT_EQ(L"empty", current);
}
