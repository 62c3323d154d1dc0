/*
 * Checks how the registry of data providers lists them by type mask or file extension and chooses
 * them for a path. The RegistryTest cases fill an empty registry with six fakes, while the
 * BuiltInProviders cases look at the nine providers of a default-constructed one. Results arrive
 * through a sink object that is called with one provider at a time and returns false to stop.
 * Sinks that gather names in a multiset ignore the order; the one for paths keeps a vector,
 * because there the order is the result.
 */
#include "CoreApiFixture.h"

#include "DataProviderRegistry.h"
#include "Enumerators.h"
#include "GdalSources.h"
#include "IDataProvider.h"
#include "RasterDataProvider.h"

#include <algorithm>
#include <set>

using namespace coreapitest;
using zyl::api::DataProviderRegistry;
using zyl::api::IDataProvider;

namespace {

// A provider described wholly by its constructor arguments. It opens nothing: connecting just
// notes the path, so the tests need no files.
class TestProvider : public IDataProvider {
public:
    TestProvider(const wchar_t* name, int type, std::vector<std::wstring> extensions,
                 int priority = IDataProvider::PriorityDefault)
        : m_name(name)
        , m_type(type)
        , m_extensions(std::move(extensions))
        , m_priority(priority)
    {
    }
    int getType() const override { return m_type; }
    int getPriority() const override { return m_priority; }
    const wchar_t* getName() const override { return m_name.c_str(); }
    void getExtensions(zyl::IEnumerate<const wchar_t*>& sink) const override
    {
        // Ends at the first extension the sink refuses, the same protocol that the registry
        // follows when it hands out providers.
        for (const auto& e : m_extensions)
            if (!sink(e.c_str()))
                return;
    }
    void fileConnect(zyl::api::CoreCityModel*, zyl::IEnumerate<std::shared_ptr<zyl::api::DataImportConfig>>&,
                     const wchar_t* path) override
    {
        // The model and the sink are left untouched, which is why InterfaceDefaults may pass a
        // null model.
        connected.push_back(path);
    }
    std::vector<std::wstring> connected;

private:
    std::wstring m_name;
    int m_type;
    std::vector<std::wstring> m_extensions;
    int m_priority;
};

// A multiset keeps duplicates, so a provider handed over twice makes a comparison fail, while the
// order of the calls doesn't matter. With `stop` set the sink refuses to go on from its first
// call.
class Names : public zyl::IEnumerate<std::shared_ptr<IDataProvider>> {
public:
    explicit Names(bool stop = false) : m_stop(stop) {}
    bool operator()(const std::shared_ptr<IDataProvider>& p) override
    {
        names.insert(p->getName());
        ++calls;
        return !m_stop;
    }
    std::multiset<std::wstring> names;
    int calls = 0;

private:
    bool m_stop;
};

// The types are bit masks: 1 is a file provider, 2 a connection provider and 3 both. Between them
// the six fakes cover the three values, share the extensions `.shp` and `.xml`, and include one of
// fallback priority.
class RegistryTest : public ::testing::Test {
protected:
    // The Empty tag leaves the built-in providers out, so that the lists of names expected below
    // can be exact.
    RegistryTest() : registry(DataProviderRegistry::Empty{})
    {
        sqlite =
            std::make_shared<TestProvider>(L"Tesmo.SQLite", 3, std::vector<std::wstring>{L".sdx", L".sqlite", L".db"});
        shp = std::make_shared<TestProvider>(L"Tesmo.SHP", 3, std::vector<std::wstring>{L".shp"});
        raster = std::make_shared<TestProvider>(L"Raster", 1, std::vector<std::wstring>{L".tif", L".xml"});
        landxml = std::make_shared<TestProvider>(L"LandXML", 1, std::vector<std::wstring>{L".xml", L".landxml"});
        server = std::make_shared<TestProvider>(L"Server", 2, std::vector<std::wstring>{L".srv"});
        // A reader of many formats, asked after the others.
        many = std::make_shared<TestProvider>(L"Many", 3, std::vector<std::wstring>{L".shp", L".xml", L".gpkg"},
                                              IDataProvider::PriorityFallback);
        // EXPECT and not ASSERT: GoogleTest's fatal assertions return from the function, which a
        // constructor doesn't allow.
        for (auto p : {sqlite, shp, raster, landxml, server, many})
            EXPECT_TRUE(registry.Register(p));
    }
    DataProviderRegistry registry;
    std::shared_ptr<TestProvider> sqlite, shp, raster, landxml, server, many;
};

} // namespace

TEST_F(RegistryTest, EnumeratesByTypeMask)
{
    struct Case {
        int mask;
        std::multiset<std::wstring> names;
    };
    // A provider is listed when its type shares at least one bit with the mask. For 1 | 2 = 3 a
    // provider of type 3 matches twice but must appear once, and mask 0 matches nothing. Fallback
    // priority plays no part here: `Many` is listed like the others.
    const std::vector<Case> cases = {
        {IDataProvider::FileType, {L"Tesmo.SQLite", L"Tesmo.SHP", L"Raster", L"LandXML", L"Many"}},
        {IDataProvider::ConnectionType, {L"Tesmo.SQLite", L"Tesmo.SHP", L"Server", L"Many"}},
        {IDataProvider::FileType | IDataProvider::ConnectionType,
         {L"Tesmo.SQLite", L"Tesmo.SHP", L"Raster", L"LandXML", L"Server", L"Many"}},
        {0, {}},
    };
    for (const Case& c : cases) {
        Names names;
        registry.Enumerate(c.mask, names);
        EXPECT_EQ(c.names, names.names) << c.mask;
    }
}

TEST_F(RegistryTest, EnumeratesFileProvidersByTheirExtensionInAnyCase)
{
    struct Case {
        const wchar_t* extension;
        std::multiset<std::wstring> names;
    };
    // Letter case is ignored but the dot is required, so `shp` finds nothing. `Many` also has
    // `.shp` and `.xml`, yet it is missing from those rows, because other providers list them.
    const std::vector<Case> cases = {
        {L".sdx", {L"Tesmo.SQLite"}},
        {L".sqlite", {L"Tesmo.SQLite"}},
        {L".db", {L"Tesmo.SQLite"}},
        {L".shp", {L"Tesmo.SHP"}},
        {L".SHP", {L"Tesmo.SHP"}},
        {L"shp", {}},
        {L".SQLITE", {L"Tesmo.SQLite"}},
        {L".XML", {L"Raster", L"LandXML"}},
        {L".xml", {L"Raster", L"LandXML"}},
        {L".srv", {}}, // a connection-only provider never matches an extension
        {L".unknown", {}},
        // The reader of many formats only where no other provider lists the
        // extension, in any case.
        {L".gpkg", {L"Many"}},
        {L".GPKG", {L"Many"}},
    };
    for (const Case& c : cases) {
        Names names;
        registry.Enumerate(c.extension, names);
        EXPECT_EQ(c.names, names.names) << N(c.extension);
    }
    // A null extension is accepted and yields no call at all. The cast selects the overload that
    // takes an extension.
    Names none;
    registry.Enumerate(static_cast<const wchar_t*>(nullptr), none);
    EXPECT_EQ(0, none.calls);
}

TEST_F(RegistryTest, SinkThatSaysStopGetsOneCall)
{
    // Without the stop, the file mask would give five providers and `.xml` two, so one call in
    // each case shows that both overloads obey the sink.
    Names byType(true), byExtension(true);
    registry.Enumerate(IDataProvider::FileType, byType);
    registry.Enumerate(L".xml", byExtension);
    EXPECT_EQ(1, byType.calls);
    EXPECT_EQ(1, byExtension.calls);
}

TEST_F(RegistryTest, RegistrationIsByOwnership)
{
    // Entries are told apart by the shared pointer, not by name or content: the same pointer is
    // refused a second time, and the twin made below counts as unknown although its name, type and
    // extensions equal those of `shp`.
    EXPECT_FALSE(registry.Register(sqlite));
    EXPECT_TRUE(registry.IsRegistered(sqlite));
    // A second owner of an equal provider is another entry.
    auto twin = std::make_shared<TestProvider>(L"Tesmo.SHP", 3, std::vector<std::wstring>{L".shp"});
    EXPECT_FALSE(registry.IsRegistered(twin));
    EXPECT_TRUE(registry.Unregister(server));
    // Removing a provider that is no longer there is harmless and answers false.
    EXPECT_FALSE(registry.Unregister(server));
    Names all;
    // Mask 3 reaches all the types in use. Six registered less `server` leaves five, so the
    // refused second registration of `sqlite` added no entry.
    registry.Enumerate(3, all);
    EXPECT_EQ(5, all.calls);
    EXPECT_FALSE(registry.IsEmpty());
    EXPECT_TRUE(DataProviderRegistry(DataProviderRegistry::Empty{}).IsEmpty());
}

TEST_F(RegistryTest, SinkMayCallBackIntoTheRegistry)
{
    // The sink asks the registry a question while the registry is still enumerating. An
    // enumeration that held a non-recursive lock during the call would block here.
    class Nested : public zyl::IEnumerate<std::shared_ptr<IDataProvider>> {
    public:
        explicit Nested(const DataProviderRegistry& r) : m_r(r) {}
        bool operator()(const std::shared_ptr<IDataProvider>& p) override
        {
            inner += m_r.IsRegistered(p) ? 1 : 0;
            return true;
        }
        int inner = 0;

    private:
        const DataProviderRegistry& m_r;
    } nested(registry);
    registry.Enumerate(3, nested);
    EXPECT_EQ(6, nested.inner);
}

TEST_F(RegistryTest, InterfaceDefaults)
{
    // TestProvider overrides neither the friendly name, the group nor `filesConnect`, so the base
    // class answers: the friendly name falls back to the name, and the group is null.
    EXPECT_STREQ(L"Tesmo.SQLite", sqlite->getFriendlyName());
    EXPECT_EQ(nullptr, sqlite->getGroup());
    const std::vector<std::wstring> paths = {L"/a.sqlite", L"/b.sqlite"};
    class Ignore : public zyl::IEnumerate<std::shared_ptr<zyl::api::DataImportConfig>> {
    public:
        bool operator()(const std::shared_ptr<zyl::api::DataImportConfig>&) override { return false; }
    } sink;
    // The default passes the paths one by one to `fileConnect`, in their order. The sink would
    // refuse a configuration, but the fake hands it none, so both paths are visited.
    sqlite->filesConnect(nullptr, sink, zyl::IDataArray<std::wstring const>(paths.data(), paths.size()));
    EXPECT_EQ(paths, sqlite->connected);
}

namespace {

// Keeps the order in which the provider reports its extensions; the table of built-in providers
// compares lists, not sets.
std::vector<std::wstring> Extensions(const IDataProvider& provider)
{
    std::vector<std::wstring> out;
    zyl::EnumerateIntoStdWStringPushBackContainer<std::vector<std::wstring>> collect(out);
    provider.getExtensions(collect);
    return out;
}

// Makes null comparable and printable, so that a provider without a group can be checked with the
// same line as the others.
std::wstring Text(const wchar_t* text)
{
    return text ? text : L"(none)";
}

} // namespace

TEST(BuiltInProviders, TheNineProvidersWithTheirNamesGroupsTypesAndExtensions)
{
    const DataProviderRegistry registry;
    class All : public zyl::IEnumerate<std::shared_ptr<IDataProvider>> {
    public:
        bool operator()(const std::shared_ptr<IDataProvider>& p) override
        {
            providers.push_back(p);
            return true;
        }
        std::vector<std::shared_ptr<IDataProvider>> providers;
    } all;
    registry.GetRegistered(all);
    ASSERT_EQ(9u, all.providers.size());

    // The raster formats are asked of the provider's static function instead of being written out
    // here. The check after the table that this list isn't empty keeps two empty lists from
    // passing as equal.
    std::vector<std::wstring> rasterExtensions;
    zyl::EnumerateIntoStdWStringPushBackContainer<std::vector<std::wstring>> raster(rasterExtensions);
    zyl::api::RasterDataProvider::GetExtensions(raster, false);
    struct Row {
        const wchar_t* name;
        const wchar_t* friendlyName;
        const wchar_t* group;
        int type;
        std::vector<std::wstring> extensions;
    };
    const std::vector<Row> table = {
        {L"Tesmo.SQLite", L"SQLite", L"Vector", 3, {L".sdx", L".sqlite", L".db"}},
        {L"Tesmo.SDF", L"SDF", L"Vector", 3, {L".sdf"}},
        {L"Tesmo.SHP", L"SHP", L"Vector", 3, {L".shp"}},
        {L"Velmora.DesignService", L"Draftora DWG", L"Vector", 3, {L".dwg"}},
        {L"3D Model",
         L"3D Model",
         nullptr,
         1,
         {L".ybx", L".fbx", L".obj", L".dae", L".dxf", L".gltf", L".glb", L".3ds", L".ply"}},
        {L"Raster", L"Raster", nullptr, 1, rasterExtensions},
        {L"LandXML", L"LandXML", nullptr, 1, {L".xml", L".landxml"}},
        {L"Velmora PVX", L"Velmora PVX", nullptr, 1, {L".pvx"}},
        // Every vector format the installed GDAL reads as files.
        {L"Tesmo.OGR", L"Vector Files", L"Vector", 3, vexa::OgrVectorFileExtensions()},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(N(row.name));
        auto found = std::find_if(all.providers.begin(), all.providers.end(),
                                  [&](const auto& p) { return std::wstring(p->getName()) == row.name; });
        // Fatal, because the lines below dereference `found`.
        ASSERT_NE(all.providers.end(), found);
        EXPECT_STREQ(row.friendlyName, (*found)->getFriendlyName());
        EXPECT_EQ(Text(row.group), Text((*found)->getGroup()));
        EXPECT_EQ(row.type, (*found)->getType());
        EXPECT_EQ(row.extensions, Extensions(**found));
    }
    EXPECT_FALSE(rasterExtensions.empty());
    // GDAL's vector formats of files, not its rasters (a PDF or netCDF file
    // holds vector layers too); the GeoPackage, which holds both, is one.
    const std::vector<std::wstring>& gdal = vexa::OgrVectorFileExtensions();
    // The table's row for `Tesmo.OGR` takes its expected extensions from this same function, so
    // these samples are what pins down its content.
    for (const wchar_t* extension : {L".gpkg", L".geojson", L".fgb", L".gml", L".kml", L".csv", L".gpx", L".tab"})
        EXPECT_NE(std::find(gdal.begin(), gdal.end(), extension), gdal.end()) << N(extension);
    for (const wchar_t* extension : {L".pdf", L".nc", L".tif", L".jp2", L".shp.zip"})
        EXPECT_EQ(std::find(gdal.begin(), gdal.end(), extension), gdal.end()) << N(extension);
    EXPECT_TRUE(std::is_sorted(gdal.begin(), gdal.end()));
}

TEST(BuiltInProviders, EnumerationByMaskAndByExtension)
{
    const DataProviderRegistry registry;
    struct MaskCase {
        int mask;
        std::multiset<std::wstring> names;
    };
    // These five have type 3 and answer both masks. The four added to `files` have type 1, so no
    // built-in provider is for connections alone and the combined mask gives the same names as the
    // file mask.
    const std::multiset<std::wstring> vector = {L"Tesmo.SQLite", L"Tesmo.SDF", L"Tesmo.SHP", L"Velmora.DesignService",
                                                L"Tesmo.OGR"};
    std::multiset<std::wstring> files = vector;
    files.insert({L"3D Model", L"Raster", L"LandXML", L"Velmora PVX"});
    const std::vector<MaskCase> masks = {
        {IDataProvider::FileType, files},
        {IDataProvider::ConnectionType, vector},
        {IDataProvider::FileType | IDataProvider::ConnectionType, files},
        {0, {}},
    };
    for (const MaskCase& c : masks) {
        Names names;
        registry.Enumerate(c.mask, names);
        EXPECT_EQ(c.names, names.names) << c.mask;
    }

    struct ExtensionCase {
        const wchar_t* extension;
        std::multiset<std::wstring> names;
    };
    // `Tesmo.OGR` can also read `.shp`, `.sqlite` and `.xml`, as the test of paths shows, but it
    // isn't listed for them here because other providers claim them.
    const std::vector<ExtensionCase> extensions = {
        {L".sdx", {L"Tesmo.SQLite"}},
        {L".sqlite", {L"Tesmo.SQLite"}},
        {L".db", {L"Tesmo.SQLite"}},
        {L".sdf", {L"Tesmo.SDF"}},
        {L".shp", {L"Tesmo.SHP"}},
        {L".SHP", {L"Tesmo.SHP"}},
        {L"shp", {}},
        {L".dwg", {L"Velmora.DesignService"}},
        {L".ybx", {L"3D Model"}},
        {L".obj", {L"3D Model"}},
        {L".xml", {L"Raster", L"LandXML"}},
        {L".landxml", {L"LandXML"}},
        {L".pvx", {L"Velmora PVX"}},
        // GDAL's vector formats that no provider of their own lists.
        {L".gpkg", {L"Tesmo.OGR"}},
        {L".geojson", {L"Tesmo.OGR"}},
        {L".fgb", {L"Tesmo.OGR"}},
        {L".gml", {L"Tesmo.OGR"}},
        {L".kml", {L"Tesmo.OGR"}},
        {L".csv", {L"Tesmo.OGR"}},
        {L".unknown", {}},
        {L"", {}},
    };
    for (const ExtensionCase& c : extensions) {
        Names names;
        registry.Enumerate(c.extension, names);
        EXPECT_EQ(c.names, names.names) << N(c.extension);
    }
    Names once(true);
    registry.Enumerate(L".xml", once);
    EXPECT_EQ(1, once.calls);
}

namespace {

// The names of the providers chosen for a path, in the order to try them.
std::vector<std::wstring> Chosen(const DataProviderRegistry& registry, const wchar_t* path)
{
    // Keeps a vector where Names has a multiset, since the order of the calls is what its tests
    // compare.
    class Ordered : public zyl::IEnumerate<std::shared_ptr<IDataProvider>> {
    public:
        bool operator()(const std::shared_ptr<IDataProvider>& p) override
        {
            names.push_back(p->getName());
            return true;
        }
        std::vector<std::wstring> names;
    } ordered;
    registry.ProvidersFor(path, ordered);
    return ordered.names;
}

} // namespace

TEST(BuiltInProviders, ProvidersForAFileAreChosenByProbeAndPriority)
{
    const DataProviderRegistry registry;
    struct Case {
        const wchar_t* path;
        std::vector<std::wstring> names;
    };
    // A path gives more than an extension does: the fallback reader is put after the others
    // instead of being dropped. So `.xml` yields three names here, but two from `Enumerate`. The
    // `.TIF` file goes to the raster provider alone, as GDAL's list of vector formats leaves
    // `.tif` out.
    const std::vector<Case> cases = {
        // LandXML is preferred over the raster provider for ".xml"; GDAL's
        // readers (GML) come last.
        {L"/data/site.xml", {L"LandXML", L"Raster", L"Tesmo.OGR"}},
        {L"/data/site.landxml", {L"LandXML"}},
        // Extensions compare in any letter case; the path may hold spaces and
        // letters beyond ASCII.
        {L"/data/Stra\u00dfe mit Leerzeichen/TERRAIN.TIF", {L"Raster"}},
        {L"/data/roads.SHP", {L"Tesmo.SHP", L"Tesmo.OGR"}},
        {L"/data/city.sqlite", {L"Tesmo.SQLite", L"Tesmo.OGR"}},
        {L"/data/model.obj", {L"3D Model"}},
        {L"/data/exchange.pvx", {L"Velmora PVX"}},
        // Formats no other provider lists go to GDAL's readers alone.
        {L"/data/city.gpkg", {L"Tesmo.OGR"}},
        {L"/data/City.GeoJSON", {L"Tesmo.OGR"}},
        {L"/data/tracks.fgb", {L"Tesmo.OGR"}},
        {L"/data/no-extension", {}},
        {L"/data/file.unknown", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.names, Chosen(registry, c.path)) << N(c.path);
    // A null path chooses nothing, just as a null extension does.
    EXPECT_TRUE(Chosen(registry, nullptr).empty());
    // No other registered provider lists them: the enumeration by extension
    // gives GDAL's readers alone.
    for (const std::wstring extension : {L".gpkg", L".geojson", L".json", L".gml", L".kml", L".fgb", L".csv"}) {
        Names listed;
        registry.Enumerate(extension.c_str(), listed);
        EXPECT_EQ(std::multiset<std::wstring>{L"Tesmo.OGR"}, listed.names)
            << N(extension) << " is listed by a registered provider";
    }
}

TEST(BuiltInProviders, AProbeLooksAtTheNameOnly)
{
    const DataProviderRegistry registry;
    class All : public zyl::IEnumerate<std::shared_ptr<IDataProvider>> {
    public:
        bool operator()(const std::shared_ptr<IDataProvider>& p) override
        {
            providers.push_back(p);
            return true;
        }
        std::vector<std::shared_ptr<IDataProvider>> providers;
    } all;
    registry.Enumerate(IDataProvider::FileType | IDataProvider::ConnectionType, all);
    ASSERT_FALSE(all.providers.empty());
    for (const auto& provider : all.providers) {
        // A file provider answers with its priority, the value that ranks it for a path. One
        // without the file bit has to refuse even the extensions it lists.
        const bool file = (provider->getType() & IDataProvider::FileType) != 0;
        for (const std::wstring& extension : Extensions(*provider)) {
            // The folder doesn't exist, so a probe that tried to open the file could not answer
            // with the provider's priority.
            const std::wstring missing = L"/no/such/folder/file" + extension;
            EXPECT_EQ(file ? provider->getPriority() : int(IDataProvider::CannotRead), provider->probe(missing.c_str()))
                << N(provider->getName()) << " " << N(extension);
        }
        // Both refusals hold for every provider in the registry, so neither an unknown extension
        // nor a null path may find a taker.
        EXPECT_EQ(IDataProvider::CannotRead, provider->probe(L"/data/file.unknown")) << N(provider->getName());
        EXPECT_EQ(IDataProvider::CannotRead, provider->probe(nullptr)) << N(provider->getName());
    }
}
