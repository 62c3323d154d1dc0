/*
 * Checks how the exchange-file provider turns a store on disk into import configurations, and what
 * it refuses. A typical test describes a file with file(), changes the description, writes it, and
 * passes it to connect(), which returns what the provider delivered to a Collect sink. Some tests
 * alter the written store through plain SQLite before connecting. The fixture points XDG_DATA_HOME
 * into the scratch folder, so that the usage data a connect reports can be counted there.
 */
#include "CoreApiFixture.h"
#include "ExchangeFileBuilder.h"

#include "CityDatabase.h"
#include "DataProviderRegistry.h"
#include "SRSCoordSys.h"
#include "TableDef.h"
#include "UxlFacade.h"
#include "ZylicDataImportConfig.h"
#include "ZylicDataProvider.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>

using namespace coreapitest;
using zyl::api::DataImportConfig;
using zyl::api::ZylicDataImportConfig;
using zyl::api::ZylicDataProvider;

namespace {

// Sink that keeps the configurations it receives and can end the enumeration early.
class Collect : public zyl::IEnumerate<std::shared_ptr<DataImportConfig>> {
public:
    explicit Collect(size_t stopAfter = 100) : m_stop(stopAfter) {}
    bool operator()(const std::shared_ptr<DataImportConfig>& c) override
    {
        // A configuration of another type is stored as a null pointer rather than skipped, so it
        // still counts towards the limit and shows up in the tests.
        configs.push_back(std::dynamic_pointer_cast<ZylicDataImportConfig>(c));
        // The element is stored before the limit is tested, so stopAfter = 1 keeps one
        // configuration and then asks for no more (1 < 1 is false).
        return configs.size() < m_stop;
    }
    std::vector<std::shared_ptr<ZylicDataImportConfig>> configs;

private:
    size_t m_stop;
};

class ExchangeProviderTest : public CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        m_model = newModel("city.sqlite");
        ASSERT_TRUE(m_model);
        m_ll84 = zyl::SRSCoordSys::Create(L"LL84")->GetWkt();
        // The old value is copied into a string because the pointer from getenv may not survive
        // the setenv below. Unset and empty are told apart, so that TearDown() can restore either
        // state.
        const char* old = std::getenv("XDG_DATA_HOME");
        m_hadXdg = old != nullptr;
        if (old)
            m_oldXdg = old;
        setenv("XDG_DATA_HOME", (m_folder.path() + "/xdg").c_str(), 1);
    }
    void TearDown() override
    {
        // Comes before XDG_DATA_HOME is restored, so that usage data is shut down while the
        // variable still points into the scratch folder. It also runs after tests that did not
        // call startUsageData().
        uxm::UxlFacade::Uninitialize(nullptr);
        if (m_hadXdg)
            setenv("XDG_DATA_HOME", m_oldXdg.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        m_model.reset();
        CoreFixture::TearDown();
    }
    // Describes, but does not write, a file that the provider accepts in full: four feature tables
    // with geometry in LL84 and two rows each. Tests change the returned description before
    // calling write().
    ExchangeFile file(const std::string& name)
    {
        ExchangeFile f;
        f.path = W(m_folder.file(name));
        for (const wchar_t* t : {L"CORRIDORS", L"SURFACES", L"PIPELINES", L"STRUCTURES"})
            f.tables.push_back(ExchangeTable{t, m_ll84, true, 2});
        return f;
    }
    // The provider is local to this call, so the configurations returned in the sink have to work
    // without it.
    Collect connect(const ExchangeFile& f, size_t stopAfter = 100)
    {
        Collect sink(stopAfter);
        ZylicDataProvider provider;
        provider.fileConnect(m_model.get(), sink, f.path.c_str());
        return sink;
    }
    // Must run after SetUp() has redirected XDG_DATA_HOME and before the connect whose report is
    // to be counted.
    void startUsageData()
    {
        uxm::UxlFacade::Initialize(nullptr, nullptr, nullptr, nullptr, 0, 0, 0, 0, 0, nullptr);
        uxm::UxlFacade::SetOptIn(true);
    }
    // Counts one report per line; a file that was not created cannot be opened and gives 0.
    size_t usageLines() const
    {
        std::ifstream in(m_folder.file("xdg/Plenvia/usage-data/usage-data.jsonl"));
        size_t n = 0;
        for (std::string line; std::getline(in, line);)
            ++n;
        return n;
    }

    std::shared_ptr<zyl::api::CoreCityModel> m_model;
    std::wstring m_ll84;
    bool m_hadXdg = false;
    std::string m_oldXdg;
};

} // namespace

TEST_F(ExchangeProviderTest, FourTablesGiveFourConfigurationsInSchemaOrder)
{
    ExchangeFile f = file("four.pvx");
    f.write();
    startUsageData();
    Collect got = connect(f);
    ASSERT_EQ(4u, got.configs.size());
    const std::vector<std::wstring> tables = {L"CORRIDORS", L"SURFACES", L"PIPELINES", L"STRUCTURES"};
    const std::vector<std::wstring> targets = {L"Transportation", L"TerrainSurfaces", L"Pipelines", L"PipeConnectors"};
    // Index i ties together the source table, its target class and the configuration, so this loop
    // checks the order of delivery as well as the content.
    for (size_t i = 0; i < 4; ++i) {
        const auto& c = got.configs[i];
        ASSERT_TRUE(c);
        EXPECT_EQ(tables[i], c->m_name);
        EXPECT_EQ(tables[i], c->m_srcFeatureClassName);
        EXPECT_EQ(L"Tesmo.SQLite", c->m_srcProviderName);
        EXPECT_EQ(targets[i], c->m_targetClassName);
        EXPECT_EQ(L"LL84", c->m_srcCoordSys);
        EXPECT_NE(std::wstring::npos, c->m_connectionString.find(f.path));
        EXPECT_EQ(L"NAME", c->m_propertyMappings[L"Name"].m_expression);
        EXPECT_TRUE(c->sourceAvailable());
        EXPECT_TRUE(c->isComplete()) << zyl::W2A_SLOW(tables[i]);
    }
    // LL84 is in degrees: no length unit maps, so sizes stay undefined.
    EXPECT_EQ(zyl::Undefined, got.configs[3]->m_propertyMappings[L"SizeX"].m_unit);
    EXPECT_EQ(L"IF(LENGTH, LENGTH, DIAMETER_OR_WIDTH)", got.configs[3]->m_propertyMappings[L"SizeY"].m_expression);
    // The writer creates HEIGHT but no OUTER_HEIGHT, and the configuration was still expected to
    // be complete above: the expression is there whether or not the table has the column.
    EXPECT_EQ(L"OUTER_HEIGHT", got.configs[2]->m_propertyMappings[L"SizeY"].m_expression);
    // The source table is read through the stored connection.
    EXPECT_TRUE(got.configs[0]->srcTable()->HasGeom());
    // One connect that delivered four configurations makes a single line, not one for each table.
    EXPECT_EQ(1u, usageLines());
}

TEST_F(ExchangeProviderTest, UnitsFollowTheSourceSystem)
{
    ExchangeFile f = file("feet.pvx");
    const std::wstring feet = zyl::SRSCoordSys::Create(L"EPSG:2263")->GetWkt();
    // Replaces the four default tables. Both new ones use a system measured in feet, in contrast
    // to the degrees of LL84.
    f.tables = {ExchangeTable{L"STRUCTURES", feet, true, 1}, ExchangeTable{L"PIPELINES", feet, true, 1}};
    f.write();
    Collect got = connect(f);
    ASSERT_EQ(2u, got.configs.size());
    EXPECT_FALSE(got.configs[0]->m_srcCoordSys.empty());
    EXPECT_EQ(zyl::Feet, got.configs[0]->m_propertyMappings[L"SizeX"].m_unit);
    EXPECT_EQ(zyl::Feet, got.configs[0]->m_propertyMappings[L"ElevationOffset"].m_unit);
    // An angle takes no length unit, even where the source system has one.
    EXPECT_EQ(zyl::Undefined, got.configs[0]->m_propertyMappings[L"Orientation"].m_unit);
    EXPECT_EQ(zyl::Feet, got.configs[1]->m_propertyMappings[L"SizeY"].m_unit);
}

// Runs each version row through a file of its own. The cases show that text is compared exactly:
// "1.10" is refused although it equals 1.1 as a number, and so is "1.1" with a trailing blank. A
// real 1.1 is accepted. With id 5 the version row exists, but not as row 1, which gives a
// different message from a table that is absent altogether.
TEST_F(ExchangeProviderTest, VersionsOtherThanOnePointOneGiveNothingClearly)
{
    struct Case {
        std::string name;
        bool table;
        std::wstring version;
        bool real;
        int64_t id;
        bool accepted;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"text", true, L"1.1", false, 1, true, ""},
        {"real", true, L"1.1", true, 1, true, ""},
        {"ten", true, L"1.10", false, 1, false, "Exchange file version 1.10 is not supported"},
        {"blank", true, L"1.1 ", false, 1, false, "is not supported"},
        {"older", true, L"1.0", false, 1, false, "Exchange file version 1.0 is not supported"},
        {"negative", true, L"-1", false, 1, false, "Exchange file version -1 is not supported"},
        {"future", true, L"2.0", false, 1, false, "Exchange file version 2.0 is not supported"},
        {"norow", true, L"1.1", false, 5, false, "has no row 1"},
        {"notable", false, L"1.1", false, 1, false, "has no table PVX_VERSION"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExchangeFile f = file(c.name + ".pvx");
        f.versionTable = c.table;
        f.version = c.version;
        f.versionAsReal = c.real;
        f.versionId = c.id;
        f.write();
        // A new capture for each case, started after the file is written, so that a message from
        // an earlier case cannot satisfy the check.
        LogCapture log;
        Collect got = connect(f);
        EXPECT_EQ(c.accepted ? 4u : 0u, got.configs.size());
        if (!c.accepted) {
            EXPECT_TRUE(log.contains(c.message));
        }
    }
}

TEST_F(ExchangeProviderTest, OnlyImportableTablesAndTheSinkDecides)
{
    ExchangeFile f = file("mixed.pvx");
    // Each table but STRUCTURES misses one condition: a name in lower case, no rows, no geometry
    // column, or a name that is not a feature table's. Only STRUCTURES is therefore expected.
    f.tables = {ExchangeTable{L"corridors", m_ll84, true, 1}, ExchangeTable{L"SURFACES", m_ll84, true, 0},
                ExchangeTable{L"PIPELINES", m_ll84, false, 1}, ExchangeTable{L"STRUCTURES", m_ll84, true, 1},
                ExchangeTable{L"OTHER", m_ll84, true, 1}};
    f.write();
    startUsageData();
    Collect got = connect(f);
    ASSERT_EQ(1u, got.configs.size());
    EXPECT_EQ(L"STRUCTURES", got.configs[0]->m_name);
    EXPECT_EQ(1u, usageLines());

    ExchangeFile all = file("all.pvx");
    all.write();
    // Four tables could be offered here, but the sink refuses more after the first.
    Collect first = connect(all, 1);
    EXPECT_EQ(1u, first.configs.size());
    EXPECT_EQ(1u, usageLines()); // a stopped connect is not reported
}

// A feature table replaced by a view of the same name, one that yields rows
// without end, is not offered: the import would never finish.
TEST_F(ExchangeProviderTest, ViewsAreNotReadAsFeatureTables)
{
    ExchangeFile f = file("view.pvx");
    f.write();
    sqlite3* db = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(zyl::W2A_SLOW(f.path).c_str(), &db));
    char* error = nullptr;
    // The rename has to come first to free the name for the view. The recursive part counts
    // without end, so reading the view to its last row would not return.
    const int rc =
        sqlite3_exec(db,
                     "ALTER TABLE CORRIDORS RENAME TO CORRIDORS_ROWS;"
                     "CREATE VIEW CORRIDORS AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n)"
                     " SELECT CORRIDORS_ROWS.* FROM n, CORRIDORS_ROWS;",
                     nullptr, nullptr, &error);
    // EXPECT instead of ASSERT, so that the message and the handle are still released when the
    // statements fail.
    EXPECT_EQ(SQLITE_OK, rc) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);

    LogCapture log;
    Collect got = connect(f);
    ASSERT_EQ(3u, got.configs.size());
    for (const auto& c : got.configs)
        EXPECT_NE(L"CORRIDORS", c->m_name);
    bool warned = false;
    for (const std::string& m : log.messages())
        warned = warned || m.find("CORRIDORS as a view") != std::string::npos;
    EXPECT_TRUE(warned);
}

// A table with a text value longer than 1 MiB is not read (a 200 MB value
// cost 3.8 GB); one just within it is.
TEST_F(ExchangeProviderTest, TablesWithTextsLongerThanTheBoundAreNotRead)
{
    ExchangeFile f = file("long.pvx");
    f.write();
    sqlite3* db = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(zyl::W2A_SLOW(f.path).c_str(), &db));
    char* error = nullptr;
    // hex() of n zero bytes is a text of 2n characters.
    const int rc = sqlite3_exec(db,
                                "UPDATE STRUCTURES SET NAME = hex(zeroblob(600000)) WHERE rowid = 1;"
                                "UPDATE PIPELINES SET NAME = hex(zeroblob(524288)) WHERE rowid = 1;",
                                nullptr, nullptr, &error);
    EXPECT_EQ(SQLITE_OK, rc) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);

    LogCapture log;
    Collect got = connect(f);
    ASSERT_EQ(3u, got.configs.size());
    for (const auto& c : got.configs)
        EXPECT_NE(L"STRUCTURES", c->m_name);
    EXPECT_TRUE(log.contains("holds in STRUCTURES a text longer than 1 MiB"));
}

TEST_F(ExchangeProviderTest, IncompatibleOrMissingSystemsAreLeftEmpty)
{
    ExchangeFile f = file("local.pvx");
    const std::wstring local = zyl::SRSCoordSys::Create(L"XY-M")->GetWkt();
    // Two ways to end without a source system: PIPELINES has a local one in metres that does not
    // fit the model, STRUCTURES has none. Both are still offered as configurations, with
    // m_srcCoordSys empty.
    f.tables = {ExchangeTable{L"PIPELINES", local, true, 1}, ExchangeTable{L"STRUCTURES", L"", true, 1}};
    f.write();
    LogCapture log;
    Collect got = connect(f);
    ASSERT_EQ(2u, got.configs.size());
    EXPECT_TRUE(got.configs[0]->m_srcCoordSys.empty());
    EXPECT_TRUE(log.contains("Incompatible source CS found: "));
    EXPECT_TRUE(got.configs[1]->m_srcCoordSys.empty());
}

TEST_F(ExchangeProviderTest, FilesAreOnlyRead)
{
    ExchangeFile f = file("kept.pvx");
    f.write();
    const std::string path = m_folder.file("kept.pvx");
    std::ifstream before(path, std::ios::binary);
    // The extra parentheses around the first iterator are needed; without them the line would
    // declare a function.
    const std::string bytes((std::istreambuf_iterator<char>(before)), std::istreambuf_iterator<char>());
    // With write permission removed, a connect that needs to write fails for an ordinary user.
    // Permission bits do not hold for root, and there the byte comparison below still shows a
    // change.
    chmod(path.c_str(), 0444);
    Collect got = connect(f);
    EXPECT_EQ(4u, got.configs.size());
    // Configurations go first and the free pooled connections second, so that the file is compared
    // after the connections have closed and a write made on closing would be seen too.
    got.configs.clear();
    vexa::DbPool::CloseAllFreeConnections();
    std::ifstream after(path, std::ios::binary);
    const std::string now((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, now);
    EXPECT_FALSE(fs::exists(path + "-wal"));
    EXPECT_FALSE(fs::exists(path + "-journal"));
}

// Three inputs that cannot be opened as a store: other content, a missing file and a null path.
// One provider takes them in turn, and each must leave the sink empty.
TEST_F(ExchangeProviderTest, NotAStoreGivesNothing)
{
    const std::string path = m_folder.file("junk.pvx");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // connect.
    std::ofstream(path) << "not sqlite";
    Collect sink;
    ZylicDataProvider provider;
    provider.fileConnect(m_model.get(), sink, W(path).c_str());
    provider.fileConnect(m_model.get(), sink, W(m_folder.file("missing.pvx")).c_str());
    provider.fileConnect(m_model.get(), sink, nullptr);
    EXPECT_TRUE(sink.configs.empty());
    // Opening a missing path with SQLite's default flags would create an empty file, so the
    // provider must not do that.
    EXPECT_FALSE(fs::exists(m_folder.file("missing.pvx")));
}

TEST_F(ExchangeProviderTest, TheApplicationsRegistryHoldsTheProvider)
{
    class Names : public zyl::IEnumerate<std::shared_ptr<zyl::api::IDataProvider>> {
    public:
        bool operator()(const std::shared_ptr<zyl::api::IDataProvider>& p) override
        {
            names.push_back(p->getName());
            return true;
        }
        std::vector<std::wstring> names;
    } byExtension, byType;
    // For the extension the whole list is compared, so a second provider for ".pvx" would fail the
    // test. By type, other file providers may be present, and just the single entry of this one is
    // checked.
    m_app->getDataProviderRegistry().Enumerate(L".pvx", byExtension);
    EXPECT_EQ(std::vector<std::wstring>{L"Velmora PVX"}, byExtension.names);
    m_app->getDataProviderRegistry().Enumerate(zyl::api::IDataProvider::FileType, byType);
    EXPECT_EQ(1, std::count(byType.names.begin(), byType.names.end(), std::wstring(L"Velmora PVX")));
    ZylicDataProvider p;
    EXPECT_STREQ(L"Velmora PVX", p.getFriendlyName());
    EXPECT_EQ(nullptr, p.getGroup());
}

TEST_F(ExchangeProviderTest, SourceTableIsCachedUntilASourceTextChanges)
{
    ExchangeFile f = file("cached.pvx");
    f.write();
    Collect got = connect(f);
    ASSERT_EQ(4u, got.configs.size());
    // A shared pointer of its own keeps this configuration alive when the list is cleared below.
    auto c = got.configs[2];
    ASSERT_EQ(L"PIPELINES", c->m_srcFeatureClassName);
    const vexa::TableDef* first = c->srcTable();
    ASSERT_GT(first->ColumnCount(), 0);
    // The file is gone: the same texts still give the cached table, without
    // connecting again.
    got.configs.clear();
    // Must precede the removal: on Linux a connection still open in the pool could go on reading
    // the deleted file, and the lookup of SURFACES below would then succeed.
    vexa::DbPool::CloseAllFreeConnections();
    fs::remove(m_folder.file("cached.pvx"));
    EXPECT_GT(c->srcTable()->ColumnCount(), 0);
    EXPECT_TRUE(c->sourceAvailable());
    // Another class name connects again and finds nothing.
    c->m_srcFeatureClassName = L"SURFACES";
    // SURFACES was in the file, so zero columns shows that a new lookup took place and that the
    // cached PIPELINES table was not given out under the new name.
    EXPECT_EQ(0, c->srcTable()->ColumnCount());
    EXPECT_FALSE(c->sourceAvailable());
    EXPECT_FALSE(fs::exists(m_folder.file("cached.pvx")));
}
