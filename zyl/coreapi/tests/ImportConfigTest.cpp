/*
 * Runs import configurations through their whole life against a model database: saving, reading
 * back, importing, importing again, placing and removing. A test gets a configuration from make(),
 * sets its fields and source rows directly, and then saves or imports it. The outcome is checked
 * on the object, on a freshly read configuration, on the stored DataSource record and on the
 * change notices kept by the recording model. The tests share one fixture, which registers the
 * test kind and opens a model in SetUp.
 */
#include "CoreApiFixture.h"

#include "CityDatabase.h"
#include "CityObject.h"
#include "DataSource.h"
#include "DbPool.h"
#include "Enumerators.h"
#include "SRSCoordSys.h"
#include "File.h"
#include "SelectionSet.h"
#include "VexaFilter.h"
#include "VexaPtr.h"
#include "VexaIConnection.h"
#include "VexaSql.h"

#include <cmath>
#include <thread>

using namespace coreapitest;
using zyl::api::DataImportConfig;

namespace {

// Returning false ends the enumeration. The entry is stored before the limit is tested, so with a
// limit of 1 the first call stores one configuration, finds 1 < 1 false and stops.
class CollectConfigs : public zyl::IEnumerate<std::shared_ptr<DataImportConfig>> {
public:
    explicit CollectConfigs(size_t stopAfter = 1000) : m_stopAfter(stopAfter) {}
    bool operator()(const std::shared_ptr<DataImportConfig>& config) override
    {
        configs.push_back(config);
        return configs.size() < m_stopAfter;
    }
    std::vector<std::shared_ptr<DataImportConfig>> configs;

private:
    size_t m_stopAfter;
};

class ImportConfigTest : public CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        RegisterTestKind();
        m_model = newModel("city.sqlite");
        ASSERT_TRUE(m_model);
    }
    void TearDown() override
    {
        // The model is released before the base fixture tears down what it was opened on.
        m_model.reset();
        CoreFixture::TearDown();
    }
    // Gives an unsaved configuration, with id 0, in geographic coordinates. It gets the model as a
    // plain pointer, so it must not be used after m_model is released.
    std::shared_ptr<TestImportConfig> make()
    {
        auto c = std::make_shared<TestImportConfig>(m_model.get());
        c->m_connectionString = L"/data/source.test";
        c->m_srcCoordSys = L"LL84";
        return c;
    }
    // Casting to a reference throws if the model is of another type, so a wrong fixture setup
    // fails at once instead of giving a null pointer.
    RecordingModel& rec() { return dynamic_cast<RecordingModel&>(*m_model); }

    std::shared_ptr<zyl::api::CoreCityModel> m_model;
};

} // namespace

TEST_F(ImportConfigTest, EncodesIntoARecordAndCreateGivesItBack)
{
    auto c = make();
    c->m_name = L"Roads";
    c->m_description = L"From the survey";
    c->m_targetClassName = L"WaterCovers";
    c->m_posCoordSys = L"UTM84-32N";
    c->m_anchorType = DataImportConfig::Center3D;
    // NAN marks a coordinate as not given. It compares unequal even to itself, which is why the
    // position is checked one component at a time below while the other vectors are compared
    // whole.
    c->m_position = zyl::Vec<3, double>(1.5, 2.5, NAN);
    c->m_offset = zyl::Vec<3, double>(10, 20, 30);
    c->m_rotation = zyl::Vec<3, double>(1, 2, 90);
    c->m_scaling = zyl::Vec<3, double>(2, 3, 4);
    c->m_renderPriority = 7;
    c->m_visible = false;
    c->m_link = L"http://example.org";
    c->m_toolTip = L"tip";
    // The newline, # and > all have a meaning in the stored text, so this value fails to come back
    // intact if any of them is not escaped.
    c->m_setting = L"line one\nline #two >";
    c->m_count = 42;
    c->save();
    ASSERT_GT(c->id(), 0);

    // Create picks the class from the provider key and gives an object that is not yet tied to a
    // record; read() then fills it.
    auto back = DataImportConfig::Create(m_model.get(), L"TEST_KIND_CFG");
    ASSERT_TRUE(back);
    back->read(c->id());
    auto& t = dynamic_cast<TestImportConfig&>(*back);
    EXPECT_EQ(c->id(), t.id());
    EXPECT_EQ(std::wstring(c->guid()), t.guid());
    EXPECT_EQ(L"Roads", t.m_name);
    EXPECT_EQ(L"From the survey", t.m_description);
    EXPECT_EQ(L"/data/source.test", t.m_connectionString);
    EXPECT_EQ(L"WaterCovers", t.m_targetClassName);
    EXPECT_EQ(L"LL84", t.m_srcCoordSys);
    EXPECT_EQ(L"UTM84-32N", t.m_posCoordSys);
    EXPECT_EQ(DataImportConfig::Center3D, t.m_anchorType);
    EXPECT_EQ(1.5, t.m_position[0]);
    EXPECT_EQ(2.5, t.m_position[1]);
    EXPECT_TRUE(std::isnan(t.m_position[2]));
    EXPECT_EQ(c->m_offset, t.m_offset);
    EXPECT_EQ(c->m_rotation, t.m_rotation);
    EXPECT_EQ(c->m_scaling, t.m_scaling);
    EXPECT_EQ(7, t.m_renderPriority);
    EXPECT_FALSE(t.m_visible);
    EXPECT_EQ(L"http://example.org", t.m_link);
    EXPECT_EQ(L"tip", t.m_toolTip);
    EXPECT_TRUE(t.m_decodeResult);
    EXPECT_EQ(c->m_setting, t.m_setting);
    EXPECT_EQ(42, t.m_count);
    // Saving alone is not an import, so there is no date yet.
    EXPECT_EQ(nullptr, t.getDateOfImport());
    EXPECT_EQ(L"/Resources/" + std::wstring(c->guid()) + L"/", std::wstring(t.getResourcePath()));
    EXPECT_FALSE(std::wstring(t.getAbsResourcePath()).empty());

    // The stored Config is the bag text of the kind's own keys only.
    zyl::DataSource record(m_model->Db());
    ASSERT_TRUE(record.queryAndRead(c->id()));
    // Shows the escaping at work: the newline is stored as #>, the # as ## and the final > as >>.
    // Common fields such as the name have columns of their own and must not appear here.
    EXPECT_EQ(L"count=42\nsetting=line one#>line ##two >>", record.getConfig());
    EXPECT_EQ(L"TEST_KIND_CFG", record.getDataProviderGUID());

    // Through the model, by id.
    auto viaModel = m_model->getDataImportConfig(c->id());
    ASSERT_TRUE(viaModel);
    EXPECT_EQ(L"Roads", viaModel->m_name);
    // An id without a record gives a null pointer.
    EXPECT_FALSE(m_model->getDataImportConfig(c->id() + 100));
}

TEST_F(ImportConfigTest, NullAndZeroRecordValuesReadAsTheirDefaults)
{
    auto c = make();
    c->m_targetClassName = L"Buildings";
    c->save();
    {
        zyl::DataSource record(m_model->Db());
        ASSERT_TRUE(record.queryAndRead(c->id()));
        // Nulls are written straight into the record because save() would store real values. A
        // null scale must read as 1, since 0 would flatten the data; null visibility reads as
        // visible, and priority 0 reads as the record's id.
        record.setNull(L"ScalingX");
        record.setNull(L"ScalingZ");
        record.setNull(zyl::DataSource::_Visibility());
        record.setValue(zyl::DataSource::_RenderPriority(), 0);
        ASSERT_TRUE(record.update());
    }
    TestImportConfig back(m_model.get());
    back.read(c->id());
    // The extra parentheses keep the comma in the template arguments from splitting the macro's
    // argument in two.
    EXPECT_TRUE((zyl::Vec<3, double>(1, 1, 1) == back.m_scaling));
    EXPECT_TRUE(back.m_visible);
    EXPECT_EQ(c->id(), back.m_renderPriority);
    EXPECT_TRUE(std::isnan(back.m_position[0]));

    // Zero and negative ids read the current record again.
    back.m_name = L"changed";
    // The record's name is empty, so the in-memory change must vanish. That proves the record was
    // really read again and the call was not simply ignored.
    back.read(0);
    EXPECT_EQ(L"", back.m_name);
    back.m_name = L"changed";
    back.read(-5);
    EXPECT_EQ(c->id(), back.id());
    EXPECT_EQ(L"", back.m_name);
}

TEST_F(ImportConfigTest, FactoryTakesOnlyExactKeys)
{
    // The keys differ from the registered one by case, by a missing or an added ending, or
    // altogether. None may match, so the lookup is neither case-insensitive nor by prefix.
    for (const wchar_t* key : {L"test_kind_cfg", L"TEST_KIND", L"TEST_KIND_CFGX", L"", L"ZYL_NOPE_CFG"})
        EXPECT_FALSE(DataImportConfig::Create(m_model.get(), key)) << N(key);
    EXPECT_FALSE(DataImportConfig::Create(m_model.get(), nullptr));
    auto c = DataImportConfig::Create(m_model.get(), L"TEST_KIND_CFG");
    ASSERT_TRUE(c);
    EXPECT_EQ(std::wstring(L"TEST_KIND_CFG"), c->providerGuid());
    // The key is already taken by the fixture's registration, so a second attempt is refused.
    EXPECT_FALSE(DataImportConfig::RegisterKind(L"TEST_KIND_CFG", &TestImportConfig::Make));
}

TEST_F(ImportConfigTest, ListingSkipsRecordsWithoutOrWithUnknownKeysAndStopsOnFalse)
{
    auto a = make();
    a->m_name = L"a";
    a->save();
    {
        // These two records are written directly, as save() would give them a known key. They lie
        // between a and b, so a listing that stopped at the first record it cannot use would lose
        // b.
        zyl::DataSource record(m_model->Db());
        record.clear();
        record.setName(L"no key");
        ASSERT_TRUE(record.insert(nullptr));
        record.clear();
        record.setName(L"unknown key");
        record.setDataProviderGUID(L"SOMEONE_ELSES_CFG");
        ASSERT_TRUE(record.insert(nullptr));
    }
    auto b = make();
    b->m_name = L"b";
    b->save();

    CollectConfigs all;
    m_model->getDataImportConfigs(all);
    ASSERT_EQ(2u, all.configs.size());
    EXPECT_EQ(L"a", all.configs[0]->m_name);
    EXPECT_EQ(L"b", all.configs[1]->m_name);

    CollectConfigs first(1);
    m_model->getDataImportConfigs(first);
    EXPECT_EQ(1u, first.configs.size());
}

TEST_F(ImportConfigTest, FirstSaveInsertsLaterSavesUpdate)
{
    auto c = make();
    rec().dataSourceChanges.clear();
    c->save();
    const int64_t id = c->id();
    ASSERT_GT(id, 0);
    c->save();
    EXPECT_EQ(id, c->id());
    // Each pair is the record's id and the kind of change: 0 for the insert, 2 for the update. The
    // second save must keep the id and not add another record.
    const std::vector<std::pair<int64_t, int>> expected = {{id, 0}, {id, 2}};
    EXPECT_EQ(expected, rec().dataSourceChanges);
    zyl::DataSource record(m_model->Db());
    EXPECT_EQ(1, record.queryCount(nullptr));
}

TEST_F(ImportConfigTest, DefaultsCandidatesAndCompleteness)
{
    auto c = make();
    c->setupDefaults();
    // The default fills in an empty target class only; a class that was already chosen stays, as
    // the next step shows.
    EXPECT_EQ(L"Buildings", c->m_targetClassName);
    c->m_targetClassName = L"WaterCovers";
    c->setupDefaults();
    EXPECT_EQ(L"WaterCovers", c->m_targetClassName);
    EXPECT_TRUE(c->isComplete());

    // Trees is not among the target classes of the test kind, so the configuration is not complete
    // although the model has that class.
    c->m_targetClassName = L"Trees";
    EXPECT_FALSE(c->isComplete());
    c->m_targetClassName = L"Buildings";
    c->m_srcCoordSys = L"NOT-A-SYSTEM";
    EXPECT_FALSE(c->srcCS());
    EXPECT_FALSE(c->isComplete());

    // An arbitrary source system needs bit 1, a positioning system and x, y.
    c->m_srcCoordSys = L"XY-M";
    ASSERT_TRUE(c->srcCS());
    ASSERT_TRUE(c->srcCS()->IsArbitrary());
    c->m_posCoordSys = L"LL84";
    // The height may be missing: x and y are enough for placement, and only a missing x or y makes
    // the configuration incomplete.
    c->m_position = zyl::Vec<3, double>(8.5, 47.3, NAN);
    EXPECT_TRUE(c->isComplete());
    c->m_position[0] = NAN;
    EXPECT_FALSE(c->isComplete());
    c->m_position[0] = 8.5;
    // In binary 89 is 1011001, so bit 1 (value 2) is clear. The 510 used next is 111111110, where
    // it is set.
    c->m_capabilities = 89; // a raster kind's mask: no bit 1
    EXPECT_FALSE(c->isComplete());
    c->m_capabilities = 510;
    EXPECT_TRUE(c->isComplete());
    // The positioning system has to be tied to the earth itself, so a second arbitrary system does
    // not help.
    c->m_posCoordSys = L"XY-M";
    EXPECT_FALSE(c->isComplete());
}

TEST_F(ImportConfigTest, PasswordsStayInTheProcessCacheKeyedByConfiguration)
{
    const std::wstring full = L"Server=db;User=ann;Password=s3cret;Database=city";
    auto a = make();
    a->m_connectionString = full;
    a->save();

    // The record holds the sentinel, never the password.
    zyl::DataSource record(m_model->Db());
    ASSERT_TRUE(record.queryAndRead(a->id()));
    const std::wstring stored = record.getConnectionString();
    EXPECT_EQ(std::wstring::npos, stored.find(L"s3cret"));
    EXPECT_NE(std::wstring::npos, stored.find(zyl::DataSource::CONNECTION_PASSWORD_SENTINEL));

    // Read back in this process: the full string from the cache.
    auto back = m_model->getDataImportConfig(a->id());
    ASSERT_TRUE(back);
    EXPECT_EQ(full, back->m_connectionString);
    // The initial text shows that the user name is written only if credentials are needed.
    std::wstring user = L"untouched";
    EXPECT_FALSE(back->needsConnectionCredentials(user));
    EXPECT_EQ(L"untouched", user);

    // A second configuration on the same connection with another password
    // keeps its own entry: the first still gets its own password back.
    auto b = make();
    // Only the password differs from the first configuration. A cache keyed by server and user
    // would give both the same password.
    b->m_connectionString = L"Server=db;User=ann;Password=other;Database=city";
    b->save();
    auto againA = m_model->getDataImportConfig(a->id());
    auto againB = m_model->getDataImportConfig(b->id());
    EXPECT_EQ(full, againA->m_connectionString);
    EXPECT_EQ(L"Server=db;User=ann;Password=other;Database=city", againB->m_connectionString);

    // What another process sees: the record alone (no cache entry for a
    // configuration with a fresh GUID). It needs the password and names
    // the user.
    {
        zyl::DataSource r(m_model->Db());
        ASSERT_TRUE(r.queryAndRead(a->id()));
        // The cache finds its entry by GUID, so changing the GUID in the record makes the lookup
        // miss while the stored connection string stays the same.
        r.setGUID(L"01234567-89ab-cdef-0123-456789abcdef");
        ASSERT_TRUE(r.update());
    }
    auto stranger = m_model->getDataImportConfig(a->id());
    EXPECT_EQ(stored, stranger->m_connectionString);
    std::wstring who;
    EXPECT_TRUE(stranger->needsConnectionCredentials(who));
    EXPECT_EQ(L"ann", who);
}

TEST_F(ImportConfigTest, ImportInsertsThenUpdatesInPlaceAndSweeps)
{
    auto c = make();
    c->m_targetClassName = L"Buildings";
    // The third row has no external id, so a later import has nothing by which to recognise it.
    c->m_rows = {{L"a", L"POINT (8.1 47.1)"}, {L"b", L"POINT (8.2 47.2)"}, {L"", L"POINT (8.3 47.3)"}};
    EXPECT_EQ(0, c->id());
    zyl::BBox<2, double> affected;
    // The counters start at 99 so that an expected 0 proves the import wrote them.
    uint64_t inserted = 99, updated = 99, removed = 99;
    ASSERT_TRUE(c->import(&affected, &inserted, &updated, &removed));
    EXPECT_GT(c->id(), 0);
    EXPECT_EQ(3u, inserted);
    EXPECT_EQ(0u, updated);
    EXPECT_EQ(0u, removed);
    EXPECT_NEAR(8.1, affected.min[0], 1e-9);
    EXPECT_NEAR(47.3, affected.max[1], 1e-9);
    ASSERT_TRUE(c->hasBeenImported());
    // Once imported only the current class is offered.
    c->m_targetClassName = L"Buildings";
    std::vector<std::wstring> candidates;
    zyl::EnumerateIntoStdWStringPushBackContainer<std::vector<std::wstring>> collect(candidates);
    c->potentialTargetClasses(collect);
    EXPECT_EQ(std::vector<std::wstring>{L"Buildings"}, candidates);

    // The id of "a" survives the re-import; "b" vanished from the source.
    auto idOf = [&](const wchar_t* external) {
        zyl::CityObject o(m_model->Db(), L"Buildings");
        VexaPtr<VexaFilter> f(zyl::CityObject::CreateFilterByExternalID(external, VexaComparisonOperations_EqualTo));
        o.querySequential(f.get(), nullptr, true);
        const int64_t id = o.readNext() ? o.getID() : -1;
        o.endQuery();
        return id;
    };
    const int64_t idA = idOf(L"a");
    ASSERT_GT(idA, 0);
    // Row "a" is matched and updated. The row without an id cannot be matched, so it is inserted
    // anew and its old feature is swept along with "b": 1 updated, 1 inserted, 2 removed.
    c->m_rows = {{L"a", L"POINT (8.15 47.15)"}, {L"", L"POINT (8.3 47.3)"}};
    ASSERT_TRUE(c->import(&affected, &inserted, &updated, &removed));
    EXPECT_EQ(1u, inserted);
    EXPECT_EQ(1u, updated);
    EXPECT_EQ(2u, removed);
    EXPECT_EQ(idA, idOf(L"a"));
    EXPECT_EQ(-1, idOf(L"b"));
    // The affected box joins the old and new places, so its minimum stays at 8.1, while the extent
    // of the present features starts at 8.15. A view refreshed with the new place alone would keep
    // showing the old one.
    EXPECT_NEAR(8.1, affected.min[0], 1e-9); // covers where "a" was before
    EXPECT_NEAR(8.15, c->queryExtent().min[0], 1e-9);

    // An incomplete configuration imports nothing and writes nothing.
    auto d = make();
    // Trees makes the configuration incomplete. The import must give up before it saves, which the
    // id of 0 shows; all four result pointers may be null.
    d->m_targetClassName = L"Trees";
    EXPECT_FALSE(d->import(nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(0, d->id());
}

// A listener on another connection (the Data Sources dock on the GUI
// thread while an import runs on a worker) reads the record when it is told
// of the change: it must read what the run committed, the date of import.
TEST_F(ImportConfigTest, AnImportAnnouncesItsRecordOnceTheRunCommitted)
{
    // Each run uses a new configuration, and the second one finds a source record already in the
    // model.
    for (int run = 0; run < 2; ++run) {
        auto c = make();
        c->m_targetClassName = L"Buildings";
        c->m_rows = {{run ? L"b" : L"a", L"POINT (8.1 47.1)"}};
        std::vector<std::wstring> seen;
        rec().onDataSourceChange = [&](int64_t id, int type) {
            if (type != zyl::api::CoreCityModel::DataSourceChanged)
                return;
            std::wstring date = L"<none>";
            std::thread reader([&] {
                zyl::DataSource record(m_model->Db());
                if (record.queryAndRead(id) && !record.isNull(zyl::DataSource::_DateOfImport()))
                    date = record.getDateOfImport();
            });
            // Waiting here keeps the date from being used while the reader still writes it, and
            // makes it show the state at the moment of the notice.
            reader.join();
            seen.push_back(date);
        };
        ASSERT_TRUE(c->import(nullptr, nullptr, nullptr, nullptr)) << "run " << run;
        // The callback refers to seen, which ends with this round of the loop, so it must be taken
        // out first.
        rec().onDataSourceChange = nullptr;
        ASSERT_TRUE(c->hasBeenImported());
        ASSERT_EQ(seen.size(), 1u) << "run " << run;
        // The record keeps the date in the data layer's form: the same
        // second as the configuration's.
        EXPECT_EQ(seen[0].substr(0, 19), std::wstring(c->getDateOfImport()).substr(0, 19)) << "run " << run;
    }
}

// A failed import leaves the model as it was: a new source leaves no record
// (and no journal entry), a stored one keeps its date.
TEST_F(ImportConfigTest, AFailedImportLeavesNoRecordOfANewSourceAndKeepsAStoredOnesDate)
{
    // Runs a counting statement on a pooled connection and hands the connection back before
    // returning. Going past the record classes lets the test count journal rows too.
    const auto count = [&](const wchar_t* sql) {
        vexa::Database* connection = m_model->Db()->GetPooledConnection();
        const int64_t n = zyl::VexaSql::QueryInt(zyl::VexaSql::ConnectionOf(connection).get(), sql);
        vexa::DbPool::ReleaseConnection(connection, false);
        return n;
    };
    const auto records = [&] { return count(L"SELECT count(*) FROM DataSources"); };
    const auto journalled = [&] { return count(L"SELECT count(*) FROM __journal_DataSources"); };
    const int64_t recordsBefore = records(), journalledBefore = journalled();
    auto c = make();
    c->m_targetClassName = L"Buildings";
    // The source cannot be reached although the configuration is complete, so the import fails on
    // access to the data and not on the completeness check.
    c->m_available = false;
    LogCapture log;
    EXPECT_FALSE(c->import(nullptr, nullptr, nullptr, nullptr));
    EXPECT_TRUE(log.contains("Failed to access source data. Aborting import."));
    EXPECT_LT(c->id(), 1);
    EXPECT_EQ(records(), recordsBefore);
    // A record that was inserted and then deleted again would leave the first count right but
    // still show up in the journal.
    EXPECT_EQ(journalled(), journalledBefore);

    c->m_available = true;
    c->m_rows = {{L"a", L"POINT (8.1 47.1)"}};
    ASSERT_TRUE(c->import(nullptr, nullptr, nullptr, nullptr));
    ASSERT_GT(c->id(), 0);
    const std::wstring date = c->getDateOfImport();
    // The same failure on a stored configuration must not touch its date or its record, so the
    // count stays one above the start.
    c->m_available = false;
    EXPECT_FALSE(c->import(nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(std::wstring(c->getDateOfImport()), date);
    EXPECT_EQ(records(), recordsBefore + 1);
}

TEST_F(ImportConfigTest, RemovingFeaturesTakesTheResourceFolderOnlyWithThem)
{
    auto c = make();
    c->m_targetClassName = L"Buildings";
    c->m_rows = {{L"a", L"POINT (8.1 47.1)"}};
    ASSERT_TRUE(c->import(nullptr, nullptr, nullptr, nullptr));
    const std::string folder = N(c->getAbsResourcePath());
    ASSERT_FALSE(folder.empty());
    fs::create_directories(folder);
    // The folder path has to end in a separator, since the file name is simply appended to it.
    std::ofstream(folder + "mesh.bin") << "x";

    // Incomplete (no usable source system): features and folder stay.
    c->m_srcCoordSys = L"NOT-A-SYSTEM";
    // The configuration no longer counts as imported, but the building and its files remain.
    // Deleting the folder here would leave a feature without its resources.
    c->removeFeatures(nullptr, nullptr);
    EXPECT_FALSE(c->hasBeenImported());
    EXPECT_TRUE(fs::exists(folder + "mesh.bin"));
    {
        zyl::CityObject o(m_model->Db(), L"Buildings");
        EXPECT_EQ(1, o.queryCount(nullptr));
    }

    c->m_srcCoordSys = L"LL84";
    zyl::BBox<2, double> affected;
    uint64_t removed = 0;
    c->removeFeatures(&affected, &removed);
    EXPECT_EQ(1u, removed);
    EXPECT_NEAR(8.1, affected.min[0], 1e-9);
    EXPECT_FALSE(fs::exists(folder));
    zyl::DataSource record(m_model->Db());
    // Taking the features away keeps the source's own record, so it can be imported again.
    EXPECT_EQ(1, record.queryCount(nullptr));
}

TEST_F(ImportConfigTest, RemoveOfANeverSavedConfigurationLeavesNoRecord)
{
    auto c = make();
    c->m_targetClassName = L"Buildings";
    rec().dataSourceChanges.clear();
    // The notices show an insert (0) followed by a delete (1): the configuration gets a record for
    // the length of the call and none remains.
    c->remove(nullptr, nullptr);
    ASSERT_EQ(2u, rec().dataSourceChanges.size());
    EXPECT_EQ(0, rec().dataSourceChanges[0].second);
    EXPECT_EQ(1, rec().dataSourceChanges[1].second);
    zyl::DataSource record(m_model->Db());
    EXPECT_EQ(0, record.queryCount(nullptr));
}

TEST_F(ImportConfigTest, SourceExtentIsScaledOnlyWhenValid)
{
    auto c = make();
    c->m_srcCoordSys = L"";
    EXPECT_TRUE(c->srcExtent().isEmpty());
    c->m_srcExtent = zyl::BBox<3, double>(zyl::Vec<3, double>(0, 0, 0), zyl::Vec<3, double>(1, 2, 3));
    EXPECT_EQ(c->m_srcExtent, c->srcExtent()); // no system: unscaled
    c->m_srcCoordSys = L"XY-FT";
    ASSERT_TRUE(c->srcCS());
    const double foot = c->srcCS()->GetUnitScale();
    EXPECT_NEAR(0.3048, foot, 1e-3);
    // Scaling covers the height as well: the top at 3 feet becomes about 0.914 metres.
    EXPECT_DOUBLE_EQ(3 * foot, c->srcExtent().max[2]);
    // An empty box must stay empty; multiplying its bounds could turn it into something that looks
    // valid.
    c->m_srcExtent = zyl::BBox<3, double>();
    EXPECT_TRUE(c->srcExtent().isEmpty());
}

TEST_F(ImportConfigTest, PlacementOfAnArbitrarySource)
{
    auto c = make();
    c->m_targetClassName = L"Buildings";
    c->m_srcCoordSys = L"XY-M";
    c->m_posCoordSys = L"XY-M";
    // The plan centre is ((10 + 30) / 2, (20 + 60) / 2) = (20, 40) and the lowest z is 5. With a
    // Center2D anchor, the point (20, 40, 5) is the one that lands exactly on the position.
    c->m_srcExtent = zyl::BBox<3, double>(zyl::Vec<3, double>(10, 20, 5), zyl::Vec<3, double>(30, 60, 9));
    c->m_anchorType = DataImportConfig::Center2D;
    c->m_position = zyl::Vec<3, double>(100, 200, NAN);
    // The positioning system must be georeferenced for completeness; the
    // transform itself is tested against a local importer below.
    c->m_posCoordSys = L"UTM84-32N";
    // Easting 500000 is the central meridian of UTM zone 32, which is 9 degrees east, hence the
    // expected longitude. The missing height counts as 0.
    c->m_position = zyl::Vec<3, double>(500000, 5300000, NAN);
    TestImporter importer(c.get());
    zyl::Vec<3, double> p(20, 40, 5); // the plan centre at the lowest z
    ASSERT_TRUE(importer.placed(p));
    // Placed at the position in UTM, then carried into the model (LL84).
    EXPECT_NEAR(9.0, p[0], 1e-6);
    EXPECT_NEAR(0.0, p[2], 1e-9);

    // Rotation about z by 90 degrees turns +x into +y (same system, so no
    // system transform follows): compare two points.
    c->m_rotation = zyl::Vec<3, double>(0, 0, 90);
    zyl::Vec<3, double> o(20, 40, 5), x(21, 40, 5);
    ASSERT_TRUE(importer.placed(o));
    ASSERT_TRUE(importer.placed(x));
    EXPECT_GT(x[1], o[1]);
    EXPECT_NEAR(o[0], x[0], 1e-6);

    // An empty extent with an anchor fails the setup.
    c->m_srcExtent = zyl::BBox<3, double>();
    zyl::Vec<3, double> q(0, 0, 0);
    EXPECT_FALSE(importer.placed(q));
}

TEST_F(ImportConfigTest, GeoreferencedSourceAddsOffsetThenScalesZ)
{
    auto c = make();
    c->m_targetClassName = L"Buildings";
    c->m_offset = zyl::Vec<3, double>(0, 0, 10);
    // The offset comes first: (3 + 10) * 2 = 26, while scaling first would give 3 * 2 + 10 = 16.
    // Source and model share one system, so x and y come through unchanged.
    c->m_scaling = zyl::Vec<3, double>(5, 5, 2); // x and y scaling are not used here
    TestImporter importer(c.get());
    zyl::Vec<3, double> p(8.5, 47.5, 3);
    ASSERT_TRUE(importer.placed(p));
    EXPECT_NEAR(8.5, p[0], 1e-9);
    EXPECT_NEAR(47.5, p[1], 1e-9);
    EXPECT_NEAR(26.0, p[2], 1e-9);
}

TEST_F(ImportConfigTest, TwoRowsWithOneExternalIdUpdateOnceThenInsert)
{
    auto c = make();
    c->m_targetClassName = L"Buildings";
    c->m_rows = {{L"a", L"POINT (8.1 47.1)"}};
    ASSERT_TRUE(c->import(nullptr, nullptr, nullptr, nullptr));
    // The first row takes over the stored feature. That feature is then used up, so the second row
    // with the same id becomes a new one, and two buildings remain.
    c->m_rows = {{L"a", L"POINT (8.2 47.2)"}, {L"a", L"POINT (8.3 47.3)"}};
    uint64_t inserted = 0, updated = 0, removed = 0;
    ASSERT_TRUE(c->import(nullptr, &inserted, &updated, &removed));
    EXPECT_EQ(1u, updated);
    EXPECT_EQ(1u, inserted);
    EXPECT_EQ(0u, removed);
    zyl::CityObject o(m_model->Db(), L"Buildings");
    EXPECT_EQ(2, o.queryCount(nullptr));
}

TEST_F(ImportConfigTest, AResourceFolderOutsideTheModelIsNeverDeleted)
{
    // A GUID of wrong syntax (as a damaged or hostile record could hold)
    // names no folder: nothing is deleted, wherever the text points.
    const fs::path victim = m_folder.fsPath() / "victim";
    fs::create_directories(victim);
    std::ofstream(victim / "keep.txt") << "keep";
    auto c = make();
    c->m_targetClassName = L"Buildings";
    // Set before saving so that the record holds this text as well. Joined to the resource path as
    // it stands, it would lead out of the model's folder.
    c->m_guid = L"../../../victim";
    c->save();
    EXPECT_EQ(L"", std::wstring(c->getAbsResourcePath()));
    // Both ways of removing are tried, as either could reach the code that deletes the folder.
    c->removeFeatures(nullptr, nullptr);
    c->remove(nullptr, nullptr);
    EXPECT_TRUE(fs::exists(victim / "keep.txt"));
}

TEST_F(ImportConfigTest, AddsItsFeaturesToASelection)
{
    auto c = make();
    c->m_targetClassName = L"Buildings";
    c->m_rows = {{L"a", L"POINT (8.1 47.1)"}, {L"b", L"POINT (8.2 47.2)"}};
    ASSERT_TRUE(c->import(nullptr, nullptr, nullptr, nullptr));
    auto other = make();
    other->m_targetClassName = L"Buildings";
    // The other source puts a building into the same class, so a count of 2 shows that features
    // are chosen by their source and not just by class.
    other->m_rows = {{L"x", L"POINT (9 48)"}};
    ASSERT_TRUE(other->import(nullptr, nullptr, nullptr, nullptr));

    zyl::api::SelectionSet selection(m_model->Db(), nullptr);
    c->addFeaturesTo(&selection);
    const short buildings = static_cast<short>(m_model->Db()->GetClassID(L"Buildings"));
    EXPECT_EQ(2, selection.queryCount(buildings, -1));
    // Asking for all classes gives the same 2, so nothing from another class was added.
    EXPECT_EQ(2, selection.queryCount(-1, -1));

    // A target class the model does not know changes nothing.
    zyl::api::SelectionSet untouched(m_model->Db(), nullptr);
    c->m_targetClassName = L"NoSuchClass";
    c->addFeaturesTo(&untouched);
    EXPECT_TRUE(untouched.queryIsEmpty(-1));
    // A null selection is accepted; the call only has to return.
    c->addFeaturesTo(nullptr);
}
