// Every registered import provider through one table of cases: its
// extensions, a missing file, a damaged file, an empty file, and, for the
// kinds with a sample here, a re-import of the same source and a source
// under a path with spaces and letters beyond ASCII. The provider and each
// configuration are chosen and set up the way every front end does it
// (DataProviderRegistry::ProvidersFor, VexaDataImportConfig::mapByNames,
// setupDefaults). What one provider alone does is in its own test file.
#include "CoreApiFixture.h"
#include "RasterSourceFiles.h"
#include "VexaImportFixture.h"

#include "ClassType.h"
#include "DataProviderRegistry.h"
#include "DatabaseDef.h"
#include "DatabaseObject.h"
#include "Enumerators.h"
#include "IDataProvider.h"
#include "LandXMLSamples.h"
#include "SRSCoordSys.h"
#include "TableDef.h"
#include "YbxDataImportConfig.h"
#include "YbxMeshCache.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <cwctype>
#include <fstream>
#include <functional>
#include <map>

using namespace coreapitest;
using namespace vexaimporttest;
using namespace rastersource;
using zyl::api::DataImportConfig;
using zyl::api::DataProviderRegistry;
using zyl::api::IDataProvider;

namespace {

// A sample source of one provider, written at path (with the provider's
// extension); false (with the reason) when this machine cannot make one.
using SampleMaker = std::function<bool(const std::string& path, std::string& why)>;

// Goes by way of GeoJSON: the squares are written beside the sample as path + ".geojson", and
// ogr2ogr converts that file into path. The format is ogr2ogr's driver name, not the extension, so
// the two must fit each other. The coordinate system is the one the fixture gives its model.
bool VectorSample(const std::string& path, const std::string& format, std::string& why)
{
    if (!HasTool("ogr2ogr")) {
        why = "ogr2ogr is needed";
        return false;
    }
    const std::string json = path + ".geojson";
    WriteGeoJson(json, Squares(3, 500000, 5600000, 10, 20));
    if (!Ogr2Ogr(path, json, format, "buildings", "EPSG:32632")) {
        why = "ogr2ogr failed";
        return false;
    }
    return true;
}

// The kinds with a sample: vector files, a height grid, a LandXML surface
// and a 3D model. The exchange files and the two refused vector kinds (SDF,
// DWG) have none here; their own tests cover a good file.
const std::map<std::wstring, SampleMaker>& Samples()
{
    // Built once, on the first call. A key must equal the provider's getName() exactly: the tests
    // look samples up by that name and pass over a provider they don't find, without a failure.
    static const std::map<std::wstring, SampleMaker> samples = {
        {L"Tesmo.SQLite", [](const std::string& p, std::string& why) { return VectorSample(p, "SQLite", why); }},
        {L"Tesmo.SHP", [](const std::string& p, std::string& why) { return VectorSample(p, "ESRI Shapefile", why); }},
        {L"Raster",
         [](const std::string& p, std::string&) {
             // Heights run from 10 in one corner to 10 + 7 + 7 = 24 in the opposite one. With 8
             // rows of 2 units, a top edge at 5600016 puts the lower edge at 5600000, where the
             // other samples lie.
             SaveGrid(p, Heights(8, 8, [](uint64_t x, uint64_t y) { return float(10 + x + y); }),
                      NorthUp(500000, 5600016, 2));
             // A fatal assertion in a helper returns only from that helper, so the state of the
             // running test is asked instead. It covers the whole test so far: a fatal failure
             // before this sample makes the answer false too.
             return !::testing::Test::HasFatalFailure();
         }},
        {L"LandXML",
         [](const std::string& p, std::string&) {
             // LandXML gives a point as northing, easting, height, hence 5600000 before 500000.
             // The stream is a temporary, closed at the end of the statement, so the file is
             // complete when the provider opens it.
             std::ofstream(p, std::ios::binary)
                 << lxsamples::Header()
                 << "<Surfaces><Surface name=\"Ground\"><Definition surfType=\"TIN\"><Pnts>"
                    "<P id=\"1\">5600000 500000 10</P><P id=\"2\">5600010 500000 11</P>"
                    "<P id=\"3\">5600010 500010 12</P></Pnts><Faces><F>1 2 3</F></Faces></Definition>"
                    "</Surface></Surfaces>\n"
                 << lxsamples::Footer();
             return true;
         }},
        {L"3D Model",
         [](const std::string& p, std::string& why) {
             // A closed box of 4 by 6 by 5 from 8 corners and 12 triangles, two to a side; OBJ
             // counts its vertices from 1. The corners are local, near zero, and importFile
             // supplies the place on the map.
             std::ofstream out(p);
             out << "v 0 0 0\nv 4 0 0\nv 4 6 0\nv 0 6 0\nv 0 0 5\nv 4 0 5\nv 4 6 5\nv 0 6 5\n"
                    "f 1 3 2\nf 1 4 3\nf 5 6 7\nf 5 7 8\nf 1 2 6\nf 1 6 5\nf 2 3 7\nf 2 7 6\n"
                    "f 3 4 8\nf 3 8 7\nf 4 1 5\nf 4 5 8\n";
             return true;
         }},
    };
    return samples;
}

// Asks for the file type only, so a provider of another type takes no part in these tests.
std::vector<std::shared_ptr<IDataProvider>> FileProviders(const DataProviderRegistry& registry)
{
    std::vector<std::shared_ptr<IDataProvider>> providers;
    zyl::EnumerateIntoPushBackContainer<std::shared_ptr<IDataProvider>, std::vector<std::shared_ptr<IDataProvider>>>
        collect(providers);
    registry.Enumerate(IDataProvider::FileType, collect);
    return providers;
}

// Each extension is kept as a string of its own, with its leading dot: the tests append it
// straight to a file name.
std::vector<std::wstring> ExtensionsOf(const IDataProvider& provider)
{
    std::vector<std::wstring> out;
    zyl::EnumerateIntoStdWStringPushBackContainer<std::vector<std::wstring>> collect(out);
    provider.getExtensions(collect);
    return out;
}

// The extension a sample of the provider is written with.
std::wstring SampleExtension(const IDataProvider& provider)
{
    const std::wstring name = provider.getName();
    if (name == L"Raster")
        return L".tif";
    if (name == L"3D Model")
        return L".obj";
    // Needs a provider that lists at least one extension, and the first one must suit what
    // Samples() writes. Tesmo.SHP, for instance, lists ".shp" before ".zip", so its sample is
    // named as a shapefile.
    return ExtensionsOf(provider).front();
}

std::wstring Upper(std::wstring text)
{
    for (wchar_t& c : text)
        c = wchar_t(std::towupper(c));
    return text;
}

// Every feature of the model, over all its feature classes.
int64_t Features(const std::shared_ptr<zyl::Database>& db)
{
    // Counts by reading the rows class by class, so features are found whichever class an import
    // put them in. Entries of the schema that are not feature classes are passed over.
    int64_t n = 0;
    const vexa::DatabaseDef& schema = db->Schema();
    for (int i = 0; i < schema.Count(); ++i) {
        if (!zyl::IsFeatureClassType(schema[i].Tag()))
            continue;
        zyl::DatabaseObject o(db, schema[i].Name());
        o.querySequential(nullptr, nullptr, true);
        while (o.readNext())
            ++n;
        o.endQuery();
    }
    return n;
}

// The tally of one importFile call. The first three narrow down: configs >= complete >= imported.
// The inserted count comes from first passes only and the updated count from second passes only,
// so updated stays 0 without again.
struct ImportRun {
    size_t configs = 0;
    size_t complete = 0;
    size_t imported = 0;
    uint64_t inserted = 0;
    uint64_t updated = 0;
};

// Each test gets a new model, but the providers within one test share it. Feature counts therefore
// add up from provider to provider, and a test has to compare with the count before its import.
class ImportProviderConformance : public CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        zyl::api::NewCityModelConfig config;
        config.m_name = L"Conformance";
        config.m_coordSys = L"EPSG:32632";
        m_model = m_app->newCityModel(config, modelPath("city.sqlite").c_str(), L"");
        // A fatal failure in SetUp keeps the test body from running, so the tests use m_model
        // without a check.
        ASSERT_TRUE(m_model);
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp. Without the reset the member would hold the model
        // until the fixture is destroyed, which is after the base class has torn down.
        m_model.reset();
        zyl::YbxMeshCache::Clear();
        CoreFixture::TearDown();
    }

    // Connects the file through the provider and imports every
    // configuration it gives, set up as the front ends do; with again, each
    // configuration is imported a second time.
    ImportRun importFile(IDataProvider& provider, const std::string& path, bool again = false)
    {
        // Returning true asks for the next configuration. Null ones are dropped here, so the loop
        // below can dereference what it gets.
        class Configs : public zyl::IEnumerate<std::shared_ptr<DataImportConfig>> {
        public:
            bool operator()(const std::shared_ptr<DataImportConfig>& c) override
            {
                if (c)
                    all.push_back(c);
                return true;
            }
            std::vector<std::shared_ptr<DataImportConfig>> all;
        } configs;
        provider.fileConnect(m_model.get(), configs, W(path).c_str());
        ImportRun run;
        run.configs = configs.all.size();
        const std::shared_ptr<zyl::Database>& db = m_model->Db();
        for (const auto& config : configs.all) {
            // Must come before isComplete(), which judges the configuration as set up. Vector
            // configurations match columns by name; the other kinds take their defaults.
            if (auto* vector = dynamic_cast<zyl::api::VexaDataImportConfig*>(config.get()))
                vector->mapByNames();
            else
                config->setupDefaults();
            if (auto* ybx = dynamic_cast<zyl::api::YbxDataImportConfig*>(config.get())) {
                // A model without a ".pos" file is placed by the caller (as
                // plenvia-city's --at does): in the model's system, here.
                if (config->m_targetClassName.empty())
                    config->m_targetClassName = L"Buildings";
                ybx->m_srcCoordSys = db->GetCoordinateSystem()->GetWkt();
                // Moves the local box to the samples' area: its corner 4 6 5 comes to 500004
                // 5600006 5.
                ybx->m_offset = zyl::Vec<3, double>(500000, 5600000, 0);
            }
            // A source that names no system is in the model's.
            if (config->m_srcCoordSys.empty())
                config->m_srcCoordSys = db->GetCoordinateSystem()->GetCode();
            // Not a failure here: it shows only as complete staying below configs, and a test that
            // needs an import checks imported.
            if (!config->isComplete())
                continue;
            ++run.complete;
            int64_t afterFirst = 0;
            std::string versionAfterFirst;
            // The first pass sets the baseline, the feature count and the version, and the second
            // is measured against it. If the first fails there is no baseline, so the second is
            // not tried.
            for (int pass = 0; pass < (again ? 2 : 1); ++pass) {
                uint64_t inserted = 0, updated = 0;
                // A later second: the date of import would differ.
                if (pass == 1)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
                const bool ok = config->import(nullptr, &inserted, &updated, nullptr);
                if (pass == 0) {
                    if (!ok)
                        break;
                    ++run.imported;
                    // Second passes are left out on purpose: the re-import test adds this number
                    // to the count before the import, and the sum must match the model after both
                    // passes.
                    run.inserted += inserted;
                    afterFirst = Features(db);
                    versionAfterFirst = GitHead(db);
                    continue;
                }
                // Nothing changed in the source: no new version.
                EXPECT_EQ(versionAfterFirst, GitHead(db)) << N(config->m_name) << ": the re-import made a version";
                // The same source again: the run succeeds and the model holds
                // the same features (updated, or replaced one for one).
                EXPECT_TRUE(ok) << N(config->m_name) << ": the re-import failed";
                EXPECT_EQ(afterFirst, Features(db)) << N(config->m_name) << ": the re-import added features";
                run.updated += updated;
            }
        }
        return run;
    }

    // Binary mode keeps the bytes as given, line ends and zeros included. A file of the same name
    // is replaced.
    std::string write(const std::string& name, const std::string& bytes)
    {
        const std::string path = m_folder.file(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    std::shared_ptr<zyl::api::CoreCityModel> m_model;
};

} // namespace

TEST_F(ImportProviderConformance, EveryExtensionChoosesItsProviderInAnyLetterCase)
{
    const DataProviderRegistry registry;
    const auto providers = FileProviders(registry);
    // Keeps the loop below from passing because it had few or no providers to go through.
    ASSERT_GE(providers.size(), 7u);
    for (const auto& provider : providers) {
        const std::vector<std::wstring> extensions = ExtensionsOf(*provider);
        EXPECT_FALSE(extensions.empty()) << N(provider->getName());
        for (const std::wstring& extension : extensions) {
            // For ".shp" these are "/data/a.shp" and "/data/A B ä.SHP". Neither file is created,
            // so probe and ProvidersFor have to answer from the path alone.
            for (const std::wstring& path : {L"/data/a" + extension, L"/data/A B \u00e4" + Upper(extension)}) {
                EXPECT_GT(provider->probe(path.c_str()), IDataProvider::CannotRead) << N(path);
                class Has : public zyl::IEnumerate<std::shared_ptr<IDataProvider>> {
                public:
                    explicit Has(const IDataProvider* p) : wanted(p) {}
                    bool operator()(const std::shared_ptr<IDataProvider>& p) override
                    {
                        // Compares objects, not names: the registry must hand out the same
                        // provider here as in Enumerate. Several providers may take one extension,
                        // so any place in the list will do.
                        found = found || p.get() == wanted;
                        return true;
                    }
                    const IDataProvider* wanted;
                    bool found = false;
                } has(provider.get());
                registry.ProvidersFor(path.c_str(), has);
                EXPECT_TRUE(has.found) << N(provider->getName()) << " for " << N(path);
            }
        }
    }
}

TEST_F(ImportProviderConformance, MissingDamagedAndEmptyFilesImportNothingAndFailCleanly)
{
    const DataProviderRegistry registry;
    std::vector<unsigned char> garbage(700);
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = uint8_t(i * 53 + 7);
    const std::string damaged(garbage.begin(), garbage.end());
    for (const auto& provider : FileProviders(registry)) {
        for (const std::wstring& extension : ExtensionsOf(*provider)) {
            const std::string ext = N(extension);
            struct Case {
                const char* what;
                std::string path;
            };
            // The missing file is only a path; nothing is written there. The damaged one begins
            // with a line of text, followed by the pattern.
            const Case cases[] = {
                {"missing", m_folder.file("missing" + ext)},
                {"damaged", write("damaged" + ext, "not a file of this kind\n" + damaged)},
                {"empty", write("empty" + ext, "")},
            };
            for (const Case& c : cases) {
                // Declared outside the macro so the checks below can read it. If the import
                // throws, it keeps its zeros and the remaining cases still run.
                ImportRun run;
                EXPECT_NO_THROW(run = importFile(*provider, c.path)) << N(provider->getName()) << " " << c.what;
                EXPECT_EQ(0u, run.imported)
                    << N(provider->getName()) << ": a " << c.what << " " << ext << " file imported";
                // Catches an import that reports failure but leaves features behind. The model is
                // shared by the cases, so the count has to stay 0 from the first to the last.
                EXPECT_EQ(0, Features(m_model->Db())) << N(provider->getName()) << " " << c.what << " " << ext;
            }
        }
    }
}

TEST_F(ImportProviderConformance, ASourceImportedAgainIsUpdatedInPlace)
{
    const DataProviderRegistry registry;
    int sampled = 0;
    for (const auto& provider : FileProviders(registry)) {
        const auto sample = Samples().find(provider->getName());
        if (sample == Samples().end())
            continue;
        const std::wstring extension = SampleExtension(*provider);
        // A folder per sample keeps files apart that are all called "buildings". The number moves
        // on only when a sample was made; after a skipped one the next provider takes the same
        // folder.
        const std::string folder = m_folder.file("again-" + std::to_string(sampled));
        fs::create_directories(folder);
        const std::string path = folder + "/buildings" + N(extension);
        std::string why;
        if (!sample->second(path, why)) {
            std::cout << "[ skipped  ] " << N(provider->getName()) << ": " << why << "\n";
            continue;
        }
        ++sampled;
        // Earlier providers have left their features in the model. If it holds 3 and this source
        // inserts 3, the count must be 6 after both passes; 9 would mean the second pass inserted
        // them again.
        const int64_t before = Features(m_model->Db());
        // Starts before the import, so its messages can be shown if nothing was imported.
        LogCapture log;
        const ImportRun run = importFile(*provider, path, true);
        EXPECT_GT(run.imported, 0u) << N(provider->getName()) << " (" << run.configs << " configurations, "
                                    << run.complete << " complete): " << ::testing::PrintToString(log.messages());
        EXPECT_GT(run.inserted, 0u) << N(provider->getName());
        EXPECT_EQ(before + int64_t(run.inserted), Features(m_model->Db()))
            << N(provider->getName()) << ": the second import added features";
    }
    EXPECT_GT(sampled, 0);
}

TEST_F(ImportProviderConformance, APathWithSpacesAndLettersBeyondAsciiImports)
{
    const DataProviderRegistry registry;
    int sampled = 0;
    for (const auto& provider : FileProviders(registry)) {
        const auto sample = Samples().find(provider->getName());
        if (sample == Samples().end())
            continue;
        const std::wstring extension = SampleExtension(*provider);
        // UTF-8 bytes for "Straße ü". The literal is split because a hex escape takes in every hex
        // digit that follows: the "e" would otherwise become part of \x9f.
        const std::string folder = m_folder.file("a folder " + std::to_string(sampled) +
                                                 "/Stra\xc3\x9f"
                                                 "e \xc3\xbc");
        fs::create_directories(folder);
        const std::string path = folder + "/buildings" + N(extension);
        std::string why;
        if (!sample->second(path, why)) {
            std::cout << "[ skipped  ] " << N(provider->getName()) << ": " << why << "\n";
            continue;
        }
        ++sampled;
        // The registry chooses this provider first for the file.
        class First : public zyl::IEnumerate<std::shared_ptr<IDataProvider>> {
        public:
            bool operator()(const std::shared_ptr<IDataProvider>& p) override
            {
                first = p;
                // Stops the enumeration after one provider, which leaves the registry's first
                // choice in the member.
                return false;
            }
            std::shared_ptr<IDataProvider> first;
        } first;
        registry.ProvidersFor(W(path).c_str(), first);
        // Fatal, since the next line dereferences the pointer; it ends the test for the remaining
        // providers too.
        ASSERT_TRUE(first.first) << path;
        EXPECT_EQ(std::wstring(provider->getName()), first.first->getName()) << path;
        const ImportRun run = importFile(*provider, path);
        EXPECT_GT(run.imported, 0u) << N(provider->getName()) << " at " << path;
        EXPECT_GT(run.inserted, 0u) << N(provider->getName()) << " at " << path;
    }
    // The grid, LandXML and 3D model samples need no ogr2ogr, so a machine without it still gets
    // past this check.
    EXPECT_GT(sampled, 0);
}
