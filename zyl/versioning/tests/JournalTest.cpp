// The change journal on a real model database: triggers, the journal as a
// set, marking by hand, emptiness, journal names, and the feature files a
// journal makes a commit rewrite.

#include "ModelFixture.h"

#include <optional>

#include "FeatureFiles.h"
#include "VexaSql.h"
#include "IJournalIterator.h"
#include "VersioningNames.h"

using namespace pvgittest;
using namespace zyl;
namespace fs = std::filesystem;

namespace {

// Gives each test a model of its own and one open connection to it, so the journal starts empty
// and no test sees the rows of another.
class Journal : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = model.Open();
        // A fatal failure in SetUp keeps the test body from running, so the tests use db without
        // checking it.
        ASSERT_TRUE(db);
    }
    // Runs before the members are destroyed, so the connection is given back while the model still
    // exists.
    void TearDown() override { vexa::DbPool::ReleaseConnection(db, false); }

    Model model;
    vexa::Database* db = nullptr;
};

// Makes a row whose square is placed by its id, so rows of different ids differ in geometry too.
// The name is a parameter for tests that update a row.
Road R(int64_t id, const wchar_t* name = L"r")
{
    return Road{id, name, 2.5, 2, true, {1, 2}, Square(static_cast<double>(id), 0, 1)};
}

} // namespace

TEST_F(Journal, InsertsUpdatesAndDeletesAreJournalledOnceEach)
{
    ASSERT_TRUE(InsertRoad(*db, R(3)));
    ASSERT_TRUE(InsertRoad(*db, R(9)));
    EXPECT_EQ(JournalIds(db, RoadsName()), (std::vector<int64_t>{3, 9}));
    {
        std::unique_ptr<IJournalIterator> it(DbJournal::CreateJournalIterator(db, RoadsName()));
        // Clears what this iterator read, ids 3 and 9. The scope ends its life before the journal
        // is filled again.
        it->Clear();
    }
    EXPECT_TRUE(JournalIds(db, RoadsName()).empty());
    EXPECT_FALSE(DbJournal::IsDirty(db));

    // Two updates of row 3 and the deletion of row 9 must leave one entry each. The id of a
    // deleted row has to stay in the journal, or a commit would not learn that the row is gone.
    ASSERT_TRUE(UpdateRoad(*db, R(3, L"first")));
    ASSERT_TRUE(UpdateRoad(*db, R(3, L"second")));
    ASSERT_TRUE((*db)[RoadsName()]->Delete(int64_t(9)));
    EXPECT_EQ(JournalIds(db, RoadsName()), (std::vector<int64_t>{3, 9}));
    EXPECT_TRUE(DbJournal::IsDirty(db, RoadsName()));
    // Dirt is kept per table: the changed roads make the database dirty as a whole but leave the
    // pipes clean.
    EXPECT_FALSE(DbJournal::IsDirty(db, PipesName()));
    EXPECT_TRUE(DbJournal::IsDirty(db));
}

TEST_F(Journal, MarkDirtyAddsAnIdOnceAndClearOfAnEmptyJournalDoesNothing)
{
    DbJournal::MarkDirty(db, PipesName(), 42);
    DbJournal::MarkDirty(db, PipesName(), 42);
    EXPECT_EQ(JournalIds(db, PipesName()), (std::vector<int64_t>{42}));
    // A table without journal: marking is silently ignored.
    DbJournal::MarkDirty(db, L"NoSuchTable", 1);

    // An iterator that found its journal empty issues no delete: an id
    // journalled after it read stays.
    std::unique_ptr<IJournalIterator> empty(DbJournal::CreateJournalIterator(db, RoadsName()));
    // Needs no start value, as it is not read after Next has returned false.
    int64_t id;
    EXPECT_FALSE(empty->Next(id));
    DbJournal::MarkDirty(db, RoadsName(), 5);
    empty->Clear();
    EXPECT_EQ(JournalIds(db, RoadsName()), (std::vector<int64_t>{5}));

    // Ids journalled after the iterator read the journal survive its Clear.
    std::unique_ptr<IJournalIterator> it(DbJournal::CreateJournalIterator(db, PipesName()));
    // The iterator was made while the journal held 42, so Clear takes 42 away and 43 stays.
    // Otherwise a change made during a commit would be lost.
    DbJournal::MarkDirty(db, PipesName(), 43);
    it->Clear();
    EXPECT_EQ(JournalIds(db, PipesName()), (std::vector<int64_t>{43}));
}

namespace {

// The journal and the triggers after one transaction's changes of the
// roads (rows 3 and 9 there before), its inserts journalled row by row by
// the trigger or at once by a DeferredInsertJournal.
struct JournalAfter {
    std::vector<int64_t> ids;
    // Name and SQL text of each trigger, in name order, so that two runs can be compared as plain
    // text.
    std::wstring triggers;
};

// Makes a new model per call, so both runs start from the same state. The checks are EXPECT
// because the ASSERT macros return without a value and cannot stand in a function that returns
// one. That is why a null db is handled by hand.
JournalAfter ChangeRoads(bool deferred)
{
    JournalAfter after;
    Model model;
    vexa::Database* db = model.Open();
    EXPECT_TRUE(db);
    if (!db)
        return after;
    const VexaPtr<VexaIConnection> c = VexaSql::ConnectionOf(db);
    for (int64_t id : {3, 9})
        EXPECT_TRUE(InsertRoad(*db, R(id)));
    // Takes out the entries that inserting rows 3 and 9 has just made, so that what is found later
    // comes from the transaction.
    VexaSql::Exec(c.get(), L"DELETE FROM \"__journal_Roads\"");
    EXPECT_TRUE(db->BeginTransaction());
    // Optional, so the object exists in the deferred run alone. It is made inside the transaction,
    // before the first insert it has to cover.
    std::optional<DeferredInsertJournal> journal;
    if (deferred) {
        journal.emplace(db, RoadsName());
        EXPECT_TRUE(journal->IsActive());
    }
    // Two rows with new ids (10, 11), one with a free id below them and one
    // far above, an old row updated, an old and a new one deleted.
    VexaSql::Exec(c.get(), L"INSERT INTO \"Roads\" DEFAULT VALUES; INSERT INTO \"Roads\" DEFAULT VALUES");
    // Ids 5 and 40 are chosen by the caller and told to the journal. Ids 10 and 11, picked by
    // SQLite as the highest rowid plus one, are not noted and must be journalled all the same.
    for (int64_t id : {5, 40}) {
        EXPECT_TRUE(InsertRoad(*db, R(id)));
        if (journal)
            journal->Note(id);
    }
    EXPECT_TRUE(UpdateRoad(*db, R(3, L"moved")));
    // Row 11 was inserted and deleted in the same transaction. The trigger would have journalled
    // it at the insert, so the deferred way must list it as well.
    VexaSql::Exec(c.get(), L"DELETE FROM \"Roads\" WHERE rowid IN (9, 11)");
    // Comes before the commit, so the entries and the restored trigger become part of the same
    // transaction as the rows.
    if (journal)
        EXPECT_TRUE(journal->Finish());
    EXPECT_TRUE(db->CommitTransaction());
    // The trigger journals what comes after.
    EXPECT_TRUE(InsertRoad(*db, R(50)));
    after.ids = JournalIds(db, RoadsName());
    // The inner query sorts before group_concat joins, which keeps the text from depending on the
    // order in which the triggers were created.
    after.triggers = VexaSql::QueryText(
        c.get(), L"SELECT group_concat(name || ': ' || sql, '\n') FROM (SELECT name, sql FROM sqlite_master WHERE "
                 L"type = 'trigger' ORDER BY name)");
    vexa::DbPool::ReleaseConnection(db, false);
    return after;
}

} // namespace

TEST(DeferredInsertJournal, JournalsWhatTheTriggerWouldHave)
{
    const JournalAfter byTrigger = ChangeRoads(false);
    const JournalAfter deferred = ChangeRoads(true);
    // Checked against fixed ids first, since two runs that both journalled nothing would also be
    // equal. 3 was updated, 9 deleted, 5, 10, 11 and 40 inserted, and 50 came after the commit.
    EXPECT_EQ(byTrigger.ids, (std::vector<int64_t>{3, 5, 9, 10, 11, 40, 50}));
    EXPECT_EQ(deferred.ids, byTrigger.ids);
    // Makes sure the trigger text is there at all before the two texts are compared.
    EXPECT_NE(byTrigger.triggers.find(L"__Roads_insert: CREATE TRIGGER"), std::wstring::npos) << byTrigger.triggers;
    EXPECT_EQ(deferred.triggers, byTrigger.triggers);
}

TEST_F(Journal, DeferredInsertsLeaveATriggerNotTheirsAndComeBackWithARollback)
{
    const VexaPtr<VexaIConnection> c = VexaSql::ConnectionOf(db);
    const std::wstring triggers = L"SELECT group_concat(sql, '\n') FROM sqlite_master WHERE type = 'trigger'";
    const std::wstring before = VexaSql::QueryText(c.get(), triggers);
    // Rolled back: the trigger is there again and journals the next row.
    ASSERT_TRUE(db->BeginTransaction());
    {
        // Goes out of scope without Finish. The rollback then undoes row 12 and, as SQLite's
        // schema changes are transactional, brings the trigger back with its old text.
        DeferredInsertJournal journal(db, RoadsName());
        EXPECT_TRUE(journal.IsActive());
        EXPECT_TRUE(InsertRoad(*db, R(12)));
    }
    ASSERT_TRUE(db->RollbackTransaction());
    EXPECT_EQ(VexaSql::QueryText(c.get(), triggers), before);
    ASSERT_TRUE(InsertRoad(*db, R(13)));
    // Row 12 was rolled back together with its entry, and 13 was written by the trigger that came
    // back.
    EXPECT_EQ(JournalIds(db, RoadsName()), (std::vector<int64_t>{13}));

    // Not deferred: ids near their end (SQLite picks random ones next), a
    // table without journal, a journal itself, and an insert trigger of
    // another text, which stays as it is.
    ASSERT_TRUE(InsertRoad(*db, R(int64_t(1) << 62)));
    EXPECT_FALSE(DeferredInsertJournal(db, RoadsName()).IsActive());
    // Removes the huge id from the table so that it cannot be the reason for the refusals that
    // follow. It stays in the journal, as the last line of the test expects.
    ASSERT_TRUE((*db)[RoadsName()]->Delete(int64_t(1) << 62));
    EXPECT_FALSE(DeferredInsertJournal(db, L"NoSuchTable").IsActive());
    EXPECT_FALSE(DeferredInsertJournal(db, L"__journal_Roads").IsActive());
    // Has the usual name but writes rowid + 100, so the journal shows which trigger did the work.
    VexaSql::Exec(c.get(), L"DROP TRIGGER \"__Roads_insert\"; CREATE TRIGGER \"__Roads_insert\" AFTER INSERT ON "
                           L"\"Roads\" BEGIN INSERT INTO \"__journal_Roads\" VALUES(NEW.rowid + 100);END");
    const std::wstring theirs = VexaSql::QueryText(c.get(), triggers);
    ASSERT_TRUE(db->BeginTransaction());
    DeferredInsertJournal journal(db, RoadsName());
    EXPECT_FALSE(journal.IsActive());
    ASSERT_TRUE(InsertRoad(*db, R(14)));
    // On an inactive journal Note adds nothing and Finish still returns true, so a caller need not
    // ask which way was taken.
    journal.Note(14);
    EXPECT_TRUE(journal.Finish());
    ASSERT_TRUE(db->CommitTransaction());
    EXPECT_EQ(VexaSql::QueryText(c.get(), triggers), theirs);
    // Row 14 went through the foreign trigger as 114. A plain 14 here would mean that Note had
    // written it too.
    EXPECT_EQ(JournalIds(db, RoadsName()), (std::vector<int64_t>{13, 114, int64_t(1) << 62}));
}

// Unlike marking, which ignores an unknown table, making an iterator for one throws.
TEST_F(Journal, ATableWithoutJournalCannotBeIterated)
{
    EXPECT_THROW(DbJournal::CreateJournalIterator(db, L"NoSuchTable"), VexaSqlError);
}

TEST(JournalNames, PrefixIsCaseSensitive)
{
    // The bare prefix counts as a journal name; a capital J, a single leading underscore, an empty
    // name or a null pointer does not.
    struct Case {
        const wchar_t* name;
        bool journal;
    } cases[] = {{L"__journal_Roads", true},  {L"__journal_", true},      {L"Roads", false},
                 {L"__Journal_Roads", false}, {L"_journal_Roads", false}, {L"", false}};
    for (const Case& c : cases)
        EXPECT_EQ(DbJournal::IsJournalTable(c.name), c.journal) << W2A_SLOW(c.name);
    EXPECT_FALSE(DbJournal::IsJournalTable(nullptr));
}

TEST_F(Journal, InstallingOverASchemaWithJournalsMakesNoJournalOfAJournalAndKeepsExistingOnes)
{
    // Leaves an entry in the journal before the second install, to show that the existing journal
    // table is not created anew.
    ASSERT_TRUE(InsertRoad(*db, R(5)));
    // The pooled connection's schema lists the journal tables themselves.
    DbJournal::InstallJournal(db, db->Def());
    const VexaPtr<VexaIConnection> c = VexaSql::ConnectionOf(db);
    // An underscore in LIKE matches any one character, so the pattern is wider than the doubled
    // prefix. "__journal_Roads" still does not match, having "journal" once.
    EXPECT_EQ(VexaSql::QueryInt(c.get(), L"SELECT count(*) FROM sqlite_master WHERE name LIKE '__journal___journal%'"),
              0);
    // A trigger set up for a journal table would raise the count above six.
    EXPECT_EQ(VexaSql::QueryInt(c.get(), L"SELECT count(*) FROM sqlite_master WHERE type = 'trigger'"), 6);
    EXPECT_EQ(JournalIds(db, RoadsName()), (std::vector<int64_t>{5}));
}

TEST(JournalHostileNames, QuotesAndSemicolonsStayInsideTheIdentifier)
{
    Model model(false);
    vexa::Database* raw = vexa::DbPool::CreateConnection(model.File().c_str(), nullptr, nullptr, true);
    ASSERT_TRUE(raw);
    // Closes a quoted identifier early and goes on with a statement of its own. Doubling the inner
    // quote keeps the whole text one name.
    const std::wstring hostile = L"x\"; DROP TABLE \"Roads\"; --";
    const VexaPtr<VexaIConnection> c = VexaSql::ConnectionOf(raw);
    // An INTEGER PRIMARY KEY is the rowid in SQLite, so the inserted id 7 is what a trigger sees
    // as NEW.rowid.
    VexaSql::Exec(c.get(), L"CREATE TABLE " + QuoteSqlIdentifier(hostile) + L" (id INTEGER PRIMARY KEY, v TEXT)");
    EXPECT_TRUE(DbJournal::InstallJournal(raw, hostile.c_str()));
    VexaSql::Exec(c.get(), L"INSERT INTO " + QuoteSqlIdentifier(hostile) + L" VALUES (7, 'a')");
    std::vector<int64_t> ids;
    VexaSql::QueryInts(c.get(), L"SELECT id FROM " + QuoteSqlIdentifier(DbJournal::JournalName(hostile.c_str())), ids);
    EXPECT_EQ(ids, (std::vector<int64_t>{7}));
    // Roads still exists, so the DROP inside the name was not run at any of the steps above.
    EXPECT_EQ(VexaSql::QueryInt(c.get(), L"SELECT count(*) FROM sqlite_master WHERE name = 'Roads'"), 1);
    vexa::DbPool::ReleaseConnection(raw, false);
}

TEST(VersioningNames, ClassFolderNames)
{
    // Refused are the empty name, separators of either kind, a leading dot or dash, control
    // characters and the name "schema". Spaces, quotes, semicolons and letters beyond ASCII pass.
    struct Case {
        const wchar_t* name;
        bool safe;
    } cases[] = {
        {L"Roads", true}, {L"Pipe Networks", true}, {L"Stra\u00dfen", true}, {L"a\"b;c", true},     {L"", false},
        {L".", false},    {L"..", false},           {L"../x", false},        {L"a/b", false},       {L"a\\b", false},
        {L"-x", false},   {L".hidden", false},      {L"schema", false},      {L"tab\there", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSafeClassFolderName(c.name), c.safe) << W2A_SLOW(c.name);
    EXPECT_EQ(QuoteSqlIdentifier(L"a\"b"), L"\"a\"\"b\"");
}

TEST_F(Journal, JournalledIdsRewriteOnlyTheirFiles)
{
    // Ids 5 and 7 belong to file 0, 300 to file 1 and 600 to file 2.
    for (int64_t id : {5, 7, 300, 600})
        ASSERT_TRUE(InsertRoad(*db, R(id)));
    const VexaPtr<VexaIConnection> c = VexaSql::ConnectionOf(db);
    // Empties the journal that the inserts filled, so that the marks made by hand below are its
    // whole content and 300 is missing from it.
    VexaSql::Exec(c.get(), L"DELETE FROM \"__journal_Roads\"");
    // File 1 holds feature 300; it must not be written again.
    const fs::path folder = model.Folder().fsPath() / "exploded";
    fs::create_directories(folder / "Roads");
    {
        std::FILE* f = std::fopen((folder / "Roads" / "1").c_str(), "wb");
        std::fputs("untouched", f);
        std::fclose(f);
    }
    for (int64_t id : {5, 7, 600})
        DbJournal::MarkDirty(db, RoadsName(), id);
    std::unique_ptr<IJournalIterator> journal(DbJournal::CreateJournalIterator(db, RoadsName()));
    const vexa::TableDef& def = (*db)[RoadsName()]->Def();
    ASSERT_TRUE(SerializeTable(*db, def, A2W_SLOW(folder.u8string()), journal.get(), kFeaturesPerFile));

    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder / "Roads"))
        names.push_back(e.path().filename().string());
    // A directory is listed in no fixed order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"0", "1", "2"}));
    EXPECT_EQ(ReadText(folder / "Roads" / "1"), "untouched");
    std::string file0 = ReadText(folder / "Roads" / "0");
    // A file is a JSON array with one feature per line, starting with its id, and the commas on
    // lines of their own.
    EXPECT_EQ(file0.substr(0, 5), "[\n[5,");
    EXPECT_NE(file0.find("\n,\n[7,"), std::string::npos);
    EXPECT_EQ(file0.back(), ']');
    EXPECT_EQ(ReadText(folder / "Roads" / "2").substr(0, 7), "[\n[600,");

    // A journal whose features are all gone rewrites the file empty.
    ASSERT_TRUE((*db)[RoadsName()]->Delete(int64_t(600)));
    // The first iterator was not cleared, so this one finds 5, 7 and 600 again, the last of them
    // now without a row.
    std::unique_ptr<IJournalIterator> again(DbJournal::CreateJournalIterator(db, RoadsName()));
    ASSERT_TRUE(SerializeTable(*db, def, A2W_SLOW(folder.u8string()), again.get(), kFeaturesPerFile));
    // The file is kept as an empty array, not removed.
    EXPECT_EQ(ReadText(folder / "Roads" / "2"), "[\n]");
}

// Takes a table definition that is otherwise valid and changes its name, so that the name is what
// SerializeTable refuses.
TEST_F(Journal, UnsafeClassNamesAreRefusedBeforeAnythingIsWritten)
{
    vexa::DatabaseDef def;
    ModelSchema(def, false);
    vexa::TableDef bad;
    bad.CopyFrom(def[0]);
    const fs::path folder = model.Folder().fsPath() / "exploded";
    for (const wchar_t* name : {L"../x", L"schema", L"-x", L".x"}) {
        std::vector<vexa::ColumnDef> columns;
        for (int c = 0; c < def[0].ColumnCount(); ++c)
            columns.push_back(def[0][c]);
        bad.Initialize(L"Default", name, columns.data(), static_cast<int>(columns.size()), 0, RoadGeometry, 0);
        EXPECT_FALSE(SerializeTable(*db, bad, A2W_SLOW(folder.u8string()), nullptr, kFeaturesPerFile));
    }
    // "../x" seen from the "exploded" folder would land here, one level above it.
    EXPECT_FALSE(fs::exists(model.Folder().fsPath() / "x"));
    EXPECT_FALSE(fs::exists(folder / "schema"));
}
