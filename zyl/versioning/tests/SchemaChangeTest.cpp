// Schema changes between versions: comparing schemas, and bringing every
// version up to the database's schema on a real model and git.

#include "ModelFixture.h"

#include "DbVersions.h"
#include "GitInterface.h"
#include "SchemaDiff.h"

using namespace pvgittest;
using namespace zyl;
namespace fs = std::filesystem;

namespace {

vexa::TableDef Table(const wchar_t* name, const std::vector<const wchar_t*>& columns)
{
    std::vector<vexa::ColumnDef> defs(columns.size());
    for (size_t i = 0; i < columns.size(); ++i)
        defs[i].Initialize(columns[i], vexa::ColumnDef::Int64, 0, vexa::Value(), nullptr);
    vexa::TableDef t;
    t.Initialize(L"Default", name, defs.data(), static_cast<int>(defs.size()), 0, -1, 0);
    return t;
}

void Schema(vexa::DatabaseDef& def, const std::vector<vexa::TableDef>& tables)
{
    vexa::TableDef* array = new vexa::TableDef[tables.size()];
    for (size_t i = 0; i < tables.size(); ++i)
        array[i].CopyFrom(tables[i]);
    def.Initialize(L"Default", array, static_cast<int>(tables.size()));
}

void WriteCatalogue(const fs::path& file, const std::string& text)
{
    std::FILE* f = std::fopen(file.c_str(), "wb");
    ASSERT_TRUE(f);
    std::fputs(text.c_str(), f);
    std::fclose(f);
}

std::string Show(GitInterface* git, const std::wstring& object)
{
    std::string text;
    git->ReadObject(object, text);
    return text;
}

} // namespace

TEST(SchemaDiffs, WhatTheNewerSchemaAdds)
{
    vexa::DatabaseDef older, newer, same;
    Schema(older, {Table(L"A", {L"Id", L"x"}), Table(L"Gone", {L"Id"})});
    Schema(newer, {Table(L"A", {L"Id", L"y", L"x", L"z"}), Table(L"B", {L"Id"}), Table(L"__journal_B", {L"id"})});
    Schema(same, {Table(L"A", {L"Id", L"x"}), Table(L"Gone", {L"Id"})});

    SchemaDiff none;
    EXPECT_FALSE(DiffSchemas(&none, same, older));
    EXPECT_TRUE(none.newTables.empty());
    EXPECT_TRUE(none.newColumns.empty());

    SchemaDiff diff;
    EXPECT_TRUE(DiffSchemas(&diff, newer, older));
    EXPECT_EQ(diff.newTables, (std::vector<std::wstring>{L"B"}));
    ASSERT_EQ(diff.newColumns.size(), 1u);
    EXPECT_EQ(diff.newColumns[L"A"], (std::set<std::wstring>{L"y", L"z"}));
}

TEST(SchemaChange, EveryVersionIsBroughtUpToTheDatabaseSchema)
{
    Model model(false);
    auto versions = std::make_unique<DbVersions>(model.Open(), model.Base().c_str());
    vexa::Database& db = versions->Database();
    for (int64_t id = 1; id <= 3; ++id)
        ASSERT_TRUE(InsertRoad(db, Road{id, L"base", 1.0, 1, true, {}, Square(0, 0, 1)}));
    ASSERT_TRUE(versions->CommitChanges(false, L"base"));
    ASSERT_TRUE(versions->CreateVersion(L"b2"));
    ASSERT_TRUE(versions->SwitchVersion(L"b2", nullptr));
    ASSERT_TRUE(UpdateRoad(db, Road{2, L"in b2", 2.0, 2, false, {}, Square(1, 1, 1)}));
    ASSERT_TRUE(versions->CommitChanges(false, L"b2 change"));
    ASSERT_TRUE(versions->SwitchVersion(L"master", nullptr));

    bool changed = true;
    ASSERT_TRUE(versions->ApplySchemaChange(&changed));
    EXPECT_FALSE(changed) << "all versions have the database's schema";

    // The database grows a table and a column.
    vexa::DatabaseDef grown;
    ModelSchema(grown, true, true);
    ASSERT_TRUE(db.SetSchema(grown));
    ASSERT_GE(db.Def().IndexOf(PipesName()), 0);
    const vexa::TableDef* roads = db.Def()[RoadsName()];
    ASSERT_TRUE(roads);
    const bool newColumn = roads->IndexOf(L"Surface") >= 0;
    ASSERT_TRUE(newColumn);
    DbJournal::InstallJournal(&db, PipesName());
    ASSERT_TRUE(InsertPipe(db, 3, L"pipe", 2.0, L"LINESTRING Z (0 0 1, 1 1 1)"));
    const std::string before = Dump(db);

    ASSERT_TRUE(versions->ApplySchemaChange(&changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(Dump(db), before);
    std::wstring current;
    versions->RawGit()->GetCurrentBranch(current);
    EXPECT_EQ(current, L"master");
    EXPECT_TRUE(versions->RawGit()->WorkingTreeClean()) << "new table files are committed, not left untracked";

    const std::string schemaFile = ReadText(model.Exploded() / "schema");
    const std::wstring pipeFile = std::wstring(L":exploded/") + PipesName() + L"/0";
    for (const wchar_t* version : {L"master", L"b2"}) {
        EXPECT_EQ(Show(versions->RawGit(), std::wstring(version) + L":exploded/schema"), schemaFile);
        EXPECT_NE(Show(versions->RawGit(), version + pipeFile).find("[3,\"pipe\""), std::string::npos);
    }
    const std::string b2Roads = Show(versions->RawGit(), L"b2:exploded/Roads/0");
    EXPECT_NE(b2Roads.find("\"in b2\""), std::string::npos);
    EXPECT_NE(b2Roads.find("\"asphalt\""), std::string::npos) << b2Roads;

    // Nothing left to do the second time.
    ASSERT_TRUE(versions->ApplySchemaChange(&changed));
    EXPECT_FALSE(changed);

    // Switching to the upgraded version gives its rows in the new layout.
    ASSERT_TRUE(versions->SwitchVersion(L"b2", nullptr));
    const vexa::Row* two = db[RoadsName()]->Query(int64_t(2));
    ASSERT_TRUE(two);
    EXPECT_STREQ(two->Get(RoadName).AsString(), L"in b2");
    db[RoadsName()]->EndQuery();
}

TEST(SchemaChange, AVersionWhoseDifferenceFailsIsLeftAloneAndReported)
{
    Model model(false);
    auto versions = std::make_unique<DbVersions>(model.Open(), model.Base().c_str());
    vexa::Database& db = versions->Database();
    ASSERT_TRUE(InsertRoad(db, Road{1, L"base", 1.0, 1, true, {}, Square(0, 0, 1)}));
    ASSERT_TRUE(versions->CommitChanges(false, L"base"));
    ASSERT_TRUE(versions->CreateVersion(L"fine"));
    // A version holding a class that neither its schema nor the database has.
    GitInterface* git = versions->RawGit();
    ASSERT_EQ(git->CallGitCommand({L"checkout", L"-q", L"-b", L"broken"}), 0);
    fs::create_directories(model.Exploded() / "Zebra");
    std::FILE* f = std::fopen((model.Exploded() / "Zebra" / "0").c_str(), "wb");
    std::fputs("[\n[1,\"stripe\"]\n]", f);
    std::fclose(f);
    ASSERT_EQ(git->AddAll(), 0);
    ASSERT_EQ(git->Commit(L"foreign"), 0);
    ASSERT_EQ(git->Checkout(L"master"), 0);
    const std::string oldSchema = Show(git, L"broken:exploded/schema");

    vexa::DatabaseDef grown;
    ModelSchema(grown, true, false);
    ASSERT_TRUE(db.SetSchema(grown));
    DbJournal::InstallJournal(&db, PipesName());
    ASSERT_TRUE(InsertPipe(db, 3, L"pipe", 2.0, L"LINESTRING Z (0 0 1, 1 1 1)"));
    const std::string before = Dump(db);

    bool changed = false;
    EXPECT_FALSE(versions->ApplySchemaChange(&changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(Show(git, L"broken:exploded/schema"), oldSchema) << "nothing of the failed version was written";
    const std::string schemaFile = ReadText(model.Exploded() / "schema");
    EXPECT_EQ(Show(git, L"fine:exploded/schema"), schemaFile);
    EXPECT_EQ(Show(git, L"master:exploded/schema"), schemaFile);
    std::wstring current;
    git->GetCurrentBranch(current);
    EXPECT_EQ(current, L"master");
    EXPECT_EQ(Dump(db), before);
}

TEST(SchemaChange, ChangesNotCommittedYetAreKeptInTheCurrentVersion)
{
    Model model(false);
    auto versions = std::make_unique<DbVersions>(model.Open(), model.Base().c_str());
    vexa::Database& db = versions->Database();
    ASSERT_TRUE(InsertRoad(db, Road{1, L"base", 1.0, 1, true, {}, Square(0, 0, 1)}));
    ASSERT_TRUE(versions->CommitChanges(false, L"base"));
    ASSERT_TRUE(versions->CreateVersion(L"other"));
    ASSERT_TRUE(versions->SwitchVersion(L"other", nullptr));
    ASSERT_TRUE(UpdateRoad(db, Road{1, L"in other", 2.0, 1, true, {}, Square(1, 1, 1)}));
    ASSERT_TRUE(versions->CommitChanges(false, L"other change"));
    ASSERT_TRUE(versions->SwitchVersion(L"master", nullptr));
    // An edit that no version holds yet, in a table the upgrade does not
    // widen.
    ASSERT_TRUE(UpdateRoad(db, Road{1, L"edited", 3.0, 1, true, {}, Square(2, 2, 1)}));
    ASSERT_TRUE(DbJournal::IsDirty(&db));

    vexa::DatabaseDef grown;
    ModelSchema(grown, true, false);
    ASSERT_TRUE(db.SetSchema(grown));
    DbJournal::InstallJournal(&db, PipesName());
    const std::string before = Dump(db);

    bool changed = false;
    ASSERT_TRUE(versions->ApplySchemaChange(&changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(Dump(db), before) << "the visit of the other version lost the edit";
    EXPECT_NE(Show(versions->RawGit(), L"master:exploded/Roads/0").find("\"edited\""), std::string::npos);
    EXPECT_NE(Show(versions->RawGit(), L"other:exploded/Roads/0").find("\"in other\""), std::string::npos);
    EXPECT_FALSE(DbJournal::IsDirty(&db)) << "the edit is committed with the upgrade";
    EXPECT_TRUE(versions->RawGit()->WorkingTreeClean());
}

// The visits bring each version's committed catalogues into the model's
// folder; a catalogue the user added or changed since the last commit must
// survive them, in the model and in the current version.
TEST(SchemaChange, StyleCataloguesNotCommittedYetAreKeptInTheCurrentVersion)
{
    for (const bool currentIsNewer : {true, false}) {
        SCOPED_TRACE(currentIsNewer ? "every version is upgraded" : "only the other version is upgraded");
        Model model(false);
        auto versions = std::make_unique<DbVersions>(model.Open(), model.Base().c_str());
        vexa::Database& db = versions->Database();
        const fs::path styles = fs::path(model.Folder().file("model.files/styles"));
        fs::create_directories(styles);
        WriteCatalogue(styles / "Facades.xml", "<committed/>\n");
        ASSERT_TRUE(InsertRoad(db, Road{1, L"base", 1.0, 1, true, {}, Square(0, 0, 1)}));
        ASSERT_TRUE(versions->CommitChanges(false, L"base"));
        ASSERT_TRUE(versions->CreateVersion(L"other"));

        vexa::DatabaseDef grown;
        ModelSchema(grown, true, false);
        ASSERT_TRUE(db.SetSchema(grown));
        DbJournal::InstallJournal(&db, PipesName());
        if (!currentIsNewer) {
            // The current version holds the grown schema already.
            ASSERT_TRUE(versions->CommitChanges(false, L"grown"));
        }
        WriteCatalogue(styles / "Facades.xml", "<changed/>\n");
        WriteCatalogue(styles / "Red.xml", "<added/>\n");

        bool changed = false;
        ASSERT_TRUE(versions->ApplySchemaChange(&changed));
        EXPECT_TRUE(changed);
        std::wstring current;
        versions->RawGit()->GetCurrentBranch(current);
        EXPECT_EQ(current, L"master");
        EXPECT_EQ(ReadText(styles / "Facades.xml"), "<changed/>\n");
        EXPECT_EQ(ReadText(styles / "Red.xml"), "<added/>\n");
        EXPECT_EQ(Show(versions->RawGit(), L"master:styles/Red.xml"), "<added/>\n");
        EXPECT_EQ(Show(versions->RawGit(), L"other:styles/Facades.xml"), "<committed/>\n");
        std::string absent;
        EXPECT_NE(versions->RawGit()->ReadObject(L"other:styles/Red.xml", absent), 0)
            << "the other version keeps its own catalogues";
        EXPECT_TRUE(versions->RawGit()->WorkingTreeClean());
    }
}
