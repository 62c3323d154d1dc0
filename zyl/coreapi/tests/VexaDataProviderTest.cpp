/*
 * Tests the VEXA data providers end to end: real source files are written with ogr2ogr and SQLite,
 * a provider connects to one, and the import configurations it hands out are checked.
 * CollectVexaConfigs is the sink that gathers those configurations and can end the enumeration
 * early, while LogCapture and UsageData record what the provider reports meanwhile. The fixture
 * supplies a city model in EPSG:32632, against which source coordinate systems are judged. The
 * TEST cases at the end need neither model nor files and check names, types and extensions only.
 */
#include "UsageDataFolder.h"
#include "VexaImportFixture.h"

#include "CityObject.h"
#include "GenericVexaDataProvider.h"
#include "SRSCoordSys.h"
#include "VexaDataImportConfig.h"
#include "VexaFileDataProvider.h"
#include "VexaServerDataProvider.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <map>

using namespace coreapitest;
using namespace vexaimporttest;
using zyl::api::DataImportConfig;
using zyl::api::GenericVexaDataProvider;
using zyl::api::VexaDataImportConfig;
using zyl::api::VexaFileDataProvider;
using zyl::api::VexaServerDataProvider;

namespace {

class CollectVexaConfigs : public zyl::IEnumerate<std::shared_ptr<DataImportConfig>> {
public:
    // The default of 100 lies well above the layer count of the sources written here, so it does
    // not cut an enumeration short.
    explicit CollectVexaConfigs(size_t stopAfter = 100) : m_stop(stopAfter) {}
    bool operator()(const std::shared_ptr<DataImportConfig>& c) override
    {
        // The cast gives null for a configuration of another type. The null is still stored, so
        // the size counts what the provider delivered and a test must check an entry before using
        // it.
        configs.push_back(std::dynamic_pointer_cast<VexaDataImportConfig>(c));
        // The entry is stored before the limit is tested: with stopAfter 1 the first call makes
        // the size 1, 1 < 1 is false, and the enumeration is told to stop with one entry held.
        return configs.size() < m_stop;
    }
    std::vector<std::shared_ptr<VexaDataImportConfig>> configs;

private:
    size_t m_stop;
};

// Counts lines, not occurrences: a line that contains the text twice adds one.
size_t CountContaining(const std::vector<std::string>& lines, const std::string& text)
{
    return static_cast<size_t>(std::count_if(lines.begin(), lines.end(),
                                             [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

std::string Lower(std::string s)
{
    // The detour through unsigned char is required: std::tolower is undefined for negative values,
    // which a plain char can hold for bytes above 127.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

class VexaDataProviderTest : public CoreFixture {
protected:
    // Without ogr2ogr no source file can be written, so the test is skipped, not failed.
    // GTEST_SKIP returns from SetUp at once, and the test body does not run.
    void SetUp() override
    {
        if (!HasTool("ogr2ogr"))
            GTEST_SKIP() << "ogr2ogr is needed";
        CoreFixture::SetUp();
        zyl::api::NewCityModelConfig config;
        config.m_name = L"Testville";
        config.m_coordSys = L"EPSG:32632";
        m_model = m_app->newCityModel(config, modelPath("city.sqlite").c_str(), L"");
        // A fatal failure in SetUp keeps the test body from running, so the tests pass
        // m_model.get() on without checking it.
        ASSERT_TRUE(m_model);
    }
    void TearDown() override
    {
        // The fixture's reference to the model is dropped before the base class tears down what
        // the model was created from. After a skipped SetUp the pointer is still null and reset
        // does nothing.
        m_model.reset();
        CoreFixture::TearDown();
    }

    // A SpatiaLite file in UTM 32N (WGS 84) with the layers buildings (3
    // squares), parcels (2) and lots (1), an empty layer "planned" and the
    // plain table "notes" without geometry.
    std::string writeSpatiaLite(const std::string& name)
    {
        const std::string target = m_folder.file(name);
        struct Layer {
            const char* name;
            int count;
        };
        // The order matters only for the first entry, which creates the file. The counts make
        // "planned" the layer that exists but has no rows.
        const Layer layers[] = {{"buildings", 3}, {"parcels", 2}, {"lots", 1}, {"planned", 0}};
        bool first = true;
        for (const Layer& layer : layers) {
            const std::string geojson = m_folder.file(std::string(layer.name) + ".geojson");
            WriteGeoJson(geojson, Squares(layer.count, 500000.0, 5400000.0, 10.0, 20.0));
            // The geometry type is stated because an empty layer has no feature from which it
            // could be derived.
            std::vector<std::string> extra = {"-nlt", "POLYGON"};
            if (first) {
                // SPATIALITE=YES is a dataset creation option, so it belongs to the call that
                // creates the file. Later calls pass -update to add their layer to the existing
                // file.
                extra.insert(extra.end(), {"-dsco", "SPATIALITE=YES"});
            } else {
                extra.push_back("-update");
            }
            first = false;
            // EXPECT is used here because the ASSERT macros return without a value and so do not
            // compile in a function that returns a string. A failure is reported, but the path is
            // still returned.
            EXPECT_TRUE(Ogr2Ogr(target, geojson, "SQLite", layer.name, "EPSG:32632", extra)) << layer.name;
        }
        sqlite3* db = nullptr;
        EXPECT_EQ(SQLITE_OK, sqlite3_open(target.c_str(), &db));
        // The table is created with plain SQL and not entered in geometry_columns, so it is an
        // ordinary table beside the spatial layers.
        EXPECT_EQ(SQLITE_OK, sqlite3_exec(db,
                                          "CREATE TABLE notes(id INTEGER PRIMARY KEY, text TEXT);"
                                          "INSERT INTO notes(text) VALUES ('first'), ('second');",
                                          nullptr, nullptr, nullptr));
        // Closed before the path is returned, so that this handle holds no lock on the file when a
        // provider opens it.
        sqlite3_close(db);
        return target;
    }

    // Returns a new provider on each call. In SqliteFiles()->fileConnect(...) the temporary
    // pointer keeps it alive until the full statement ends.
    static std::shared_ptr<VexaFileDataProvider> SqliteFiles()
    {
        auto p = std::make_shared<VexaFileDataProvider>(L"Tesmo.SQLite", nullptr);
        for (const wchar_t* e : {L".sdx", L".sqlite", L".db"})
            p->addExtension(e);
        return p;
    }

    // Created anew for each test, and handed to the providers as a raw pointer while the fixture
    // keeps a share in the ownership.
    std::shared_ptr<zyl::api::CoreCityModel> m_model;
};

} // namespace

TEST_F(VexaDataProviderTest, SpatiaLiteFileGivesOneConfigurationPerLayerWithGeometryAndRows)
{
    const std::string path = writeSpatiaLite("site.sqlite");
    const auto bytes = [](const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string before = bytes(path);
    // Must exist before fileConnect, since the warnings checked at the end arise while connecting.
    LogCapture log;
    CollectVexaConfigs sink;
    SqliteFiles()->fileConnect(m_model.get(), sink, W(path).c_str());
    // Comparing inside EXPECT_TRUE keeps the binary contents of both copies out of the failure
    // message, which EXPECT_EQ would print.
    EXPECT_TRUE(before == bytes(path)) << "connecting changed the file";

    // buildings, parcels and lots; the empty layer and the table without
    // geometry give none.
    ASSERT_EQ(3u, sink.configs.size());
    std::vector<std::wstring> names;
    for (const auto& c : sink.configs) {
        ASSERT_TRUE(c);
        names.push_back(c->m_name);
        SCOPED_TRACE(N(c->m_name));
        EXPECT_EQ(L"Tesmo.SQLite", c->m_srcProviderName);
        EXPECT_TRUE(c->m_srcConfigString.empty());
        // The class name is qualified by its schema; the name is the table's.
        const size_t colon = c->m_srcFeatureClassName.find(L':');
        // This has to be fatal: npos + 1 wraps to 0, and substr would then return the whole name.
        // For a name such as "Schema:lots" the colon is at 6 and substr(7) gives "lots".
        ASSERT_NE(std::wstring::npos, colon);
        EXPECT_EQ(c->m_name, c->m_srcFeatureClassName.substr(colon + 1));
        // The external id comes from the identity column, without unit.
        ASSERT_EQ(1u, c->m_propertyMappings.size());
        const auto& id = c->m_propertyMappings.begin();
        EXPECT_EQ(zyl::CityObject::_ExternalID(), id->first);
        // Compared in lower case, so the test does not depend on how the identity column's name is
        // capitalised.
        EXPECT_EQ("ogc_fid", Lower(N(id->second.m_expression)));
        EXPECT_EQ(zyl::Undefined, id->second.m_unit);
        // The configuration finds its source class again, through the
        // read-only connection string of the file.
        EXPECT_NE(std::wstring::npos, c->m_connectionString.find(W(path)));
        EXPECT_NE(std::wstring::npos, Lower(N(c->m_connectionString)).find("readonly=true"));
        EXPECT_TRUE(c->sourceAvailable());
        EXPECT_TRUE(c->m_targetClassName.empty());
        // The layer's system comes from the file's spatial_ref_sys through
        // the srid of its geometry column; it is the model's.
        ASSERT_FALSE(c->m_srcCoordSys.empty());
        const auto system = zyl::SRSCoordSys::Create(c->m_srcCoordSys);
        ASSERT_TRUE(system) << N(c->m_srcCoordSys);
        // The systems are compared as objects, not as text, because the same system can be written
        // in different ways.
        EXPECT_TRUE(system->IsSameAs(zyl::SRSCoordSys::Create(L"EPSG:32632").get())) << N(c->m_srcCoordSys);
    }
    // Sorted first, so the test does not demand a particular order of the layers.
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::wstring>{L"buildings", L"lots", L"parcels"}), names);

    const std::vector<std::string> warnings = log.messages();
    // Exactly one warning, the one for "notes", also means that the empty layer is left out
    // silently.
    EXPECT_EQ(1u, warnings.size()) << (warnings.empty() ? "" : warnings.front());
    EXPECT_EQ(1u, CountContaining(warnings, "No geometry found for feature class notes"));
}

TEST_F(VexaDataProviderTest, ClassSystemIsTakenWhenCompatibleWithTheModels)
{
    // A GeoPackage read through GDAL: one layer in the model's system, one
    // in a local site grid that cannot be carried into it.
    const std::string geojson = m_folder.file("points.geojson");
    WriteGeoJson(geojson, Squares(2, 500000.0, 5400000.0, 10.0, 20.0));
    const std::string gpkg = m_folder.file("sources.gpkg");
    ASSERT_TRUE(Ogr2Ogr(gpkg, geojson, "GPKG", "utm", "EPSG:32632"));
    // The second call needs -update to add its layer to the GeoPackage made by the first. The
    // LOCAL_CS definition is not tied to the earth, so no transformation to EPSG:32632 exists.
    ASSERT_TRUE(Ogr2Ogr(gpkg, geojson, "GPKG", "site",
                        "LOCAL_CS[\"Site grid\",LOCAL_DATUM[\"local\",0],UNIT[\"metre\",1],"
                        "AXIS[\"X\",EAST],AXIS[\"Y\",NORTH]]",
                        {"-update"}));
    LogCapture log;
    CollectVexaConfigs sink;
    GenericVexaDataProvider().connect(m_model.get(), sink, FileConnection(gpkg).c_str(), L"Tesmo.OGR", nullptr);
    ASSERT_EQ(2u, sink.configs.size());
    std::map<std::wstring, std::shared_ptr<VexaDataImportConfig>> byName;
    for (const auto& c : sink.configs) {
        byName[c->m_name] = c;
        EXPECT_EQ(L"Tesmo.OGR", c->m_srcProviderName);
        EXPECT_EQ(FileConnection(gpkg), c->m_connectionString);
    }
    // Also guards the lookups below: operator[] would insert a null pointer for a missing name,
    // and dereferencing it would crash the test.
    ASSERT_TRUE(byName.count(L"utm") && byName.count(L"site"));
    const auto utm = zyl::SRSCoordSys::Create(byName[L"utm"]->m_srcCoordSys);
    ASSERT_TRUE(utm) << N(byName[L"utm"]->m_srcCoordSys);
    EXPECT_TRUE(utm->IsSameAs(zyl::SRSCoordSys::Create(L"EPSG:32632").get()));
    // An incompatible system does not cost the class its configuration: it is still delivered,
    // with the system left empty and one message in the log.
    EXPECT_TRUE(byName[L"site"]->m_srcCoordSys.empty());
    EXPECT_EQ(1u, CountContaining(log.messages(), "Incompatible source CS found: "));
}

TEST_F(VexaDataProviderTest, OnlyAClassWithAnIdentityGetsTheExternalIdMapping)
{
    // A plain SQLite file as GDAL writes it, with a view of its table that
    // declares the same geometry but has no identity.
    const std::string geojson = m_folder.file("points.geojson");
    WriteGeoJson(geojson, Squares(2, 500000.0, 5400000.0, 10.0, 20.0));
    const std::string path = m_folder.file("plain.db");
    ASSERT_TRUE(Ogr2Ogr(path, geojson, "SQLite", "squares", "EPSG:32632"));
    sqlite3* db = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(path.c_str(), &db));
    // The view is registered by copying the geometry_columns row of "squares" and replacing only
    // the table name, so both share geometry column, type and srid. The view itself has no primary
    // key.
    EXPECT_EQ(SQLITE_OK, sqlite3_exec(db,
                                      "CREATE VIEW squares_view AS SELECT GEOMETRY, code FROM squares;"
                                      "INSERT INTO geometry_columns SELECT 'squares_view', f_geometry_column, "
                                      "geometry_type, coord_dimension, srid, geometry_format FROM geometry_columns "
                                      "WHERE f_table_name = 'squares';",
                                      nullptr, nullptr, nullptr));
    sqlite3_close(db);

    CollectVexaConfigs sink;
    SqliteFiles()->fileConnect(m_model.get(), sink, W(path).c_str());
    ASSERT_EQ(2u, sink.configs.size());
    for (const auto& c : sink.configs) {
        SCOPED_TRACE(N(c->m_name));
        // Both classes are delivered; the mapping alone tells them apart, with one entry for the
        // table and none for the view.
        EXPECT_EQ(c->m_name == L"squares" ? 1u : 0u, c->m_propertyMappings.size());
    }
}

TEST_F(VexaDataProviderTest, EveryConnectedFileIsRecordedAsUsageData)
{
    // Set up before the first connection so that both are recorded.
    UsageData usage(m_folder);
    const std::string sqlite = writeSpatiaLite("site.sqlite");
    const std::string dwg = m_folder.file("plan.dwg");
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the provider sees it.
    std::ofstream(dwg) << "AC1027";
    CollectVexaConfigs sink;
    SqliteFiles()->fileConnect(m_model.get(), sink, W(sqlite).c_str());
    VexaFileDataProvider(L"Velmora.DesignService", L"Draftora DWG").fileConnect(m_model.get(), sink, W(dwg).c_str());
    const std::vector<std::string> lines = usage.lines();
    // One line per fileConnect call, not per configuration: the SQLite file alone has three layers
    // that give configurations, yet two calls leave two lines, in call order.
    ASSERT_EQ(2u, lines.size());
    EXPECT_NE(std::string::npos, lines[0].find("PVD.VEXAProvider"));
    EXPECT_NE(std::string::npos, lines[0].find("Tesmo.SQLite"));
    // Refused files are recorded too.
    EXPECT_NE(std::string::npos, lines[1].find("Velmora.DesignService"));
    EXPECT_NE(std::string::npos, lines[1].find("dwg"));
}

TEST_F(VexaDataProviderTest, ShapeFileGivesOneConfigurationThatFindsItsSource)
{
    const std::string geojson = m_folder.file("squares.geojson");
    WriteGeoJson(geojson, Squares(3, 500000.0, 5400000.0, 10.0, 20.0));
    const std::string shp = m_folder.file("blocks.shp");
    ASSERT_TRUE(Ogr2Ogr(shp, geojson, "ESRI Shapefile", "blocks", "EPSG:32632"));
    VexaFileDataProvider provider(L"Tesmo.SHP", nullptr);
    provider.addExtension(L".shp");
    CollectVexaConfigs sink;
    provider.fileConnect(m_model.get(), sink, W(shp).c_str());
    ASSERT_EQ(1u, sink.configs.size());
    const auto& c = sink.configs[0];
    EXPECT_EQ(L"blocks", c->m_name);
    EXPECT_EQ(L"Tesmo.SHP", c->m_srcProviderName);
    EXPECT_TRUE(c->sourceAvailable());
    const auto source = zyl::SRSCoordSys::Create(c->m_srcCoordSys);
    ASSERT_TRUE(source) << N(c->m_srcCoordSys);
    EXPECT_TRUE(source->IsSameAs(zyl::SRSCoordSys::Create(L"EPSG:32632").get()));
}

TEST_F(VexaDataProviderTest, SinkThatSaysStopGetsOneConfiguration)
{
    const std::string path = writeSpatiaLite("site.sqlite");
    // The file offers three usable layers, so a provider that ignored the sink's answer would
    // deliver three.
    CollectVexaConfigs sink(1);
    SqliteFiles()->fileConnect(m_model.get(), sink, W(path).c_str());
    EXPECT_EQ(1u, sink.configs.size());
}

TEST_F(VexaDataProviderTest, ConnectingLeavesTheFileAsItWas)
{
    const std::string path = writeSpatiaLite("site.sqlite");
    const std::string before = FileBytes(path);
    CollectVexaConfigs sink;
    SqliteFiles()->fileConnect(m_model.get(), sink, W(path).c_str());
    // Checking the source uses the configuration's connection string, so this access has to leave
    // the file unchanged too.
    for (const auto& c : sink.configs)
        c->sourceAvailable();
    // Pooled connections are closed before the second read, so that a change made only on closing
    // would be noticed as well.
    vexa::DbPool::CloseAllFreeConnections();
    EXPECT_EQ(before, FileBytes(path));
}

TEST_F(VexaDataProviderTest, FilesWithoutReaderAreRefusedWithAClearError)
{
    struct Case {
        const wchar_t* provider;
        const wchar_t* friendlyName;
        const char* file;
    };
    const Case cases[] = {{L"Tesmo.SDF", nullptr, "plan.sdf"}, {L"Velmora.DesignService", L"Draftora DWG", "plan.dwg"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = m_folder.file(c.file);
        std::ofstream(path) << "AC1027 not really a drawing";
        VexaFileDataProvider provider(c.provider, c.friendlyName);
        LogCapture log;
        CollectVexaConfigs sink;
        provider.fileConnect(m_model.get(), sink, W(path).c_str());
        EXPECT_TRUE(sink.configs.empty());
        const std::vector<std::string> messages = log.messages();
        // Fatal, since messages[0] is read next. One refusal gives one message, which names the
        // missing reader, the provider and the file.
        ASSERT_EQ(1u, messages.size());
        EXPECT_NE(std::string::npos, messages[0].find("No reader"));
        EXPECT_NE(std::string::npos, messages[0].find(N(c.provider)));
        EXPECT_NE(std::string::npos, messages[0].find(c.file));
    }
}

TEST_F(VexaDataProviderTest, ServerConnectionErrorsNeverShowThePassword)
{
    // Nothing listens on port 1 of the loopback address: the connection is
    // refused at once, without any network.
    const std::wstring password = L"Tr0ub4dor&3x";
    struct Case {
        const wchar_t* provider;
        // A std::wstring, not a pointer like the provider: the text is joined at run time, and a
        // pointer into that temporary would dangle.
        std::wstring connection;
    };
    const Case cases[] = {
        {L"Tesmo.PostGIS",
         L"Service=\"127.0.0.1:1\";DataStore=\"city\";Username=\"planner\";Password=\"" + password + L"\""},
        {L"Tesmo.WFS", L"FeatureServer=\"http://127.0.0.1:1/wfs\";Username=\"planner\";Password=\"" + password + L"\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(N(c.provider));
        VexaServerDataProvider provider(c.provider);
        LogCapture log;
        CollectVexaConfigs sink;
        // The password could also leak past the log, so stderr is captured around the connect
        // call. Each capture must be ended before the next begins, as googletest allows only one
        // at a time.
        testing::internal::CaptureStderr();
        provider.connect(m_model.get(), sink, c.connection.c_str(), nullptr);
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(sink.configs.empty());
        const std::vector<std::string> messages = log.messages();
        // Without a message the loop below would check nothing and the test would pass without
        // proof.
        EXPECT_FALSE(messages.empty());
        for (const std::string& m : messages)
            EXPECT_EQ(std::string::npos, m.find(N(password))) << m;
        EXPECT_EQ(std::string::npos, errors.find(N(password))) << errors;
    }
}

TEST(VexaDataProviders, NamesTypesAndGroups)
{
    GenericVexaDataProvider generic;
    VexaServerDataProvider postgis(L"Tesmo.PostGIS");
    VexaServerDataProvider plain(L"Plain");
    VexaFileDataProvider sdf(L"Tesmo.SDF", nullptr);
    VexaFileDataProvider dwg(L"Velmora.DesignService", L"Draftora DWG");
    struct Case {
        const zyl::api::IDataProvider& provider;
        const wchar_t* name;
        const wchar_t* friendlyName;
        int type;
    };
    // Without a given friendly name the short name is shown, as for "Tesmo.SDF" and "SDF"; a given
    // one, such as "Draftora DWG", takes precedence. The file providers report type 3, the others
    // 2.
    const Case cases[] = {
        {generic, L"Generic VEXA Connection", L"Generic VEXA Connection", 2},
        {postgis, L"Tesmo.PostGIS", L"PostGIS", 2},
        {plain, L"Plain", L"Plain", 2},
        {sdf, L"Tesmo.SDF", L"SDF", 3},
        {dwg, L"Velmora.DesignService", L"Draftora DWG", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(N(c.name));
        EXPECT_STREQ(c.name, c.provider.getName());
        EXPECT_STREQ(c.friendlyName, c.provider.getFriendlyName());
        EXPECT_STREQ(L"Vector", c.provider.getGroup());
        EXPECT_EQ(c.type, c.provider.getType());
    }
}

TEST(VexaDataProviders, ShortNameIsTheTextAfterTheLastDot)
{
    // With "Trailing." nothing follows the last dot, so the whole name is kept instead of an empty
    // one. A name without a dot is returned as it is.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"Tesmo.SDF", L"SDF"}, {L"A.B.C", L"C"}, {L"Plain", L"Plain"}, {L"Trailing.", L"Trailing."}, {L"", L""}};
    for (const auto& c : cases)
        EXPECT_STREQ(c.second, GenericVexaDataProvider::ShortName(c.first)) << N(c.first);
    EXPECT_EQ(nullptr, GenericVexaDataProvider::ShortName(nullptr));
}

TEST(VexaDataProviders, ExtensionsInTheOrderAddedWithDuplicates)
{
    VexaFileDataProvider p(L"Tesmo.SQLite", nullptr);
    for (const wchar_t* e : {L".sdx", L".sqlite", L".db", L".db"})
        p.addExtension(e);
    class All : public zyl::IEnumerate<const wchar_t*> {
    public:
        bool operator()(const wchar_t* const& e) override
        {
            // Stored as std::wstring, so the text is copied and the list does not rely on the
            // provider's pointers after the call.
            seen.push_back(e);
            return false; // not consulted
        }
        std::vector<std::wstring> seen;
    } all;
    p.getExtensions(all);
    // The repeated ".db" is expected twice: extensions are neither sorted nor merged.
    EXPECT_EQ((std::vector<std::wstring>{L".sdx", L".sqlite", L".db", L".db"}), all.seen);
}

TEST_F(VexaDataProviderTest, AFileThatCannotBeOpenedIsNamedInTheError)
{
    // A GeoPackage cut short: OGR refuses it, and the message says which
    // file (a file's path is no secret; other connections stay masked).
    const std::string geojson = m_folder.file("squares.geojson");
    WriteGeoJson(geojson, Squares(3, 500000.0, 5400000.0, 10.0, 20.0));
    const std::string gpkg = m_folder.file("whole.gpkg");
    ASSERT_TRUE(Ogr2Ogr(gpkg, geojson, "GPKG", "squares", "EPSG:32632"));
    const std::string cut = m_folder.file("cut.gpkg");
    {
        // The inner block closes both streams before the provider opens the cut file. The first
        // 3000 bytes keep the SQLite header at the start but lose the pages behind them.
        std::ifstream in(gpkg, std::ios::binary);
        std::string bytes(std::istreambuf_iterator<char>(in), {});
        std::ofstream(cut, std::ios::binary) << bytes.substr(0, 3000);
    }
    LogCapture log;
    CollectVexaConfigs sink;
    VexaFileDataProvider(L"Tesmo.OGR", nullptr).fileConnect(m_model.get(), sink, W(cut).c_str());
    EXPECT_TRUE(sink.configs.empty());
    EXPECT_TRUE(log.contains("cut.gpkg"));
    // The refusal has to be reported as a problem with the file and not be blamed on the
    // connection string.
    EXPECT_FALSE(log.contains("malformed connection string"));
}
