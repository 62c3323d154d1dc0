// The import run itself with the test kind of configuration: what it
// pauses, what it sweeps (only its own source's features), and that a
// failing or throwing importer leaves the model as it was.

#include "VexaImportFixture.h"

#include "ITileCacheUpdater.h"

#include "DataSource.h"
#include "DbJournal.h"
#include "DbPool.h"
#include "IJournalIterator.h"
#include "VexaFilter.h"
#include "VexaPtr.h"
#include "VexaIConnection.h"
#include "VexaSql.h"

#include <chrono>
#include <map>
#include <set>
#include <stdexcept>
#include <thread>

using namespace coreapitest;
using namespace vexaimporttest;

namespace {

class CountingUpdater : public zyl::api::ITileCacheUpdater {
public:
    void pauseUpdateThread(bool join) override
    {
        ++pauses;
        joined = joined && join;
    }
    void resumeUpdateThread() override { ++resumes; }
    int pauses = 0;
    int resumes = 0;
    bool joined = true;
};

// The test kind whose importer fails, throws or succeeds after writing its
// rows.
// Refused: the model refuses (by a trigger) to store one of the rows.
enum class Ending { Succeed, ReturnFalse, Throw, Refused };

struct EndingConfig : TestImportConfig {
    explicit EndingConfig(const zyl::api::CoreCityModel* model) : TestImportConfig(model) {}
    Ending m_ending = Ending::Succeed;

protected:
    std::shared_ptr<zyl::api::DataImporter> createImporter() const override;
};

class EndingImporter : public TestImporter {
public:
    explicit EndingImporter(const EndingConfig* config) : TestImporter(config), m_ending(config->m_ending) {}

protected:
    bool impl() override
    {
        const bool wrote = TestImporter::impl();
        if (m_ending == Ending::Throw)
            throw std::runtime_error("disk on fire");
        return wrote && m_ending != Ending::ReturnFalse;
    }

private:
    Ending m_ending;
};

std::shared_ptr<zyl::api::DataImporter> EndingConfig::createImporter() const
{
    return std::make_shared<EndingImporter>(this);
}

// The test kind that records which features of its class a run wrote: the
// class's change journal when the run saves the configuration, inside its
// transaction and after its sweep.
struct JournalConfig : TestImportConfig {
    explicit JournalConfig(const zyl::api::CoreCityModel* model) : TestImportConfig(model) {}
    bool save() const override
    {
        written.clear();
        if (vexa::Database* db = sharedDb()->GetPooledConnection()) {
            std::unique_ptr<zyl::IJournalIterator> journal(
                zyl::DbJournal::CreateJournalIterator(db, m_targetClassName.c_str()));
            int64_t id = 0;
            while (journal && journal->Next(id))
                written.insert(id);
            vexa::DbPool::ReleaseConnection(db, false);
        }
        return TestImportConfig::save();
    }
    mutable std::set<int64_t> written;
};

class DataImporterTest : public CoreFixture {
protected:
    void SetUp() override
    {
        if (!HasTool("git"))
            GTEST_SKIP() << "git is needed";
        CoreFixture::SetUp();
        zyl::api::ITileCacheUpdater::SetInstance(&m_updater);
        m_model = newModel("city.sqlite");
        ASSERT_TRUE(m_model);
    }
    void TearDown() override
    {
        zyl::api::ITileCacheUpdater::SetInstance(nullptr);
        m_model.reset();
        CoreFixture::TearDown();
    }
    std::shared_ptr<EndingConfig> make(std::vector<std::pair<std::wstring, std::wstring>> rows)
    {
        auto c = std::make_shared<EndingConfig>(m_model.get());
        c->m_connectionString = L"/data/source.test";
        c->m_srcCoordSys = L"LL84";
        c->m_targetClassName = L"Buildings";
        c->m_rows = std::move(rows);
        return c;
    }

    // Runs SQL on the model (a trigger a test installs, say).
    void exec(const std::wstring& sql)
    {
        vexa::Database* db = m_model->Db()->GetPooledConnection();
        ASSERT_NE(db, nullptr);
        zyl::VexaSql::Exec(zyl::VexaSql::ConnectionOf(db).get(), sql);
        vexa::DbPool::ReleaseConnection(db, false);
    }
    int64_t records()
    {
        vexa::Database* db = m_model->Db()->GetPooledConnection();
        const int64_t n =
            zyl::VexaSql::QueryInt(zyl::VexaSql::ConnectionOf(db).get(), L"SELECT count(*) FROM DataSources");
        vexa::DbPool::ReleaseConnection(db, false);
        return n;
    }

    // True when the model holds changes that no version holds: journalled
    // rows of any table, or files of the versions' working tree that git
    // has not committed.
    bool uncommitted()
    {
        vexa::Database* db = m_model->Db()->GetPooledConnection();
        if (!db)
            return true;
        const bool dirty = zyl::DbJournal::IsDirty(db);
        vexa::DbPool::ReleaseConnection(db, false);
        std::string status;
        if (vexaimporttest::Run({"git", "-C", GitFolder(m_model->Db()), "status", "--porcelain"}, &status) != 0)
            return true;
        return dirty || !status.empty();
    }

    // The features of the class by id: their external id and all they hold.
    std::map<int64_t, std::pair<std::wstring, std::string>> features()
    {
        std::map<int64_t, std::pair<std::wstring, std::string>> out;
        const std::vector<std::string> lines = Dump(m_model->Db(), L"Buildings");
        zyl::CityObject o(m_model->Db(), L"Buildings");
        o.querySequential(nullptr, zyl::CityObject::_ID(), true);
        for (size_t i = 0; o.readNext(); ++i)
            out[o.getID()] = {o.getExternalID(), i < lines.size() ? lines[i] : std::string()};
        o.endQuery();
        return out;
    }

    // The stored date of import to the second (the column keeps its own
    // form of the fraction and the zone).
    std::wstring storedDateOfImport(int64_t id)
    {
        zyl::DataSource record(m_model->Db());
        if (!record.queryAndRead(id) || record.isNull(zyl::DataSource::_DateOfImport()))
            return std::wstring();
        return ToTheSecond(record.getDateOfImport());
    }
    static std::wstring ToTheSecond(const std::wstring& date) { return date.substr(0, 19); }

    CountingUpdater m_updater;
    std::shared_ptr<zyl::api::CoreCityModel> m_model;
};

zyl::BBox<2, double> Box(double x0, double y0, double x1, double y1)
{
    return zyl::BBox<2, double>(zyl::Vec<2, double>(x0, y0), zyl::Vec<2, double>(x1, y1));
}

} // namespace

TEST_F(DataImporterTest, AnImportGrowsTheModelExtentOverWhatItImported)
{
    struct Case {
        const char* name;
        zyl::BBox<2, double> before; // empty: the model has no extent
        zyl::BBox<2, double> after;
    };
    const Case cases[] = {
        {"a model without extent gets the features' box", zyl::BBox<2, double>(), Box(8.1, 47.1, 8.3, 47.4)},
        {"a smaller extent grows to hold them", Box(8.0, 47.0, 8.2, 47.2), Box(8.0, 47.0, 8.3, 47.4)},
        {"an extent that holds them stays", Box(7.0, 46.0, 9.0, 48.0), Box(7.0, 46.0, 9.0, 48.0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_model->setExtent(c.before);
        ASSERT_EQ(c.before.isEmpty(), m_model->getExtent(true).isEmpty());
        auto source = make({{L"a", L"POINT (8.1 47.1)"}, {L"b", L"POINT (8.3 47.4)"}});
        ASSERT_TRUE(source->import(nullptr, nullptr, nullptr, nullptr));
        const zyl::BBox<2, double> extent = m_model->getExtent(true);
        EXPECT_EQ(c.after.min[0], extent.min[0]);
        EXPECT_EQ(c.after.min[1], extent.min[1]);
        EXPECT_EQ(c.after.max[0], extent.max[0]);
        EXPECT_EQ(c.after.max[1], extent.max[1]);
        EXPECT_FALSE(uncommitted()) << "the extent belongs to the import's version";
    }
}

// The run grows the extent of what it inserted as it inserts; the model's
// extent must be the box the model's own query gives of the source's
// features, whatever the geometries are.
TEST_F(DataImporterTest, TheExtentOfAnImportIsTheBoxOfWhatTheModelHolds)
{
    using Rows = std::vector<std::pair<std::wstring, std::wstring>>;
    struct Case {
        const char* name;
        Rows rows;
        zyl::BBox<2, double> box;
    };
    const Case cases[] = {
        {"points", {{L"a", L"POINT (8.1 47.1)"}, {L"b", L"POINT (8.3 47.4)"}}, Box(8.1, 47.1, 8.3, 47.4)},
        {"a polygon with a hole and a line",
         {{L"a", L"POLYGON ((1 1, 5 1, 5 4, 1 4, 1 1), (2 2, 3 2, 3 3, 2 2))"}, {L"b", L"LINESTRING (-2 3, 0 7)"}},
         Box(-2, 1, 5, 7)},
        {"multi kinds and a collection",
         {{L"a", L"MULTIPOLYGON (((0 0, 1 0, 1 1, 0 0)), ((10 10, 11 10, 11 12, 10 10)))"},
          {L"b", L"GEOMETRYCOLLECTION (POINT (-3 -4), LINESTRING (0 0, 2 9))"},
          {L"c", L"MULTIPOINT ((4 -6), (5 5))"}},
         Box(-3, -6, 11, 12)},
        {"rows without geometry among them",
         {{L"a", L""}, {L"b", L"POINT (0.5 0.25)"}, {L"c", L""}, {L"d", L"POINT (-0.5 2)"}},
         Box(-0.5, 0.25, 0.5, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_model->setExtent(zyl::BBox<2, double>());
        auto source = make(c.rows);
        ASSERT_TRUE(source->import(nullptr, nullptr, nullptr, nullptr));
        zyl::CityObject features(m_model->Db(), L"Buildings");
        VexaPtr<VexaFilter> own(
            zyl::CityObject::CreateFilterByDataSourceID(source->guid(), VexaComparisonOperations_EqualTo));
        const zyl::BBox<2, double> held = features.queryExtent(own.get());
        const zyl::BBox<2, double> extent = m_model->getExtent(true);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(held.min[i], extent.min[i]);
            EXPECT_EQ(held.max[i], extent.max[i]);
            EXPECT_EQ(c.box.min[i], extent.min[i]);
            EXPECT_EQ(c.box.max[i], extent.max[i]);
        }
    }
}

TEST_F(DataImporterTest, AfterAnImportNothingIsLeftUncommitted)
{
    auto c = make({{L"a", L"POINT (8.1 47.1)"}, {L"b", L"POINT (8.2 47.2)"}});
    // The first import (a new record), a re-import (updates and a sweep) and
    // a re-import that finds its earlier features unchanged.
    const std::vector<std::vector<std::pair<std::wstring, std::wstring>>> runs = {
        {{L"a", L"POINT (8.1 47.1)"}, {L"b", L"POINT (8.2 47.2)"}},
        {{L"a", L"POINT (8.15 47.1)"}},
        {{L"a", L"POINT (8.15 47.1)"}},
    };
    std::wstring lastDate;
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE("run " + std::to_string(i));
        c->m_rows = runs[i];
        ASSERT_TRUE(c->import(nullptr, nullptr, nullptr, nullptr));
        EXPECT_FALSE(uncommitted());
        ASSERT_TRUE(c->getDateOfImport());
        lastDate = c->getDateOfImport();
        EXPECT_EQ(ToTheSecond(lastDate), storedDateOfImport(c->id()));
    }

    // A failed run keeps the date, in the object and in the record.
    c->m_ending = Ending::ReturnFalse;
    EXPECT_FALSE(c->import(nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(lastDate, std::wstring(c->getDateOfImport()));
    EXPECT_EQ(ToTheSecond(lastDate), storedDateOfImport(c->id()));
    EXPECT_FALSE(uncommitted());
}

TEST_F(DataImporterTest, AReimportThatChangesNoFeatureMakesNoVersion)
{
    using Rows = std::vector<std::pair<std::wstring, std::wstring>>;
    struct Run {
        const char* what;
        Rows rows;
        bool newVersion;
    };
    const Run runs[] = {
        {"first import", {{L"a", L"POINT (8.1 47.1)"}, {L"b", L"POINT (8.2 47.2)"}}, true},
        {"the same rows", {{L"a", L"POINT (8.1 47.1)"}, {L"b", L"POINT (8.2 47.2)"}}, false},
        {"the same rows in another order", {{L"b", L"POINT (8.2 47.2)"}, {L"a", L"POINT (8.1 47.1)"}}, false},
        {"one row moved", {{L"a", L"POINT (8.1 47.1)"}, {L"b", L"POINT (8.25 47.2)"}}, true},
        {"one row gone", {{L"a", L"POINT (8.1 47.1)"}}, true},
        {"one row added", {{L"a", L"POINT (8.1 47.1)"}, {L"c", L"POINT (8.15 47.15)"}}, true},
        {"unchanged again", {{L"c", L"POINT (8.15 47.15)"}, {L"a", L"POINT (8.1 47.1)"}}, false},
    };
    auto c = make({});
    std::string head = GitHead(m_model->Db());
    std::wstring date;
    for (const Run& run : runs) {
        SCOPED_TRACE(run.what);
        // The stored date has seconds: a run in the same second as the one
        // before would write the same date anyway.
        if (!run.newVersion)
            std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        c->m_rows = run.rows;
        ASSERT_TRUE(c->import(nullptr, nullptr, nullptr, nullptr));
        EXPECT_FALSE(uncommitted());
        const std::string now = GitHead(m_model->Db());
        ASSERT_TRUE(c->getDateOfImport());
        if (run.newVersion) {
            EXPECT_NE(head, now);
        } else {
            EXPECT_EQ(head, now) << GitSubjects(m_model->Db());
            // The record keeps the date of the import that wrote the
            // features.
            EXPECT_EQ(date, std::wstring(c->getDateOfImport()));
            EXPECT_EQ(ToTheSecond(date), storedDateOfImport(c->id()));
        }
        head = now;
        date = c->getDateOfImport();
    }
}

TEST_F(DataImporterTest, AReimportWritesTheFeaturesThatChangedAndNoOther)
{
    using Rows = std::vector<std::pair<std::wstring, std::wstring>>;
    // More features than a file of the versions holds.
    Rows rows;
    for (int i = 0; i < 600; ++i)
        rows.push_back({L"f" + std::to_wstring(i), L"POINT (8." + std::to_wstring(1000 + i) + L" 47.1)"});
    auto with = [&](std::function<void(Rows&)> change) {
        Rows changed = rows;
        change(changed);
        return changed;
    };
    struct Case {
        const char* what;
        Rows rows;
        std::set<std::wstring> written; // by external id; "+" for an inserted one
    };
    const std::vector<Case> cases = {
        {"unchanged", rows, {}},
        {"the same rows in another order", with([](Rows& r) { std::reverse(r.begin(), r.end()); }), {}},
        {"one moved", with([](Rows& r) { r[300].second = L"POINT (9 48)"; }), {L"f300"}},
        {"two moved far apart", with([](Rows& r) { r[3].second = r[590].second = L"POINT (9 48)"; }), {L"f3", L"f590"}},
        {"one gone", with([](Rows& r) { r.erase(r.begin() + 77); }), {L"f77"}},
        {"one added",
         with([](Rows& r) {
             r.push_back({L"g", L"POINT (9 48)"});
         }),
         {L"+"}},
    };
    auto c = std::make_shared<JournalConfig>(m_model.get());
    c->m_connectionString = L"/data/source.test";
    c->m_srcCoordSys = L"LL84";
    c->m_targetClassName = L"Buildings";
    c->m_rows = rows;
    // The first import's journal holds every feature it wrote, whether
    // the trigger or the run journalled it.
    const auto ids = [](const std::map<int64_t, std::pair<std::wstring, std::string>>& of) {
        std::set<int64_t> out;
        for (const auto& feature : of)
            out.insert(feature.first);
        return out;
    };
    ASSERT_TRUE(c->import(nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(rows.size(), c->written.size());
    EXPECT_EQ(ids(features()), c->written) << "the first import writes every feature";
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Each from the first state: the first rows again.
        c->m_rows = rows;
        ASSERT_TRUE(c->import(nullptr, nullptr, nullptr, nullptr));
        const auto before = features();
        const std::string head = GitHead(m_model->Db());

        c->m_rows = k.rows;
        ASSERT_TRUE(c->import(nullptr, nullptr, nullptr, nullptr));
        const auto after = features();
        std::set<std::wstring> written;
        for (const int64_t id : c->written) {
            const auto old = before.find(id);
            written.insert(old != before.end() ? old->second.first : L"+");
        }
        EXPECT_EQ(k.written, written);
        // Every other feature holds what it held, byte for byte.
        for (const auto& [id, feature] : before) {
            if (k.written.count(feature.first) == 0) {
                ASSERT_EQ(1u, after.count(id)) << N(feature.first);
                EXPECT_EQ(feature.second, after.at(id).second) << N(feature.first);
            }
        }
        EXPECT_EQ(k.written.empty(), head == GitHead(m_model->Db()));
        EXPECT_FALSE(uncommitted());
    }
    // A first import of another source into the class journals its own
    // features, none of the earlier ones.
    const std::set<int64_t> earlier = ids(features());
    auto other = std::make_shared<JournalConfig>(m_model.get());
    other->m_connectionString = L"/data/other.test";
    other->m_srcCoordSys = L"LL84";
    other->m_targetClassName = L"Buildings";
    other->m_rows = {{L"o1", L"POINT (9.1 48.1)"}, {L"o2", L"POINT (9.2 48.2)"}, {L"o3", L"POINT (9.3 48.3)"}};
    ASSERT_TRUE(other->import(nullptr, nullptr, nullptr, nullptr));
    std::set<int64_t> added;
    for (const int64_t id : ids(features()))
        if (earlier.count(id) == 0)
            added.insert(id);
    EXPECT_EQ(3u, added.size());
    EXPECT_EQ(added, other->written);
    EXPECT_FALSE(uncommitted());
}

TEST_F(DataImporterTest, EarlierFeaturesSharingAnExternalIdAllTakeTheFirstObjectWithIt)
{
    auto c = make({{L"a", L"POINT (8.1 47.1)"}, {L"a", L"POINT (8.2 47.2)"}, {L"b", L"POINT (8.3 47.3)"}});
    ASSERT_TRUE(c->import(nullptr, nullptr, nullptr, nullptr));
    // The first "a" updates both earlier ones; the second, finding them
    // taken, is inserted.
    c->m_rows = {{L"a", L"POINT (8.4 47.4)"}, {L"a", L"POINT (8.5 47.5)"}, {L"b", L"POINT (8.3 47.3)"}};
    uint64_t inserted = 0, updated = 0, removed = 0, unchanged = 0;
    ASSERT_TRUE(c->import(nullptr, &inserted, &updated, &removed, &unchanged));
    EXPECT_EQ(1u, inserted);
    EXPECT_EQ(2u, updated);   // both earlier "a"
    EXPECT_EQ(1u, unchanged); // "b", where it was
    EXPECT_EQ(0u, removed);
    zyl::CityObject o(m_model->Db(), L"Buildings");
    VexaPtr<VexaFilter> a(zyl::CityObject::CreateFilterByExternalID(L"a", VexaComparisonOperations_EqualTo));
    EXPECT_EQ(3, o.queryCount(a.get()));
    EXPECT_EQ(4, o.queryCount(nullptr));
    EXPECT_FALSE(uncommitted());
}

TEST_F(DataImporterTest, WhatAnInterruptedRunOfTheSourceLeftMarkedIsTakenBackOrRemoved)
{
    auto c = make({{L"a", L"POINT (8.1 47.1)"}, {L"b", L"POINT (8.2 47.2)"}});
    ASSERT_TRUE(c->import(nullptr, nullptr, nullptr, nullptr));
    // Features of this source that a run which ended before its sweep left
    // with the marker: one the source still holds, one it does not.
    const std::wstring marker = std::wstring(zyl::api::DataImporter::InvalidMarker()) + L":" + c->guid();
    for (const wchar_t* external : {L"a", L"z"}) {
        zyl::CityObject o(m_model->Db(), L"Buildings");
        o.clear();
        o.setDataSourceID(marker);
        o.setExternalID(external);
        o.setGeometryText(L"POINT (8.1 47.1)");
        ASSERT_TRUE(o.insert(nullptr));
    }
    uint64_t inserted = 0, updated = 0, removed = 0, unchanged = 0;
    ASSERT_TRUE(c->import(nullptr, &inserted, &updated, &removed, &unchanged));
    EXPECT_EQ(0u, inserted);
    EXPECT_EQ(1u, updated);   // the marked "a", the source's again
    EXPECT_EQ(2u, unchanged); // its own "a" and "b", as they were
    EXPECT_EQ(1u, removed);   // "z"
    zyl::CityObject o(m_model->Db(), L"Buildings");
    VexaPtr<VexaFilter> marked(
        zyl::CityObject::CreateFilterByDataSourceID(marker.c_str(), VexaComparisonOperations_EqualTo));
    VexaPtr<VexaFilter> own(zyl::CityObject::CreateFilterByDataSourceID(c->guid(), VexaComparisonOperations_EqualTo));
    EXPECT_EQ(0, o.queryCount(marked.get()));
    EXPECT_EQ(3, o.queryCount(own.get()));
    EXPECT_EQ(3, o.queryCount(nullptr));
}

TEST_F(DataImporterTest, AnotherSourcesInvalidFeaturesSurviveTheSweep)
{
    // A feature an interrupted run of some other source left marked.
    {
        zyl::CityObject o(m_model->Db(), L"Buildings");
        o.clear();
        o.setDataSourceID(zyl::api::DataImporter::InvalidMarker());
        o.setExternalID(L"a");
        ASSERT_TRUE(o.insert(nullptr));
    }
    auto c = make({{L"a", L"POINT (8.1 47.1)"}, {L"b", L"POINT (8.2 47.2)"}});
    ASSERT_TRUE(c->import(nullptr, nullptr, nullptr, nullptr));
    c->m_rows = {{L"a", L"POINT (8.1 47.1)"}};
    uint64_t inserted = 0, updated = 0, removed = 0, unchanged = 0;
    ASSERT_TRUE(c->import(nullptr, &inserted, &updated, &removed, &unchanged));
    EXPECT_EQ(0u, inserted);
    EXPECT_EQ(0u, updated);
    EXPECT_EQ(1u, unchanged); // its own "a" only, not the other source's
    EXPECT_EQ(1u, removed);
    zyl::CityObject o(m_model->Db(), L"Buildings");
    VexaPtr<VexaFilter> marked(zyl::CityObject::CreateFilterByDataSourceID(zyl::api::DataImporter::InvalidMarker(),
                                                                           VexaComparisonOperations_EqualTo));
    EXPECT_EQ(1, o.queryCount(marked.get()));
    EXPECT_EQ(2, o.queryCount(nullptr));
    EXPECT_EQ(2, m_updater.pauses);
    EXPECT_EQ(2, m_updater.resumes);
    EXPECT_TRUE(m_updater.joined);
}

struct EndingCase {
    const char* name;
    Ending ending;
    const char* message;
};

class DataImporterEndingTest : public DataImporterTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(DataImporterEndingTest, AFailedRunChangesNothing)
{
    auto c = make({{L"a", L"POINT (8.1 47.1)"}, {L"b", L"POINT (8.2 47.2)"}});
    ASSERT_TRUE(c->import(nullptr, nullptr, nullptr, nullptr));
    const auto before = Dump(m_model->Db(), L"Buildings");
    const std::string head = GitHead(m_model->Db());
    c->m_rows = {{L"a", L"POINT (9 48)"}, {L"c", L"POINT (9.1 48.1)"}};
    c->m_ending = GetParam().ending;
    if (c->m_ending == Ending::Refused)
        exec(L"CREATE TRIGGER refuse BEFORE INSERT ON Buildings WHEN NEW.ExternalID = 'c' "
             L"BEGIN SELECT RAISE(ABORT, 'no building c'); END");
    LogCapture log;
    zyl::BBox<2, double> area;
    const zyl::BBox<2, double> extentBefore = m_model->getExtent(true);
    EXPECT_FALSE(c->import(&area, nullptr, nullptr, nullptr));
    EXPECT_TRUE(area.isEmpty());
    EXPECT_EQ(before, Dump(m_model->Db(), L"Buildings"));
    EXPECT_EQ(extentBefore, m_model->getExtent(true)) << "the point at (9, 48) did not grow it";
    EXPECT_EQ(head, GitHead(m_model->Db()));
    EXPECT_TRUE(log.contains(GetParam().message));
    EXPECT_TRUE(log.contains("failed; the model is unchanged"));
    EXPECT_EQ(m_updater.pauses, m_updater.resumes);
    // A new source that fails leaves no record either.
    const int64_t sources = records();
    auto fresh = make({{L"c", L"POINT (9.2 48.2)"}});
    fresh->m_ending = c->m_ending;
    EXPECT_FALSE(fresh->import(nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(sources, records());
    EXPECT_LT(fresh->id(), 1);
    EXPECT_EQ(head, GitHead(m_model->Db()));
    // The import lock was released: another run goes through.
    exec(L"DROP TRIGGER IF EXISTS refuse");
    c->m_ending = Ending::Succeed;
    EXPECT_TRUE(c->import(nullptr, nullptr, nullptr, nullptr));
}

INSTANTIATE_TEST_SUITE_P(Table, DataImporterEndingTest,
                         ::testing::Values(EndingCase{"ImporterReturnsFalse", Ending::ReturnFalse,
                                                      "the model is unchanged"},
                                           EndingCase{"ImporterThrows", Ending::Throw, "stopped: disk on fire"},
                                           EndingCase{"TheModelRefusesAFeature", Ending::Refused,
                                                      "The model refused to store a feature of"}),
                         [](const ::testing::TestParamInfo<EndingCase>& info) { return info.param.name; });

TEST_F(DataImporterTest, ASetupThatFailsPausesNothing)
{
    auto c = make({{L"a", L"POINT (8.1 47.1)"}});
    c->m_available = false;
    EXPECT_FALSE(c->import(nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(0, m_updater.pauses);
    EXPECT_EQ(0, m_updater.resumes);
}

namespace {

// Where the version of the Buildings class's features is written: a file
// in its place keeps any feature file from being written, as a full disk
// does.
fs::path BuildingsFolder(const std::shared_ptr<zyl::Database>& db)
{
    return fs::path(GitFolder(db)) / "exploded" / "Buildings";
}

} // namespace

// A version that cannot be made once the features are stored (a full disk)
// is no success: the run says so, its version is made under its own
// message before the next import stores anything, and while it still
// cannot be made the next import stores nothing.
TEST_F(DataImporterTest, AVersionThatCannotBeMadeIsSaidAndMadeBeforeTheNextImport)
{
    auto first = make({{L"a", L"POINT (8.1 47.1)"}});
    ASSERT_TRUE(first->import(nullptr, nullptr, nullptr, nullptr));
    const std::string head = GitHead(m_model->Db());
    const fs::path folder = BuildingsFolder(m_model->Db());
    fs::remove_all(folder);
    std::ofstream(folder) << "in the way";

    auto second = make({{L"b", L"POINT (8.2 47.2)"}});
    second->m_connectionString = L"/data/second.test";
    second->m_name = L"second";
    uint64_t inserted = 0;
    {
        LogCapture log;
        EXPECT_TRUE(second->import(nullptr, &inserted, nullptr, nullptr)) << "the features are stored";
        EXPECT_TRUE(second->versionMissing());
        EXPECT_TRUE(log.contains("are stored in the model, but their version could not be made"));
    }
    EXPECT_EQ(1u, inserted);
    EXPECT_EQ(head, GitHead(m_model->Db()));

    // Still in the way: the next import waits and stores nothing.
    auto third = make({{L"c", L"POINT (8.3 47.3)"}});
    third->m_connectionString = L"/data/third.test";
    third->m_name = L"third";
    const auto before = Dump(m_model->Db(), L"Buildings");
    {
        LogCapture log;
        EXPECT_FALSE(third->import(nullptr, nullptr, nullptr, nullptr));
        EXPECT_TRUE(log.contains("waits for the version of changes stored earlier"));
    }
    EXPECT_EQ(before, Dump(m_model->Db(), L"Buildings"));
    EXPECT_EQ(head, GitHead(m_model->Db()));

    // Room again: the second's version comes first, under its own source,
    // then the third's.
    fs::remove(folder);
    ASSERT_TRUE(third->import(nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(third->versionMissing());
    std::string log;
    ASSERT_EQ(0,
              vexaimporttest::Run(
                  {"git", "-C", GitFolder(m_model->Db()), "log", "--format=%b", head.substr(0, 40) + "..HEAD"}, &log));
    const size_t thirdAt = log.find("Source: third (");
    const size_t secondAt = log.find("Source: second (");
    ASSERT_NE(std::string::npos, thirdAt) << log;
    ASSERT_NE(std::string::npos, secondAt) << log;
    EXPECT_LT(thirdAt, secondAt) << "the newest first: " << log;
    std::string second_;
    ASSERT_EQ(0, vexaimporttest::Run({"git", "-C", GitFolder(m_model->Db()), "show", "--stat", "--format=%b", "HEAD~1"},
                                     &second_));
    EXPECT_NE(std::string::npos, second_.find("Source: second (")) << second_;
    EXPECT_EQ(std::string::npos, second_.find("Source: third (")) << second_;
    // The second's version holds its building and not the third's.
    std::string held;
    ASSERT_EQ(
        0, vexaimporttest::Run({"git", "-C", GitFolder(m_model->Db()), "show", "HEAD~1:exploded/Buildings/0"}, &held));
    EXPECT_NE(std::string::npos, held.find("\"b\"")) << held;
    EXPECT_EQ(std::string::npos, held.find("\"c\"")) << held;
    EXPECT_FALSE(uncommitted());
}
