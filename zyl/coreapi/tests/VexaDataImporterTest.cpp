// The vector import on real files that GDAL writes in the test: a run into
// a new model, re-imports that update in place and sweep, placement of
// arbitrary sources, coordinate systems against PROJ's cs2cs, failures and
// cancels that leave the model as it was, hostile names, and the geometry
// preparation (closed lines, Z handling, filter).

#include "VexaImportFixture.h"

#include "FewProcessors.h"

#include "ITileCacheUpdater.h"
#include "NativePropertyMapping.h"
#include "PropertyMappingRegistry.h"
#include "VexaDataImporter.h"

#include "GeometryBuffer.h"
#include "Progress.h"
#include "VexaFilter.h"
#include "VexaPtr.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <sqlite3.h>
#include <stdexcept>

using namespace coreapitest;
using namespace vexaimporttest;
using zyl::api::VexaDataImportConfig;

namespace {

// Records the pauses and resumes an import asks of the tile cache updater.
class RecordingUpdater : public zyl::api::ITileCacheUpdater {
public:
    void pauseUpdateThread(bool join) override { calls.push_back(join ? "pause(join)" : "pause"); }
    void resumeUpdateThread() override { calls.push_back("resume"); }
    std::vector<std::string> calls;
};

// How the injected mapping misbehaves at row kAt of a run.
enum class Fault { None, Fail, Throw, Cancel, Reject };
Fault g_fault = Fault::None;
int g_rows = 0;
zyl::Progress* g_root = nullptr;
int g_at = 50;

// The native mapping with a fault at one row.
class FaultyMapping : public zyl::api::NativePropertyMapping {
public:
    bool map(const vexa::Row* source, vexa::Row* target) override
    {
        if (++g_rows == g_at) {
            switch (g_fault) {
            case Fault::Fail: m_failed = true; break;
            case Fault::Throw: throw std::runtime_error("injected failure");
            case Fault::Cancel:
                // The user presses cancel on the import's report.
                for (zyl::Progress* child : g_root->children())
                    child->interrupt();
                break;
            case Fault::Reject: return false;
            case Fault::None: break;
            }
        }
        return NativePropertyMapping::map(source, target);
    }
    bool failed() override { return m_failed || NativePropertyMapping::failed(); }

private:
    bool m_failed = false;
};

std::shared_ptr<zyl::api::IPropertyMapping> MakeFaulty()
{
    return std::make_shared<FaultyMapping>();
}

// How far the point (x, y) is from the nearest point of the geometry of the
// building with that external id; infinite when there is none.
double DistanceToNearestPoint(const std::shared_ptr<zyl::Database>& db, const std::wstring& externalId, double x,
                              double y)
{
    zyl::CityObject o(db, L"Buildings");
    VexaPtr<VexaFilter> f(
        zyl::CityObject::CreateFilterByExternalID(externalId.c_str(), VexaComparisonOperations_EqualTo));
    o.querySequential(f.get(), nullptr, true);
    std::vector<unsigned char> vgf;
    if (o.readNext())
        vgf = o.getGeometry();
    o.endQuery();
    zyl::GeometryBuffer g;
    double best = INFINITY;
    if (vgf.empty() || !g.LoadFromVgf(vgf.data(), vgf.size()))
        return best;
    for (int i = 0; i < g.point_count(); ++i)
        best = std::min(best, std::hypot(g.x_coord(i) - x, g.y_coord(i) - y));
    return best;
}

class VexaImportTest : public CoreFixture {
protected:
    void SetUp() override
    {
        if (!HasTool("ogr2ogr") || !HasTool("git"))
            GTEST_SKIP() << "ogr2ogr and git are needed";
        CoreFixture::SetUp();
        zyl::api::ITileCacheUpdater::SetInstance(&m_updater);
    }
    void TearDown() override
    {
        zyl::api::ITileCacheUpdater::SetInstance(nullptr);
        zyl::api::PropertyMappingRegistry::RegisterMapper(nullptr);
        m_model.reset();
        CoreFixture::TearDown();
    }

    void makeModel(const std::wstring& cs)
    {
        zyl::api::NewCityModelConfig config;
        config.m_name = L"Testville";
        config.m_coordSys = cs;
        m_model = m_app->newCityModel(config, modelPath("city.sqlite").c_str(), L"");
        ASSERT_TRUE(m_model);
    }
    const std::shared_ptr<zyl::Database>& db() const { return m_model->Db(); }

    // A GeoPackage of n squares in NAD27 near 81 W, 35 N (UTM zone 17).
    std::string writeGpkg(const std::string& name, int n, const std::string& layer = "houses",
                          std::vector<std::string> extra = {})
    {
        const std::string geojson = m_folder.file(name + ".geojson");
        WriteGeoJson(geojson, Squares(n, -81.0, 35.0, 0.0002, 0.001));
        const std::string gpkg = m_folder.file(name + ".gpkg");
        std::remove(gpkg.c_str());
        EXPECT_TRUE(Ogr2Ogr(gpkg, geojson, "GPKG", layer, "EPSG:4267", extra));
        return gpkg;
    }

    std::shared_ptr<VexaDataImportConfig> gpkgConfig(const std::string& path, const std::wstring& layer = L"houses")
    {
        auto c = MakeConfig(m_model.get(), path, layer, L"EPSG:4267");
        c->m_propertyMappings[L"RoofHeight"].m_expression = L"height_ft";
        c->m_propertyMappings[L"RoofHeight"].m_unit = zyl::Feet;
        c->m_propertyMappings[L"Name"].m_expression = L"label";
        c->m_propertyMappings[L"ExternalID"].m_expression = L"code";
        c->m_propertyMappings[L"Description"].m_expression = L"floors";
        return c;
    }

    // External id -> feature id of the class.
    std::map<std::wstring, int64_t> ids()
    {
        std::map<std::wstring, int64_t> out;
        zyl::CityObject o(db(), L"Buildings");
        o.querySequential(nullptr, nullptr, true);
        while (o.readNext())
            out[o.getExternalID()] = o.getID();
        o.endQuery();
        return out;
    }

    int64_t count()
    {
        zyl::CityObject o(db(), L"Buildings");
        return o.queryCount(nullptr);
    }

    RecordingUpdater m_updater;
    std::shared_ptr<zyl::api::CoreCityModel> m_model;
};

} // namespace

TEST_F(VexaImportTest, GeoPackageImportsThenUpdatesInPlaceAndSweepsAVanishedRow)
{
    makeModel(L"EPSG:26917");
    const std::string gpkg = writeGpkg("houses", 100);
    auto c = gpkgConfig(gpkg);
    uint64_t inserted = 0, updated = 0, removed = 0;
    zyl::BBox<2, double> area;
    ASSERT_TRUE(c->import(&area, &inserted, &updated, &removed));
    EXPECT_EQ(100u, inserted);
    EXPECT_EQ(0u, updated);
    EXPECT_EQ(0u, removed);
    EXPECT_EQ(100, count());
    EXPECT_NE(std::string::npos, GitSubjects(db()).find("Commit imported data."));
    // UTM 17N metres around 81 W, 35 N.
    EXPECT_NEAR(500000, area.min[0], 2000);
    EXPECT_NEAR(3873000, area.min[1], 3000);
    EXPECT_EQ((std::vector<std::string>{"pause(join)", "resume"}), m_updater.calls);

    // Values: feet to metres, numbers into texts, the external id mapped.
    {
        zyl::CityObject o(db(), L"Buildings");
        VexaPtr<VexaFilter> f(zyl::CityObject::CreateFilterByExternalID(L"B41", VexaComparisonOperations_EqualTo));
        o.querySequential(f.get(), nullptr, true);
        ASSERT_TRUE(o.readNext());
        EXPECT_NEAR(42 * 0.3048, o.getDoubleValue(L"RoofHeight"), 1e-9);
        EXPECT_EQ(L"house 41", o.getName());
        EXPECT_EQ(L"1.4", o.getDescription());
        EXPECT_EQ(c->guid(), o.getDataSourceID());
        o.endQuery();
    }

    const auto before = ids();
    ASSERT_EQ(100u, before.size());
    // The same source again: every feature found as it was, none written.
    uint64_t unchanged = 0;
    ASSERT_TRUE(c->import(&area, &inserted, &updated, &removed, &unchanged));
    EXPECT_EQ(0u, inserted);
    EXPECT_EQ(0u, updated);
    EXPECT_EQ(100u, unchanged);
    EXPECT_EQ(0u, removed);
    EXPECT_EQ(before, ids());

    // The source without its row B99: that feature goes.
    const std::string fewer = writeGpkg("fewer", 100, "houses", {"-where", "code <> 'B99'"});
    c->m_connectionString = FileConnection(fewer);
    ASSERT_TRUE(c->import(&area, &inserted, &updated, &removed, &unchanged));
    EXPECT_EQ(0u, inserted);
    EXPECT_EQ(0u, updated);
    EXPECT_EQ(99u, unchanged);
    EXPECT_EQ(1u, removed);
    auto after = before;
    after.erase(L"B99");
    EXPECT_EQ(after, ids());
}

// On two processors an import reads its first 100,000 rows on the writing
// thread and hands the rest to a reading thread: each row is written once,
// with its own values, on either side of the hand-over.
TEST_F(VexaImportTest, RowsReadBeforeAndAfterTheReadingThreadTakesOverAreEachWrittenOnce)
{
    plenviatest::FewProcessors processors(2);
    if (!processors.set() || processors.own() < 2)
        GTEST_SKIP() << "two processors are needed";
    makeModel(L"EPSG:26917");
    const int rows = 100000 + 600;
    const std::string gpkg = writeGpkg("houses", rows);
    auto c = gpkgConfig(gpkg);
    uint64_t inserted = 0;
    ASSERT_TRUE(c->import(nullptr, &inserted, nullptr, nullptr));
    EXPECT_EQ(uint64_t(rows), inserted);
    const auto found = ids();
    ASSERT_EQ(size_t(rows), found.size());
    for (int i : {0, 99999, 100000, 100001, 100255, 100256, rows - 1}) {
        SCOPED_TRACE(i);
        const std::wstring code = L"B" + std::to_wstring(i);
        ASSERT_EQ(1u, found.count(code));
        zyl::CityObject o(db(), L"Buildings");
        VexaPtr<VexaFilter> f(
            zyl::CityObject::CreateFilterByExternalID(code.c_str(), VexaComparisonOperations_EqualTo));
        o.querySequential(f.get(), nullptr, true);
        ASSERT_TRUE(o.readNext());
        EXPECT_EQ(L"house " + std::to_wstring(i), o.getName());
        EXPECT_NEAR((i + 1) * 0.3048, o.getDoubleValue(L"RoofHeight"), 1e-9);
        o.endQuery();
    }
}

namespace {

// Rows of a query on the model file, each value as text.
std::vector<std::string> ModelRows(const std::string& file, const std::string& sql)
{
    std::vector<std::string> out;
    sqlite3* db = nullptr;
    EXPECT_EQ(SQLITE_OK, sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr));
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(SQLITE_OK, sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr)) << sql;
    while (sqlite3_step(s) == SQLITE_ROW)
        for (int c = 0; c < sqlite3_column_count(s); ++c) {
            const unsigned char* t = sqlite3_column_text(s, c);
            out.emplace_back(t ? reinterpret_cast<const char*>(t) : "null");
        }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return out;
}

} // namespace

// A re-import rewrites nothing of an unchanged source (no version, the date
// of import kept) and finds one changed attribute, one moved geometry (its
// box moving along) and one vanished feature.
TEST_F(VexaImportTest, AReimportMakesAVersionOnlyWhenAFeatureChanges)
{
    makeModel(L"EPSG:26917");
    const std::vector<vexaimporttest::Feature> squares = Squares(100, -81.0, 35.0, 0.0002, 0.001);
    // One file, rewritten: a source at another path would change the
    // configuration, and so the model.
    auto source = [&](const std::vector<vexaimporttest::Feature>& features) {
        const std::string geojson = m_folder.file("src.geojson");
        WriteGeoJson(geojson, features);
        const std::string gpkg = m_folder.file("src.gpkg");
        std::remove(gpkg.c_str());
        EXPECT_TRUE(Ogr2Ogr(gpkg, geojson, "GPKG", "houses", "EPSG:4267", {}));
        return gpkg;
    };
    auto c = gpkgConfig(source(squares));
    uint64_t inserted = 0, updated = 0, removed = 0;
    zyl::BBox<2, double> area;
    ASSERT_TRUE(c->import(&area, &inserted, &updated, &removed));
    ASSERT_EQ(100u, inserted);
    const std::string file = N(db()->Path());
    const auto before = ids();
    const std::string b41 = std::to_string(before.at(L"B41"));
    const std::string boxOf41 = "SELECT minx, miny FROM vexa_rtree_Buildings WHERE id = " + b41;
    const std::vector<std::string> box41 = ModelRows(file, boxOf41);
    const std::string columns41 = "SELECT * FROM Buildings WHERE rowid = " + b41;

    std::vector<vexaimporttest::Feature> renamed = squares;
    renamed[41].properties[3].second = Json("renamed");
    std::vector<vexaimporttest::Feature> moved = squares;
    moved[41].geometry = SquareJson(-81.0 + 0.05, 35.0 + 0.05, 0.0002);
    std::vector<vexaimporttest::Feature> fewer = squares;
    fewer.erase(fewer.begin() + 99);
    struct Case {
        const char* what;
        std::vector<vexaimporttest::Feature> features;
        uint64_t updated, unchanged, removed;
        bool changed, boxMoved;
        std::wstring name; // of B41 afterwards
    };
    const std::vector<Case> cases = {
        {"unchanged", squares, 0, 100, 0, false, false, L"house 41"},
        {"one attribute changed", renamed, 1, 99, 0, true, false, L"renamed"},
        {"one geometry moved", moved, 1, 99, 0, true, true, L"house 41"},
        {"one feature gone", fewer, 0, 99, 1, true, false, L"house 41"},
    };
    for (const Case& k : cases) {
        // Each from the first state: the first source again.
        source(squares);
        ASSERT_TRUE(c->import(&area, &inserted, &updated, &removed)) << k.what;
        const std::string head = GitHead(db());
        const std::wstring date = c->m_dateOfImport;
        const std::vector<std::string> stored41 = ModelRows(file, columns41);

        source(k.features);
        uint64_t unchanged = 0;
        ASSERT_TRUE(c->import(&area, &inserted, &updated, &removed, &unchanged)) << k.what;
        EXPECT_EQ(0u, inserted) << k.what;
        EXPECT_EQ(k.updated, updated) << k.what;
        EXPECT_EQ(k.unchanged, unchanged) << k.what;
        EXPECT_EQ(k.removed, removed) << k.what;
        EXPECT_EQ(k.changed, head != GitHead(db())) << k.what;
        if (!k.changed) {
            EXPECT_EQ(date, c->m_dateOfImport) << k.what;
            EXPECT_EQ(stored41, ModelRows(file, columns41)) << k.what;
        }
        auto now = before;
        if (k.removed)
            now.erase(L"B99");
        EXPECT_EQ(now, ids()) << k.what;
        zyl::CityObject o(db(), L"Buildings");
        VexaPtr<VexaFilter> f(zyl::CityObject::CreateFilterByExternalID(L"B41", VexaComparisonOperations_EqualTo));
        o.querySequential(f.get(), nullptr, true);
        ASSERT_TRUE(o.readNext()) << k.what;
        EXPECT_EQ(k.name, o.getName()) << k.what;
        EXPECT_EQ(c->guid(), o.getDataSourceID()) << k.what;
        o.endQuery();
        const std::vector<std::string> box = ModelRows(file, boxOf41);
        ASSERT_EQ(2u, box.size()) << k.what;
        if (k.boxMoved) {
            // About 4.5 km east and 5.5 km north of where it was.
            EXPECT_GT(std::stod(box[0]), std::stod(box41[0]) + 4000) << k.what;
            EXPECT_GT(std::stod(box[1]), std::stod(box41[1]) + 5000) << k.what;
        } else {
            EXPECT_EQ(box41, box) << k.what;
        }
        EXPECT_EQ((std::vector<std::string>{"ok", "ok"}),
                  ModelRows(file, "SELECT rtreecheck('vexa_rtree_Buildings'), * FROM pragma_integrity_check"))
            << k.what;
    }
}

TEST_F(VexaImportTest, TheSourceIdentityIsTheDefaultExternalId)
{
    makeModel(L"EPSG:26917");
    const std::string gpkg = writeGpkg("houses", 20);
    auto c = gpkgConfig(gpkg);
    c->m_propertyMappings.erase(L"ExternalID");
    uint64_t inserted = 0, updated = 0, removed = 0;
    ASSERT_TRUE(c->import(nullptr, &inserted, &updated, &removed));
    EXPECT_EQ(20u, inserted);
    const auto first = ids();
    ASSERT_EQ(1u, first.count(L"1")); // GeoPackage feature ids count from 1
    ASSERT_EQ(1u, first.count(L"20"));
    uint64_t unchanged = 0;
    ASSERT_TRUE(c->import(nullptr, &inserted, &updated, &removed, &unchanged));
    EXPECT_EQ(0u, inserted);
    EXPECT_EQ(0u, updated);
    EXPECT_EQ(20u, unchanged);
    EXPECT_EQ(first, ids());
}

TEST_F(VexaImportTest, NadTwentySevenLandsInUtmAsCs2csPutsIt)
{
    if (!HasTool("cs2cs"))
        GTEST_SKIP() << "cs2cs is needed";
    makeModel(L"EPSG:26917");
    const std::string gpkg = writeGpkg("houses", 100);
    auto c = gpkgConfig(gpkg);
    ASSERT_TRUE(c->import(nullptr, nullptr, nullptr, nullptr));
    // cs2cs takes EPSG:4267 in its own axis order: latitude, longitude.
    for (int i : {0, 37, 99}) {
        const double lon = -81.0 + (i % 10) * 0.001, lat = 35.0 + (i / 10) * 0.001;
        std::string out;
        ASSERT_EQ(0, vexaimporttest::Run({"cs2cs", "-f", "%.6f", "EPSG:4267", "EPSG:26917"}, &out,
                                         Number(lat) + " " + Number(lon) + "\n"));
        std::istringstream s(out);
        s.imbue(std::locale::classic());
        double e = 0, n = 0;
        ASSERT_TRUE(s >> e >> n) << out;
        // The square's south-west corner is one of its points.
        const double best = DistanceToNearestPoint(db(), L"B" + std::to_wstring(i), e, n);
        EXPECT_LT(best, 0.01) << "feature " << i;
    }
}

struct Placement {
    const char* name;
    double rotation;
    double dx, dy; // a source point relative to the plan centre
    double x, y;   // where it lands
};

class PlacementTest : public VexaImportTest, public ::testing::WithParamInterface<Placement> {};

TEST_P(PlacementTest, ArbitrarySourceIsPlacedAtItsPosition)
{
    const Placement& p = GetParam();
    makeModel(L"EPSG:26917");
    // Local metres: one 2 m square with its corner at the plan centre of the
    // extent (0..20 x 0..40, centre 10, 20) and two squares that span it.
    std::vector<Feature> features(3);
    features[0].geometry = SquareJson(0, 0, 2);
    features[0].properties = {{"code", Json("low")}};
    features[1].geometry = SquareJson(18, 38, 2);
    features[1].properties = {{"code", Json("high")}};
    features[2].geometry = SquareJson(10 + p.dx, 20 + p.dy, 1);
    features[2].properties = {{"code", Json("probe")}};
    const std::string geojson = m_folder.file("local.geojson");
    WriteGeoJson(geojson, features);
    const std::string gpkg = m_folder.file("local.gpkg");
    ASSERT_TRUE(Ogr2Ogr(gpkg, geojson, "GPKG", "local", ""));
    auto c = MakeConfig(m_model.get(), gpkg, L"local", L"XY-M");
    c->m_propertyMappings[L"ExternalID"].m_expression = L"code";
    c->m_posCoordSys = L"EPSG:26917";
    c->m_anchorType = zyl::api::DataImportConfig::Center2D;
    c->m_position = zyl::Vec<3, double>(100, 200, NAN);
    c->m_rotation = zyl::Vec<3, double>(0, 0, p.rotation);
    ASSERT_TRUE(c->import(nullptr, nullptr, nullptr, nullptr));
    // The probe's first corner (dx, dy from the centre) is one of its points.
    const double best = DistanceToNearestPoint(db(), L"probe", p.x, p.y);
    EXPECT_LT(best, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Table, PlacementTest,
                         ::testing::Values(Placement{"CentreAtPosition", 0, 0, 0, 100, 200},
                                           Placement{"EastStaysEast", 0, 5, 0, 105, 200},
                                           Placement{"Rotation90TurnsXIntoY", 90, 5, 0, 100, 205},
                                           Placement{"Rotation90TurnsYIntoMinusX", 90, 0, 5, 95, 200}),
                         [](const ::testing::TestParamInfo<Placement>& info) { return info.param.name; });

struct FaultCase {
    const char* name;
    Fault fault;
    bool cancelled;
    int rows = 100; // of the source
    int at = 50;    // the row that fails
};

class FaultTest : public VexaImportTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FaultTest, AFailedOrCancelledReimportLeavesTheModelAsItWas)
{
    makeModel(L"EPSG:26917");
    const int rows = GetParam().rows;
    const std::string gpkg = writeGpkg("houses", rows);
    auto c = gpkgConfig(gpkg);
    ASSERT_TRUE(c->import(nullptr, nullptr, nullptr, nullptr));
    // A resource file of the source, which the run must not lose either.
    const std::string resource = N(c->getAbsResourcePath()) + "mesh.bin";
    fs::create_directories(N(c->getAbsResourcePath()));
    std::ofstream(resource) << "mesh";
    const std::wstring date = c->getDateOfImport();
    const auto dump = Dump(db(), L"Buildings");
    const std::string head = GitHead(db());
    ASSERT_FALSE(head.empty());

    // The source changed: every row would update its feature.
    const std::string changed = writeGpkg("changed", rows);
    c->m_connectionString = FileConnection(changed);
    c->m_propertyMappings[L"Name"].m_expression = L"code";
    zyl::api::PropertyMappingRegistry::RegisterMapper(&MakeFaulty);
    g_fault = GetParam().fault;
    g_at = GetParam().at;
    g_rows = 0;
    zyl::Progress root(L"test", 0);
    g_root = &root;
    m_updater.calls.clear();
    LogCapture log;
    uint64_t inserted = 7;
    EXPECT_FALSE(c->import(nullptr, &inserted, nullptr, nullptr));
    g_root = nullptr;
    EXPECT_EQ(7u, inserted);
    EXPECT_EQ(dump, Dump(db(), L"Buildings"));
    EXPECT_EQ(head, GitHead(db()));
    EXPECT_EQ(date, std::wstring(c->getDateOfImport()));
    EXPECT_EQ("mesh", FileBytes(resource));
    EXPECT_EQ((std::vector<std::string>{"pause(join)", "resume"}), m_updater.calls);
    EXPECT_TRUE(log.contains(GetParam().cancelled ? "was cancelled; the model is unchanged"
                                                  : "failed; the model is unchanged"));

    // The same source imports fine afterwards.
    zyl::api::PropertyMappingRegistry::RegisterMapper(nullptr);
    uint64_t updated = 0;
    ASSERT_TRUE(c->import(nullptr, nullptr, &updated, nullptr));
    EXPECT_EQ(uint64_t(rows), updated);
    g_at = 50;
    EXPECT_FALSE(fs::exists(resource)); // a successful run starts the folder anew
}

INSTANTIATE_TEST_SUITE_P(Table, FaultTest,
                         ::testing::Values(FaultCase{"MappingFailure", Fault::Fail, false},
                                           FaultCase{"MappingThrows", Fault::Throw, false},
                                           FaultCase{"UserCancels", Fault::Cancel, true},
                                           // Rows are read in batches ahead of the writing: a
                                           // fault in a later batch, with more rows read.
                                           FaultCase{"MappingThrowsRowsLater", Fault::Throw, false, 700, 600},
                                           FaultCase{"UserCancelsRowsLater", Fault::Cancel, true, 700, 300}),
                         [](const ::testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

TEST_F(VexaImportTest, ARowTheMappingRejectsIsNotWrittenAndItsFeatureIsSwept)
{
    makeModel(L"EPSG:26917");
    const std::string gpkg = writeGpkg("houses", 100);
    auto c = gpkgConfig(gpkg);
    ASSERT_TRUE(c->import(nullptr, nullptr, nullptr, nullptr));
    zyl::api::PropertyMappingRegistry::RegisterMapper(&MakeFaulty);
    g_fault = Fault::Reject;
    g_rows = 0;
    uint64_t inserted = 0, updated = 0, removed = 0, unchanged = 0;
    ASSERT_TRUE(c->import(nullptr, &inserted, &updated, &removed, &unchanged));
    EXPECT_EQ(0u, updated);
    EXPECT_EQ(99u, unchanged);
    EXPECT_EQ(1u, removed);
    EXPECT_EQ(0u, ids().count(L"B49"));
}

TEST_F(VexaImportTest, AConfigurationCarryingAScriptIsRefused)
{
    makeModel(L"EPSG:26917");
    const std::string gpkg = writeGpkg("houses", 10);
    auto c = gpkgConfig(gpkg);
    c->m_script = L"function Process(src, dst) { dst[\"Name\"] = \"x\"; }";
    LogCapture log;
    EXPECT_FALSE(c->import(nullptr, nullptr, nullptr, nullptr));
    EXPECT_TRUE(log.contains("carries a mapping script"));
    EXPECT_EQ(0, count());
    EXPECT_FALSE(c->hasBeenImported());
}

TEST_F(VexaImportTest, HostileColumnAndLayerNamesImportWithoutHarm)
{
    makeModel(L"EPSG:26917");
    const std::string layer = "h\"; DROP TABLE Buildings; --'";
    const std::string column = "c\" OR 1=1; DELETE FROM Buildings; --'";
    std::vector<Feature> features(5);
    for (int i = 0; i < 5; ++i) {
        features[i].geometry = SquareJson(-81 + i * 0.001, 35, 0.0002);
        features[i].properties = {{column, Number(i)}, {"code", Json("k" + std::to_string(i))}};
    }
    const std::string geojson = m_folder.file("hostile.geojson");
    WriteGeoJson(geojson, features);
    const std::string gpkg = m_folder.file("hostile.gpkg");
    ASSERT_TRUE(Ogr2Ogr(gpkg, geojson, "GPKG", layer, "EPSG:4267"));
    const std::string bytes = FileBytes(gpkg);

    // One earlier feature of the model that must survive.
    {
        zyl::CityObject o(db(), L"Buildings");
        o.clear();
        o.setName(L"keep");
        ASSERT_TRUE(o.insert(nullptr));
    }
    auto c = MakeConfig(m_model.get(), gpkg, W(layer), L"EPSG:4267");
    VexaDataImportConfig::SrcExpr height;
    height.setAttribute(W(column).c_str());
    c->m_propertyMappings[L"RoofHeight"] = height;
    c->m_propertyMappings[L"Name"] = height;
    c->m_srcFilterExpression = height.m_expression + L" >= 2";
    uint64_t inserted = 0;
    ASSERT_TRUE(c->import(nullptr, &inserted, nullptr, nullptr));
    EXPECT_EQ(3u, inserted);
    EXPECT_EQ(4, count());
    EXPECT_EQ(bytes, FileBytes(gpkg)); // the source is only read
    zyl::CityObject o(db(), L"Buildings");
    o.querySequential(nullptr, zyl::CityObject::_ID(), true);
    std::vector<std::wstring> names;
    while (o.readNext())
        names.push_back(o.getName());
    o.endQuery();
    EXPECT_EQ((std::vector<std::wstring>{L"keep", L"2", L"3", L"4"}), names);
}

TEST_F(VexaImportTest, ShapefileLinesBecomePolygonsWhenClosedAndZIsHandled)
{
    makeModel(L"EPSG:26917");
    auto line = [](std::vector<std::array<double, 3>> points) {
        std::string text = "{\"type\":\"LineString\",\"coordinates\":[";
        for (size_t i = 0; i < points.size(); ++i)
            text +=
                (i ? ",[" : "[") + Number(points[i][0]) + "," + Number(points[i][1]) + "," + Number(points[i][2]) + "]";
        return text + "]}";
    };
    std::vector<Feature> features(3);
    features[0].geometry = line({{{-81, 35, 5}}, {{-80.999, 35, 6}}, {{-80.999, 35.001, 7}}, {{-81, 35, 5}}});
    features[0].properties = {{"code", Json("closed")}, {"kind", Json("a")}};
    features[1].geometry = line({{{-81, 35.01, 5}}, {{-80.999, 35.01, 6}}});
    features[1].properties = {{"code", Json("open")}, {"kind", Json("a")}};
    features[2].geometry = line({{{-81, 35.02, 5}}, {{-80.999, 35.02, 6}}});
    features[2].properties = {{"code", Json("other")}, {"kind", Json("b")}};
    const std::string geojson = m_folder.file("lines.geojson");
    WriteGeoJson(geojson, features);
    const std::string shp = m_folder.file("lines.shp");
    ASSERT_TRUE(Ogr2Ogr(shp, geojson, "ESRI Shapefile", "lines", "EPSG:4267"));

    struct Case {
        VexaDataImportConfig::ZHandling z;
        const wchar_t* zExpression;
        bool threeD;
        double zValue; // of the closed line's first point
    };
    for (const Case& k :
         {Case{VexaDataImportConfig::KeepZ, L"", true, 5}, Case{VexaDataImportConfig::IgnoreZ, L"", false, 0},
          Case{VexaDataImportConfig::ReplaceZ, L"10", true, 10}}) {
        auto c = MakeConfig(m_model.get(), shp, L"lines", L"EPSG:4267");
        c->m_srcProviderName = L"Tesmo.OGR";
        c->m_propertyMappings[L"ExternalID"].m_expression = L"code";
        c->m_srcFilterExpression = L"kind = 'a'";
        c->m_closedLinesToPolygons = true;
        c->m_zHandling = k.z;
        c->m_srcGeometryZExpression = k.zExpression;
        uint64_t inserted = 0;
        LogCapture log;
        ASSERT_TRUE(c->import(nullptr, &inserted, nullptr, nullptr));
        // The open line is no footprint: Buildings take areas only.
        EXPECT_EQ(1u, inserted);
        EXPECT_TRUE(log.contains("1 row of")) << ::testing::PrintToString(log.messages());
        EXPECT_TRUE(log.contains("is a point or a line, and Buildings takes areas only; it was left out."));
        zyl::CityObject o(db(), L"Buildings");
        VexaPtr<VexaFilter> mine(
            zyl::CityObject::CreateFilterByDataSourceID(c->guid(), VexaComparisonOperations_EqualTo));
        o.querySequential(mine.get(), zyl::CityObject::_ID(), true);
        std::map<std::wstring, zyl::GeometryBuffer> geometries;
        while (o.readNext()) {
            const std::vector<unsigned char> vgf = o.getGeometry();
            ASSERT_TRUE(geometries[o.getExternalID()].LoadFromVgf(vgf.data(), vgf.size()));
        }
        o.endQuery();
        ASSERT_EQ(1u, geometries.size());
        EXPECT_EQ(tezora::GeometryType_Polygon, geometries[L"closed"].geom_type());
        EXPECT_EQ(k.threeD, geometries[L"closed"].Is3D());
        if (k.threeD) {
            EXPECT_DOUBLE_EQ(k.zValue, geometries[L"closed"].z_coord(0));
        }
    }
}

// CAD conversions and web services hand features over as geometry
// collections, in a layer typed as such: the buildings take their polygons,
// as of a multi-polygon, and one warning tells what was left of collections
// that also held points or lines; a collection of lines is left out of them
// as a line is. A class of lines takes a collection's lines, and leaves out
// its points. No collection is stored as one (which no class draws).
TEST_F(VexaImportTest, GeometryCollectionsGiveEachClassTheirPartsOfTheHighestDimension)
{
    makeModel(L"EPSG:26917");
    const auto collection = [](const std::vector<std::string>& parts) {
        std::string text = "{\"type\":\"GeometryCollection\",\"geometries\":[";
        for (size_t i = 0; i < parts.size(); ++i)
            text += (i ? "," : "") + parts[i];
        return text + "]}";
    };
    const std::string point = "{\"type\":\"Point\",\"coordinates\":[500045,3873005]}";
    const std::string line = "{\"type\":\"LineString\",\"coordinates\":[[500060,3873000],[500070,3873010]]}";
    std::vector<Feature> features(4);
    features[0].geometry = collection({SquareJson(500000, 3873000, 10), SquareJson(500020, 3873000, 10)});
    features[1].geometry = collection({SquareJson(500040, 3873000, 10), point, line});
    features[2].geometry = collection({line, point});
    features[3].geometry = collection({collection({SquareJson(500080, 3873000, 10), point})});
    const char* codes[] = {"two", "mixed", "lines", "nested"};
    for (size_t i = 0; i < features.size(); ++i)
        features[i].properties = {{"code", Json(codes[i])}};
    const std::string geojson = m_folder.file("collections.geojson");
    WriteGeoJson(geojson, features);
    const std::string gpkg = m_folder.file("collections.gpkg");
    ASSERT_TRUE(Ogr2Ogr(gpkg, geojson, "GPKG", "cad", "EPSG:26917", {"-nlt", "GEOMETRYCOLLECTION"}));
    auto config = MakeConfig(m_model.get(), gpkg, L"cad", L"EPSG:26917");
    config->m_propertyMappings[L"ExternalID"].m_expression = L"code";
    LogCapture log;
    uint64_t inserted = 0;
    ASSERT_TRUE(config->import(nullptr, &inserted, nullptr, nullptr));
    EXPECT_EQ(3u, inserted);
    EXPECT_TRUE(log.contains("2 rows of source cad are geometry collections whose areas were imported into "
                             "Buildings; their 3 points or lines were left out."))
        << ::testing::PrintToString(log.messages());
    EXPECT_TRUE(log.contains("1 row of source cad is a point or a line, and Buildings takes areas only"));
    std::map<std::wstring, zyl::GeometryBuffer> geometries;
    zyl::CityObject o(db(), L"Buildings");
    o.querySequential(nullptr, zyl::CityObject::_ID(), true);
    while (o.readNext()) {
        const std::vector<unsigned char> vgf = o.getGeometry();
        ASSERT_TRUE(geometries[o.getExternalID()].LoadFromVgf(vgf.data(), vgf.size()));
    }
    o.endQuery();
    ASSERT_EQ(3u, geometries.size());
    EXPECT_EQ(tezora::GeometryType_MultiPolygon, geometries[L"two"].geom_type());
    EXPECT_EQ(2, geometries[L"two"].geom_count());
    for (const wchar_t* one : {L"mixed", L"nested"}) {
        const zyl::GeometryBuffer& g = geometries[one];
        EXPECT_EQ(tezora::GeometryType_Polygon, g.geom_type()) << zyl::W2A_SLOW(one);
        ASSERT_EQ(1, g.cntr_count());
        EXPECT_DOUBLE_EQ(100.0, std::fabs(g.PolygonArea(0))) << zyl::W2A_SLOW(one);
    }

    auto roads = MakeConfig(m_model.get(), gpkg, L"cad", L"EPSG:26917");
    roads->m_targetClassName = L"Transportation";
    roads->m_propertyMappings[L"ExternalID"].m_expression = L"code";
    LogCapture roadLog;
    ASSERT_TRUE(roads->import(nullptr, &inserted, nullptr, nullptr));
    EXPECT_EQ(4u, inserted);
    EXPECT_TRUE(roadLog.contains("1 row of source cad is a geometry collection whose lines were imported into "
                                 "Transportation; its 1 point was left out."))
        << ::testing::PrintToString(roadLog.messages());
    zyl::CityObject t(db(), L"Transportation");
    t.querySequential(nullptr, zyl::CityObject::_ID(), true);
    std::map<std::wstring, int> types;
    while (t.readNext()) {
        const std::vector<unsigned char> vgf = t.getGeometry();
        zyl::GeometryBuffer g;
        ASSERT_TRUE(g.LoadFromVgf(vgf.data(), vgf.size()));
        types[t.getExternalID()] = g.geom_type();
    }
    t.endQuery();
    EXPECT_EQ((std::map<std::wstring, int>{{L"lines", tezora::GeometryType_LineString},
                                           {L"mixed", tezora::GeometryType_Polygon},
                                           {L"nested", tezora::GeometryType_Polygon},
                                           {L"two", tezora::GeometryType_MultiPolygon}}),
              types);
}

TEST_F(VexaImportTest, AnUnreadableFilterImportsEverythingAndSaysSo)
{
    makeModel(L"EPSG:26917");
    const std::string gpkg = writeGpkg("houses", 10);
    auto c = gpkgConfig(gpkg);
    c->m_srcFilterExpression = L"code = = (";
    LogCapture log;
    uint64_t inserted = 0;
    ASSERT_TRUE(c->import(nullptr, &inserted, nullptr, nullptr));
    EXPECT_EQ(10u, inserted);
    EXPECT_TRUE(
        log.contains("Failed to parse sourceVexaFilterExpression expression: 'code = = ('. Importing everything."));
}

TEST_F(VexaImportTest, MappedValuesTakeTheTargetTypeAndUnit)
{
    makeModel(L"EPSG:26917");
    std::vector<Feature> features(1);
    features[0].geometry = SquareJson(-81, 35, 0.0002);
    features[0].properties = {
        {"n", "3"},      {"text_number", Json(" 250 ")}, {"word", Json("tall")}, {"flag", Json("TRUE")},
        {"speed", "36"}, {"code", Json("only")}};
    const std::string geojson = m_folder.file("types.geojson");
    WriteGeoJson(geojson, features);
    const std::string gpkg = m_folder.file("types.gpkg");
    ASSERT_TRUE(Ogr2Ogr(gpkg, geojson, "GPKG", "types", "EPSG:4267"));
    auto c = MakeConfig(m_model.get(), gpkg, L"types", L"EPSG:4267");
    auto map = [&](const wchar_t* target, const wchar_t* expression, zyl::Unit unit) {
        c->m_propertyMappings[target].m_expression = expression;
        c->m_propertyMappings[target].m_unit = unit;
    };
    map(L"ExternalID", L"code", zyl::Undefined);
    map(L"Name", L"n * 2", zyl::Undefined);                    // a number into a text
    map(L"ElevationOffset", L"text_number", zyl::Centimeters); // a numeric text: no unit (only numbers scale)
    map(L"RoofHeight", L"n", zyl::Feet);                       // an integer in feet into a real in metres
    map(L"ModelTranslateZ", L"word", zyl::Undefined);          // no number: null
    map(L"RoofHeightAbsolute", L"flag", zyl::Undefined);       // a text into a boolean
    map(L"ModelVisible", L"n - 3", zyl::Undefined);            // zero into a boolean
    map(L"RoofMaterial", L"speed", zyl::KilometersPerHour);    // a speed into metres per second, as text
    map(L"NoSuchProperty", L"n", zyl::Undefined);              // left out
    LogCapture log;
    ASSERT_TRUE(c->import(nullptr, nullptr, nullptr, nullptr));
    EXPECT_TRUE(log.contains("Mapping of NoSuchProperty left out"));
    // A value dropped for its type is named (real data has "12,5" and
    // "high" in height columns); values that fit are not.
    EXPECT_TRUE(log.contains("The value 'tall' of word does not fit ModelTranslateZ; the feature gets none there."));
    for (const char* fits : {"fit Name", "fit ElevationOffset", "fit RoofHeight;", "fit RoofHeightAbsolute",
                             "fit ModelVisible", "fit RoofMaterial", "fit ExternalID"})
        EXPECT_FALSE(log.contains(fits)) << fits;
    zyl::CityObject o(db(), L"Buildings");
    o.querySequential(nullptr, nullptr, true);
    ASSERT_TRUE(o.readNext());
    EXPECT_EQ(L"only", o.getExternalID());
    EXPECT_EQ(L"6", o.getName());
    EXPECT_DOUBLE_EQ(250, o.getDoubleValue(L"ElevationOffset"));
    EXPECT_DOUBLE_EQ(3 * 0.3048, o.getDoubleValue(L"RoofHeight"));
    EXPECT_TRUE(o.isNull(L"ModelTranslateZ"));
    EXPECT_TRUE(o.getBooleanValue(L"RoofHeightAbsolute"));
    EXPECT_FALSE(o.isNull(L"ModelVisible"));
    EXPECT_FALSE(o.getBooleanValue(L"ModelVisible"));
    EXPECT_EQ(L"10", o.getStringValue(L"RoofMaterial"));
    o.endQuery();
}

// Real sources carry stray features: a coordinate of 1e15 in the model's
// own system, a latitude past the pole that no transform places. They are
// left out with a warning naming their row; the rest imports, and the
// area the run reports stays where the good features are (a stray one
// used to stretch the model past anything the generator could tile).
// Many rows, read in batches ahead of the writing: every row is judged and
// told in its place (the rows left out by their numbers), and every other
// row is written with its own values.
TEST_F(VexaImportTest, RowsLeftOutAmongManyAreNamedByTheirNumbers)
{
    makeModel(L"EPSG:26917");
    std::vector<Feature> features;
    for (int i = 1; i <= 700; ++i) {
        Feature f;
        f.geometry = i == 300 || i == 650 ? SquareJson(1e15, 1e15, 1e9)
                     : i == 500           ? std::string("null")
                                          : SquareJson(500000 + (i % 30) * 40, 3873000 + (i / 30) * 40, 20);
        f.properties = {{"code", Json("R" + std::to_string(i))}, {"label", Json("row " + std::to_string(i))}};
        features.push_back(f);
    }
    const std::string geojson = m_folder.file("many.geojson");
    WriteGeoJson(geojson, features);
    const std::string gpkg = m_folder.file("many.gpkg");
    ASSERT_TRUE(Ogr2Ogr(gpkg, geojson, "GPKG", "houses", "EPSG:26917"));
    auto config = MakeConfig(m_model.get(), gpkg, L"houses", L"EPSG:26917");
    config->m_propertyMappings[L"ExternalID"].m_expression = L"code";
    config->m_propertyMappings[L"Name"].m_expression = L"label";
    LogCapture log;
    uint64_t inserted = 0;
    ASSERT_TRUE(config->import(nullptr, &inserted, nullptr, nullptr));
    EXPECT_EQ(697u, inserted);
    std::vector<std::string> outside;
    for (const std::string& m : log.messages())
        if (m.find("lies outside the model's coordinate system") != std::string::npos)
            outside.push_back(m.substr(0, m.find(" of source")));
    EXPECT_EQ((std::vector<std::string>{"Row 300", "Row 650"}), outside);
    const std::map<std::wstring, int64_t> written = ids();
    EXPECT_EQ(697u, written.size());
    for (const wchar_t* left : {L"R300", L"R500", L"R650"})
        EXPECT_EQ(0u, written.count(left)) << zyl::W2A_SLOW(left);
    zyl::CityObject o(db(), L"Buildings");
    o.querySequential(nullptr, nullptr, true);
    int checked = 0;
    while (o.readNext()) {
        const std::wstring id = o.getExternalID();
        EXPECT_EQ(L"row " + id.substr(1), o.getName());
        ++checked;
    }
    o.endQuery();
    EXPECT_EQ(697, checked);
}

// Features inside the area of use of the model's system are taken without a
// transform of their own; one beyond that area that still lies on the earth
// is checked one by one and taken too, and one that lies nowhere is left out.
TEST_F(VexaImportTest, FeaturesBeyondTheSystemsAreaOfUseAreCheckedOneByOne)
{
    makeModel(L"EPSG:26917");
    const std::string geojson = m_folder.file("far.geojson");
    // UTM 17N's area of use ends some 330 km east of its central meridian at
    // 36 degrees north; 1000 km east is about 70 degrees west, still land.
    WriteGeoJson(geojson, {{SquareJson(500000, 3873000, 20), {{"code", Json("near")}}},
                           {SquareJson(1500000, 3873000, 20), {{"code", Json("far")}}},
                           {SquareJson(1e15, 3873000, 20), {{"code", Json("nowhere")}}}});
    const std::string gpkg = m_folder.file("far.gpkg");
    ASSERT_TRUE(Ogr2Ogr(gpkg, geojson, "GPKG", "houses", "EPSG:26917"));
    auto config = MakeConfig(m_model.get(), gpkg, L"houses", L"EPSG:26917");
    config->m_propertyMappings[L"ExternalID"].m_expression = L"code";
    LogCapture log;
    uint64_t inserted = 0;
    ASSERT_TRUE(config->import(nullptr, &inserted, nullptr, nullptr));
    EXPECT_EQ(2u, inserted);
    EXPECT_TRUE(log.contains("Row 3 of source houses lies outside the model's coordinate system"));
    EXPECT_FALSE(log.contains("Row 2 of source houses lies outside"));
    EXPECT_NEAR(0, DistanceToNearestPoint(db(), L"near", 500000, 3873000), 1e-3);
    EXPECT_NEAR(0, DistanceToNearestPoint(db(), L"far", 1500000, 3873000), 1e-3);
    EXPECT_FALSE(std::isfinite(DistanceToNearestPoint(db(), L"nowhere", 0, 0)));
}

// A source whose read fails in a later batch fails the import; the model
// keeps what it had.
TEST_F(VexaImportTest, ASourceThatBreaksOffFailsTheImportAndChangesNothing)
{
    makeModel(L"EPSG:26917");
    const std::string geojson = m_folder.file("long.geojson");
    WriteGeoJson(geojson, Squares(900, -81.0, 35.0, 0.0002, 0.001));
    const std::string shp = m_folder.file("long.shp");
    ASSERT_TRUE(Ogr2Ogr(shp, geojson, "ESRI Shapefile", "long", "EPSG:4267"));
    const auto size = fs::file_size(shp);
    fs::resize_file(shp, size * 2 / 3);
    auto config = MakeConfig(m_model.get(), shp, L"long", L"EPSG:4267");
    config->m_propertyMappings[L"ExternalID"].m_expression = L"code";
    const auto dump = Dump(db(), L"Buildings");
    LogCapture log;
    EXPECT_FALSE(config->import(nullptr, nullptr, nullptr, nullptr));
    EXPECT_TRUE(log.contains("Reading the source failed"));
    EXPECT_EQ(dump, Dump(db(), L"Buildings"));
    EXPECT_EQ(0, count());
}

TEST_F(VexaImportTest, AFeatureOutsideTheModelsSystemIsLeftOutAndTheRestImports)
{
    makeModel(L"EPSG:26917");
    const struct Case {
        const char* name;
        const char* srs;
        std::string good;
        std::string stray;
    } cases[] = {
        {"huge coordinates in the model's system", "EPSG:26917", SquareJson(500000, 3873000, 20),
         SquareJson(1e15, 1e15, 1e9)},
        {"a latitude past the pole", "EPSG:4326", SquareJson(-81.0, 35.0, 0.0002), SquareJson(-81.0, 95.0, 0.0002)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string geojson = m_folder.file(std::string("stray-") + c.srs + ".geojson");
        WriteGeoJson(geojson, {{c.good, {{"code", Json("good")}}}, {c.stray, {{"code", Json("stray")}}}});
        const std::string gpkg = m_folder.file(std::string("stray-") + c.srs + ".gpkg");
        ASSERT_TRUE(Ogr2Ogr(gpkg, geojson, "GPKG", "houses", c.srs));
        auto config = MakeConfig(m_model.get(), gpkg, L"houses", W(c.srs));
        config->m_propertyMappings[L"ExternalID"].m_expression = L"code";
        LogCapture log;
        uint64_t inserted = 0;
        zyl::BBox<2, double> area;
        ASSERT_TRUE(config->import(&area, &inserted, nullptr, nullptr));
        EXPECT_EQ(1u, inserted);
        const std::vector<std::string> messages = log.messages();
        EXPECT_EQ(1, std::count_if(messages.begin(), messages.end(), [](const std::string& m) {
                      return m.find("Row 2 of source houses lies outside the model's coordinate system") !=
                             std::string::npos;
                  }));
        EXPECT_TRUE(std::isfinite(DistanceToNearestPoint(db(), L"good", 500000, 3873000)));
        EXPECT_FALSE(std::isfinite(DistanceToNearestPoint(db(), L"stray", 0, 0)));
        // UTM 17N metres of the good square only.
        EXPECT_NEAR(500000, area.min[0], 2000);
        EXPECT_NEAR(500000, area.max[0], 2000);
        EXPECT_NEAR(3873000, area.max[1], 3000);
        config->removeFeatures(nullptr, nullptr);
    }
}

// A KML placemark's heights are what its altitudeMode says (GDAL's KML
// readers give it as a field): absolute heights stay, a placemark clamped
// to the ground (KML's default) lies on the model's terrain, one relative
// to the ground stands its lowest height above it. The same field in
// another format means nothing.
TEST_F(VexaImportTest, KmlHeightsFollowTheirAltitudeMode)
{
    makeModel(L"EPSG:32632");
    const std::string kml = m_folder.file("placemarks.kml");
    {
        std::ofstream out(kml);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document><Folder><name>manholes</name>\n";
        const char* const modes[] = {"relativeToGround", "clampToGround", "absolute", ""};
        for (int i = 0; i < 4; ++i) {
            out << "<Placemark><name>" << (*modes[i] ? modes[i] : "default") << "</name><Point>";
            if (*modes[i])
                out << "<altitudeMode>" << modes[i] << "</altitudeMode>";
            out << "<coordinates>" << 9.003 + 0.0005 * i << ",46.957," << 10 * (i + 1)
                << "</coordinates></Point></Placemark>\n";
        }
        out << "</Folder></Document></kml>\n";
    }
    struct Expected {
        bool threeD;
        double z;
        bool offset;
        double elevationOffset;
    };
    const std::map<std::wstring, Expected> expected = {{L"relativeToGround", {false, 0.0, true, 10.0}},
                                                       {L"clampToGround", {false, 0.0, false, 0.0}},
                                                       {L"absolute", {true, 30.0, false, 0.0}},
                                                       {L"default", {false, 0.0, false, 0.0}}};
    const std::string geojson = m_folder.file("placemarks.geojson");
    ASSERT_TRUE(Ogr2Ogr(geojson, kml, "GeoJSON", "manholes", "", {}));
    for (const std::string& source : {kml, geojson}) {
        SCOPED_TRACE(source);
        const bool isKml = source == kml;
        auto c = MakeConfig(m_model.get(), source, L"manholes", L"EPSG:4326");
        c->m_targetClassName = L"PipeConnectors";
        c->m_propertyMappings[L"Name"].m_expression = L"Name";
        uint64_t inserted = 0;
        ASSERT_TRUE(c->import(nullptr, &inserted, nullptr, nullptr));
        EXPECT_EQ(4u, inserted);
        zyl::CityObject o(db(), L"PipeConnectors");
        VexaPtr<VexaFilter> mine(
            zyl::CityObject::CreateFilterByDataSourceID(c->guid(), VexaComparisonOperations_EqualTo));
        o.querySequential(mine.get(), zyl::CityObject::_ID(), true);
        int seen = 0;
        while (o.readNext()) {
            const std::wstring name = o.getName();
            SCOPED_TRACE(N(name));
            ASSERT_EQ(1u, expected.count(name));
            const Expected& e = expected.at(name);
            zyl::GeometryBuffer g;
            const std::vector<unsigned char> vgf = o.getGeometry();
            ASSERT_TRUE(g.LoadFromVgf(vgf.data(), vgf.size()));
            ++seen;
            if (!isKml) {
                EXPECT_TRUE(g.Is3D());
                EXPECT_TRUE(o.isNull(zyl::CityObject::_ElevationOffset()));
                continue;
            }
            EXPECT_EQ(e.threeD, g.Is3D());
            if (e.threeD) {
                EXPECT_DOUBLE_EQ(e.z, g.z_coord(0));
            }
            EXPECT_EQ(!e.offset, o.isNull(zyl::CityObject::_ElevationOffset()));
            if (e.offset) {
                EXPECT_DOUBLE_EQ(e.elevationOffset, o.getElevationOffset());
            }
        }
        o.endQuery();
        EXPECT_EQ(4, seen);
    }
}
