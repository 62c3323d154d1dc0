// A model made by an older program, whose schema template lacked columns
// that the shipped one has, is brought up to the shipped template when it
// opens: the columns are added, every row is kept, and the change is one
// version.

#include "CoreApiFixture.h"

#include "City.h"
#include "CityDatabase.h"
#include "CityFeature.h"
#include "ChildProcess.h"
#include "DbHandle.h"
#include "DbJournal.h"
#include "DbVersions.h"
#include "GitCommitRec.h"
#include "GitInterface.h"
#include "SchemaUpgrade.h"
#include "TableDef.h"

#include <sqlite3.h>

#include <fstream>
#include <sstream>

using namespace coreapitest;

namespace {

// The columns the shipped template gives every city feature class that
// templates before it did not have.
const char* const kGrownColumns[] = {"ModelScaleX", "ModelScaleY", "ModelScaleZ", "ModelRotateZ"};

// Reads in binary, so line ends stay as stored. A file that cannot be opened gives an empty
// string, which then fails the caller's search for a column name.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The shipped template without the lines that name a grown column.
std::string OlderTemplate()
{
    std::istringstream in(ReadFile(fs::path(PLENVIA_SOURCE_DIR) / "resources" / "CityModelSchema.pvschema"));
    std::string out, line;
    while (std::getline(in, line)) {
        // A column counts as named only with a blank on both sides, so a longer word that merely
        // contains the name does not drop its line.
        bool grown = false;
        for (const char* column : kGrownColumns)
            grown = grown || line.find(std::string(" ") + column + " ") != std::string::npos;
        if (!grown)
            out += line + "\n";
    }
    return out;
}

// Rows of one table read straight from the file: "id|name|scale" lines in
// id order (scale "-" when the column is missing, "null" when null).
std::string Rows(const std::wstring& model, const std::string& table, bool withScale)
{
    // Uses its own read-only connection, so the result shows what is stored in the file and not
    // what the model's classes make of it.
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open_v2(N(model).c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails, and that handle has to be closed
        // too.
        sqlite3_close(db);
        return "cannot open";
    }
    const std::string sql = "SELECT FeatId, Name" + std::string(withScale ? ", ModelScaleX" : "") + " FROM \"" + table +
                            "\" ORDER BY FeatId";
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        // The error text becomes the result, so a failed comparison in the test prints the reason.
        out = std::string("error: ") + sqlite3_errmsg(db);
    } else {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            out += std::to_string(sqlite3_column_int64(statement, 0)) + "|" +
                   reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)) + "|";
            // Column 2 exists in the query only with withScale, so that case must be settled
            // before the column's type is asked for.
            if (!withScale)
                out += "-";
            else if (sqlite3_column_type(statement, 2) == SQLITE_NULL)
                out += "null";
            else
                out += std::to_string(sqlite3_column_double(statement, 2));
            out += "\n";
        }
    }
    // Finalizing comes before closing, because sqlite3_close refuses while a statement is open.
    // After a failed prepare the statement is null, which SQLite accepts here.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return out;
}

// The commit subjects of a branch, newest first.
std::vector<std::wstring> Subjects(zyl::GitInterface& git, const wchar_t* branch)
{
    std::vector<std::wstring> subjects;
    // The format prints one subject line per commit, and the closing "--" makes git read the
    // branch as a revision, not as a path. If the command cannot be started the list is empty, so
    // callers that index into it check its size first.
    std::unique_ptr<zyl::ChildProcess> child = git.CallGit({L"log", L"--format=%s", branch, L"--"});
    if (!child)
        return subjects;
    char line[4096];
    while (child->output && std::fgets(line, sizeof line, child->output)) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        subjects.push_back(W(text));
    }
    zyl::GitInterface::EndGitCommand(std::move(child));
    return subjects;
}

// Starts each test with the older template in the resource folder, so that newModel makes a model
// without the grown columns. A test then calls shipTheTemplate and opens the model again to set
// off the upgrade.
class SchemaUpgradeTest : public CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        // Written after the base set-up and with truncation, so it replaces whatever template the
        // folder held.
        std::ofstream(m_resources / "CityModelSchema.pvschema", std::ios::trunc) << OlderTemplate();
    }

    // Call this after the model is made and before the open that should upgrade it; called
    // earlier, the new model would already have the columns.
    void shipTheTemplate()
    {
        fs::copy_file(fs::path(PLENVIA_SOURCE_DIR) / "resources" / "CityModelSchema.pvschema",
                      m_resources / "CityModelSchema.pvschema", fs::copy_options::overwrite_existing);
    }

    // Inserts a tree at (x, 5) and returns its id, or 0 with a failed expectation when the insert
    // does not work.
    static int64_t AddTree(const std::shared_ptr<zyl::Database>& db, const wchar_t* name, double x)
    {
        zyl::CityFeature tree(db, L"Trees");
        tree.clear();
        tree.setValue(L"Name", name);
        tree.setModelUri(L"oak.sff");
        tree.setModelVisible(true);
        const std::wstring wkt = L"POINT (" + std::to_wstring(x) + L" 5)";
        tree.setGeometryText(wkt.c_str());
        int64_t id = 0;
        EXPECT_TRUE(tree.insert(&id));
        return id;
    }
};

TEST_F(SchemaUpgradeTest, AnOlderModelGetsTheShippedColumnsKeepsItsRowsAndCommitsOneVersion)
{
    const std::wstring path = modelPath("old.sqlite");
    {
        // The inner scope releases the model and its database before the pool is closed and the
        // file is read directly.
        auto model = newModel("old.sqlite");
        ASSERT_TRUE(model);
        const std::shared_ptr<zyl::Database> db = model->Db();
        ASSERT_TRUE(db->Schema()[L"Trees"]);
        ASSERT_LT(db->Schema()[L"Trees"]->IndexOf(L"ModelScaleX"), 0) << "the older template lacks the column";
        const int64_t oak = AddTree(db, L"oak", 1);
        AddTree(db, L"elm", 2);
        ASSERT_TRUE(db->Versions()->CommitChanges(false, L"base"));
        // A second branch at the same commit, used below to see that the upgrade reaches branches
        // other than master.
        ASSERT_TRUE(db->Versions()->CreateVersion(L"proposal"));
        // An edit no version holds yet.
        zyl::CityFeature tree(db, L"Trees");
        // The rename comes after the commit, so it exists only in the database. The upgrade has to
        // carry it into its own commit instead of losing it.
        ASSERT_TRUE(tree.queryAndRead(oak));
        tree.setValue(L"Name", L"old oak");
        ASSERT_TRUE(tree.update());
    }
    // Only free connections are closed, which is why the model had to go out of scope first.
    vexa::DbPool::CloseAllFreeConnections();
    const std::string before = Rows(path, "Trees", false);
    ASSERT_EQ(before, "1|old oak|-\n2|elm|-\n");

    shipTheTemplate();
    {
        auto model = m_app->openCityModel(path.c_str(), L"");
        ASSERT_TRUE(model);
        const std::shared_ptr<zyl::Database> db = model->Db();
        // IndexOf gives a negative number for a column the table lacks, so zero or more means it
        // is there.
        for (const wchar_t* cls : {L"Trees", L"Buildings", L"Transportation", L"Markups", L"CityFurniture"})
            for (const char* column : kGrownColumns)
                EXPECT_GE(db->Schema()[cls]->IndexOf(W(column).c_str()), 0) << N(cls) << "." << column;
        EXPECT_EQ(db->GetSchemaInfo().displayName(L"ModelScaleX"), L"Model Scale X");
        zyl::GitInterface& git = *db->Versions()->RawGit();
        EXPECT_TRUE(git.WorkingTreeClean());
        // The list is newest first: the upgrade stands at index 0 and "base" directly behind it,
        // which rules out a second commit in between.
        const std::vector<std::wstring> master = Subjects(git, L"master");
        ASSERT_GE(master.size(), 2u);
        EXPECT_EQ(master.front(), L"Apply database schema modification.");
        EXPECT_EQ(master[1], L"base") << "one version for the upgrade";
        EXPECT_EQ(Subjects(git, L"proposal").front(), L"Apply database schema modification.");
        // Reads the schema and the tree rows out of the commit on master, not from the working
        // folder, so this proves what was really committed.
        std::string schemaFile;
        git.ReadObject(L"master:exploded/schema", schemaFile);
        EXPECT_NE(schemaFile.find("ModelRotateZ"), std::string::npos);
        std::string trees;
        git.ReadObject(L"master:exploded/Trees/0", trees);
        EXPECT_NE(trees.find("old oak"), std::string::npos) << "the edit is committed with the upgrade";
        // With the edit and the new columns committed, the journal must hold no pending change.
        vexa::DbHandle connection(db->GetPooledConnection());
        EXPECT_FALSE(zyl::DbJournal::IsDirty(connection));
    }
    vexa::DbPool::CloseAllFreeConnections();
    // Existing rows get null in the new column, not a zero scale, which would print as 0.000000.
    EXPECT_EQ(Rows(path, "Trees", true), "1|old oak|null\n2|elm|null\n");
    // The folder beside the database keeps the model's own copy of the template, and that copy has
    // to be renewed as well.
    EXPECT_NE(ReadFile(fs::path(N(path)).parent_path() / "old.files" / "CityModelSchema.pvschema").find("ModelScaleX"),
              std::string::npos);

    // Opened again, nothing is left to do.
    {
        auto model = m_app->openCityModel(path.c_str(), L"");
        ASSERT_TRUE(model);
        // Another upgrade commit would push "base" from index 1 to index 2.
        const std::vector<std::wstring> master = Subjects(*model->Db()->Versions()->RawGit(), L"master");
        ASSERT_GE(master.size(), 2u);
        EXPECT_EQ(master[1], L"base");
    }
}

TEST_F(SchemaUpgradeTest, TheTemplateDecidesWhatIsMissing)
{
    auto model = newModel("plain.sqlite");
    ASSERT_TRUE(model);
    // Loaded straight from the source tree, because the resource folder still holds the older
    // template in this test.
    const zyl::SchemaTemplate shipped = zyl::SchemaTemplate::Load(
        W((fs::path(PLENVIA_SOURCE_DIR) / "resources" / "CityModelSchema.pvschema").string()));
    const zyl::api::SchemaUpgrade::MissingColumns missing =
        zyl::api::SchemaUpgrade::Missing(model->Db()->Schema(), shipped);
    ASSERT_FALSE(missing.empty());
    for (const auto& entry : missing) {
        const zyl::SchemaClassSpec* spec = shipped.Find(entry.first);
        ASSERT_TRUE(spec);
        // The missing columns are listed in the same order as kGrownColumns, so that array must
        // follow the order of the template.
        ASSERT_EQ(entry.second.size(), std::size(kGrownColumns)) << N(entry.first);
        for (size_t i = 0; i < entry.second.size(); ++i)
            EXPECT_EQ(N(entry.second[i].name), kGrownColumns[i]);
    }
    // Every city feature class, and nothing else.
    EXPECT_TRUE(missing.count(L"Trees"));
    EXPECT_TRUE(missing.count(L"Buildings"));
    // A class that lacks nothing has no entry at all, rather than an entry with an empty list.
    EXPECT_FALSE(missing.count(L"City"));
    EXPECT_FALSE(missing.count(L"TerrainSurfaces"));
    // Against the template it was made from, the same model lacks nothing.
    const zyl::SchemaTemplate older = zyl::SchemaTemplate::Parse(OlderTemplate());
    EXPECT_TRUE(zyl::api::SchemaUpgrade::Missing(model->Db()->Schema(), older).empty());
}

TEST_F(SchemaUpgradeTest, AModelWithoutVersionsIsWidenedToo)
{
    const std::wstring path = modelPath("fresh.sqlite");
    // No pointer to the model is kept, so nothing in the test holds it when the pool is closed on
    // the next line.
    ASSERT_TRUE(newModel("fresh.sqlite"));
    vexa::DbPool::CloseAllFreeConnections();
    shipTheTemplate();
    auto model = m_app->openCityModel(path.c_str(), L"");
    ASSERT_TRUE(model);
    EXPECT_GE(model->Db()->Schema()[L"Trees"]->IndexOf(L"ModelRotateZ"), 0);
    // The schema file that the first version will hold names the columns.
    const std::string schemaFile = ReadFile(fs::path(N(model->Db()->Versions()->WorkingTree())) / "schema");
    // No commit was made here, so the columns must show in the working folder's schema file
    // instead of in a git object.
    EXPECT_NE(schemaFile.find("ModelRotateZ"), std::string::npos);
}

} // namespace
