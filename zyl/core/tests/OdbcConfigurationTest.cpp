// The ODBC schema mapping: layers with their coordinate columns guessed by
// name, column choices, the configuration writer, and the whole round over
// a real ODBC data source (a SQLite file through the SQLite ODBC driver
// under a temporary odbc.ini): connect, pick, generate, and give the
// document back to a "Tesmo.ODBC" connection, which then serves the table as
// points whose coordinates are the columns.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "ConfigWriter.h"
#include "OdbcColumnChoice.h"
#include "OdbcConfigWriter.h"
#include "OdbcConfiguration.h"
#include "OdbcLayer.h"
#include "OdbcTestSource.h"
#include "StringConvert.h"

#include "Database.h"
#include "DatabaseDef.h"
#include "DbPool.h"
#include "Table.h"
#include "TableDef.h"
#include "VexaClass.h"
#include "VexaClassCollection.h"
#include "VexaCreateCommand.h"
#include "VexaDataPropertyDefinition.h"
#include "VexaDataPropertyDefinitionCollection.h"
#include "VexaException.h"
#include "VexaFeatureAccessManager.h"
#include "VexaFeatureClass.h"
#include "VexaFeatureSchema.h"
#include "VexaFeatureSchemaCollection.h"
#include "VexaGeometricPropertyDefinition.h"
#include "VexaIConnection.h"
#include "VexaIConnectionManager.h"
#include "VexaIDescribeSchema.h"
#include "VexaIFeatureReader.h"
#include "VexaISelect.h"
#include "VexaIoMemoryStream.h"
#include "VexaOdbcOvClassCollection.h"
#include "VexaOdbcOvClassDefinition.h"
#include "VexaOdbcOvGeometricPropertyDefinition.h"
#include "VexaOdbcOvPhysicalSchemaMapping.h"
#include "VexaOdbcOvPropertyDefinitionCollection.h"
#include "VexaPhysicalSchemaMappingCollection.h"
#include "VexaPropertyDefinitionCollection.h"
#include "VexaPtr.h"
#include "VexaXmlSchemaSerializer.h"
#include "VexaISpatialContextReader.h"
#include "VexaXmlSpatialContextSerializer.h"
#include "VexaXmlSpatialContextWriter.h"
#include "VexaXmlWriter.h"
#include "Vgf.h"

using namespace zyl;
using plenviatest::OdbcTestSource;

namespace {

// Checks how tables of an ODBC source become point classes, first on small objects that need no
// database, then against a real source. In the second part a fixture fills the source, Connect
// lists its tables as layers, a test selects layers and columns, and Generate returns one XML
// document. That document is parsed back for inspection or given to a new connection, which then
// serves the rows as points. Generate gives nothing before a successful Connect, and the writer
// beneath it goes through Initialize, AddClass, WriteSchemas, ReleaseXmlWriter and GetXml in that
// order. The helper here returns the text of a thrown std::exception, or an empty string when
// nothing was thrown.
template <class F>
std::string ThrownWhat(F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return std::string();
}

// --- Column choices and layers ---------------------------------------------

TEST(OdbcColumnChoice, TheFirstAllowedValueIsChosenOnFirstReading)
{
    OdbcColumnChoice c;
    // Without allowed values, reading gives an empty string and does not throw, while selecting
    // does.
    EXPECT_EQ(c.Value(), L"");
    EXPECT_EQ(ThrownWhat([&] { c.Select(L"A"); }), "Not supported value.");
    c.AddAllowedValue(L"A");
    c.AddAllowedValue(L"B");
    // No Select has been made yet: the reading itself falls back on the first value added.
    EXPECT_EQ(c.Value(), L"A");
    c.Select(L"B");
    EXPECT_EQ(c.Value(), L"B");
    // Exact comparison, and no way back to no choice.
    EXPECT_EQ(ThrownWhat([&] { c.Select(L"b"); }), "Not supported value.");
    EXPECT_EQ(ThrownWhat([&] { c.Select(L""); }), "Not supported value.");
    // The two refused selections above left the earlier choice in place.
    EXPECT_EQ(c.Value(), L"B");
}

TEST(OdbcLayer, CoordinateColumnsAreGuessedFromTheirNames)
{
    struct Case {
        std::list<std::wstring> columns;
        std::wstring x, y, z; // as read (an unchosen column reads as the first candidate)
    };
    // A column is recognised by its whole name without regard to case: x or longitude for X, y or
    // latitude for Y, z for Z. In Lon, Lat, X only the last is recognised, so X reads as X, while
    // Y and Z, left unchosen, read as the first candidate, Lon. Height is not recognised either,
    // so Z reads as Longitude in the first case.
    std::vector<Case> const cases = {
        {{L"Longitude", L"Latitude", L"Height"}, L"Longitude", L"Latitude", L"Longitude"},
        {{L"x", L"Y"}, L"x", L"Y", L"x"},
        {{L"LONGITUDE", L"latitude", L"Z"}, L"LONGITUDE", L"latitude", L"Z"},
        {{L"Lon", L"Lat", L"X"}, L"X", L"Lon", L"Lon"},
        {{L"A", L"B"}, L"A", L"A", L"A"},
        // The last column named like a coordinate wins.
        {{L"X", L"Longitude", L"y", L"Latitude"}, L"Longitude", L"Latitude", L"X"},
        {{L"xx", L"longitudes", L"z"}, L"xx", L"xx", L"z"},
        {{}, L"", L"", L""},
    };
    for (const auto& k : cases) {
        OdbcLayer layer(L"Default", L"Default:t", L"t", L"t", L"");
        layer.SetXYZColumns(k.columns);
        // Each axis is offered the full list in the given order, whatever was guessed; the guess
        // only sets the choice.
        EXPECT_EQ(layer.XColumn().AllowedValues(), k.columns);
        EXPECT_EQ(layer.ZColumn().AllowedValues(), k.columns);
        EXPECT_EQ(layer.XColumn().Value(), k.x) << W2A_SLOW(k.x);
        EXPECT_EQ(layer.YColumn().Value(), k.y) << W2A_SLOW(k.y);
        EXPECT_EQ(layer.ZColumn().Value(), k.z) << W2A_SLOW(k.z);
    }

    // A second call appends and keeps earlier choices until replaced.
    OdbcLayer layer(L"Default", L"Default:t", L"t", L"t", L"");
    layer.SetXYZColumns({L"Longitude", L"Latitude"});
    layer.SetXYZColumns({L"Lon", L"z"});
    // Two candidates from each call, 2 + 2 = 4.
    EXPECT_EQ(layer.XColumn().AllowedValues().size(), 4u);
    // Lon is not a recognised name, so the second call finds nothing for X and the earlier guess
    // stands; z is recognised and sets Z.
    EXPECT_EQ(layer.XColumn().Value(), L"Longitude");
    EXPECT_EQ(layer.ZColumn().Value(), L"z");
}

TEST(OdbcLayer, ValidityAndCopies)
{
    OdbcLayer layer(L"db", L"S:t", L"t", L"name", L"extra");
    EXPECT_TRUE(layer.IsValid());
    // The constructor takes no spatial context; a new layer starts with this one, which is why it
    // is valid at once.
    EXPECT_EQ(layer.SpatialContext(), L"Default");
    EXPECT_FALSE(layer.IsSelected());
    layer.SetXYZColumns({L"x", L"y"});
    layer.SetSelected(true);
    layer.SetSpatialContext(L"UTM");

    OdbcLayer copy = layer;
    EXPECT_EQ(copy.Database(), L"db");
    EXPECT_EQ(copy.QualifiedName(), L"S:t");
    EXPECT_EQ(copy.Table(), L"t");
    EXPECT_EQ(copy.Name(), L"name");
    EXPECT_EQ(copy.ExtraText(), L"extra");
    EXPECT_EQ(copy.SpatialContext(), L"UTM");
    EXPECT_TRUE(copy.IsSelected());
    // This choice came from the guess in SetXYZColumns, so the copy carries choices as well as
    // candidates.
    EXPECT_EQ(copy.XColumn().Value(), L"x");
    // The copy is its own: changing it leaves the original alone.
    copy.XColumn().Select(L"y");
    EXPECT_EQ(layer.XColumn().Value(), L"x");

    layer.SetSpatialContext(L"");
    // Validity needs a spatial context, a table and a name. This check and the two below each
    // leave one of them empty.
    EXPECT_FALSE(layer.IsValid());
    EXPECT_FALSE(OdbcLayer(L"db", L"S:", L"", L"name", L"").IsValid());
    EXPECT_FALSE(OdbcLayer(L"db", L"S:t", L"t", L"", L"").IsValid());
}

TEST(ConfigWriter, UseBeforeInitializeIsRefused)
{
    ConfigWriter writer;
    // The two methods differ in the last character of their message, and the comparison is exact.
    EXPECT_EQ(ThrownWhat([&] { writer.GetXml(); }), "Not initialized.");
    EXPECT_EQ(ThrownWhat([&] { writer.WriteSchemas(); }), "Not initialized!");
    // A missing connection is reported by the return value, not by an exception.
    EXPECT_FALSE(writer.Initialize(L"Default", nullptr, true));
    OdbcConfigWriter odbc;
    // AddClass before Initialize returns false, whereas GetXml on the same object throws.
    EXPECT_FALSE(odbc.AddClass(L"c", L"x", L"y", L"", L"", nullptr));
    EXPECT_EQ(ThrownWhat([&] { odbc.GetXml(); }), "Not initialized.");
}

// --- Against the ODBC data source ------------------------------------------

struct ParsedDocument {
    // Read fills collections that exist already, so both are created here, before the constructor
    // body runs.
    VexaPtr<VexaFeatureSchemaCollection> schemas{VexaFeatureSchemaCollection::Create()};
    VexaPtr<VexaPhysicalSchemaMappingCollection> mappings{VexaPhysicalSchemaMappingCollection::Create()};

    explicit ParsedDocument(const std::wstring& xml)
    {
        VexaXmlSchemaSerializer::Read(W2A_SLOW(xml), schemas.get(), mappings.get());
    }
    // Looks in the first schema only, so callers check the schema count where it matters. The
    // result is empty when no class has the name, and a test uses that to show a refused class was
    // not written.
    VexaPtr<VexaClassDefinition> Class(const wchar_t* name)
    {
        VexaPtr<VexaFeatureSchema> schema(schemas->GetItem(0));
        VexaPtr<VexaClassCollection> classes(schema->GetClasses());
        return VexaPtr<VexaClassDefinition>(classes->FindItem(name));
    }
    // The counterpart of Class on the mapping side: it finds the column mapping of a class in the
    // first mapping. The result is also empty when that mapping is not an ODBC one, so callers
    // assert it before use.
    VexaPtr<VexaOdbcOvClassDefinition> Override(const wchar_t* name)
    {
        VexaPtr<VexaPhysicalSchemaMapping> m(mappings->GetItem(0));
        auto* odbc = dynamic_cast<VexaOdbcOvPhysicalSchemaMapping*>(m.get());
        if (!odbc)
            return VexaPtr<VexaOdbcOvClassDefinition>();
        VexaPtr<VexaOdbcOvClassCollection> classes(odbc->GetClasses());
        return VexaPtr<VexaOdbcOvClassDefinition>(classes->FindItem(name));
    }
};

// Keeps the order of the collection, so comparing with a list checks the order of the properties
// too. The names are copied into strings, so they outlive the property objects released on each
// turn.
std::vector<std::wstring> PropertyNames(VexaClassDefinition* c)
{
    std::vector<std::wstring> out;
    VexaPtr<VexaPropertyDefinitionCollection> props(c->GetProperties());
    for (int i = 0; i < props->GetCount(); ++i) {
        VexaPtr<VexaPropertyDefinition> p(props->GetItem(i));
        out.push_back(p->GetName());
    }
    return out;
}

// Only a feature class has a main geometry; for a plain class the cast gives null and the result
// is empty.
VexaPtr<VexaGeometricPropertyDefinition> MainGeometry(VexaClassDefinition* c)
{
    auto* f = dynamic_cast<VexaFeatureClass*>(c);
    return f ? VexaPtr<VexaGeometricPropertyDefinition>(f->GetGeometryProperty())
             : VexaPtr<VexaGeometricPropertyDefinition>();
}

// Gets the mapping of the property named Geometry, the name the writer gives to the point it makes
// from the columns. The cast yields a second raw pointer to the object that p already holds, so
// the result is made with Share and not with the constructor used for the results of Get and Find
// calls.
VexaPtr<VexaOdbcOvGeometricPropertyDefinition> Ordinates(VexaOdbcOvClassDefinition* ov)
{
    VexaPtr<VexaOdbcOvPropertyDefinitionCollection> props(ov->GetProperties());
    VexaPtr<VexaOdbcOvPropertyDefinition> p(props->FindItem(L"Geometry"));
    return VexaPtr<VexaOdbcOvGeometricPropertyDefinition>::Share(
        dynamic_cast<VexaOdbcOvGeometricPropertyDefinition*>(p.get()));
}

class OdbcMapping : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp makes GoogleTest skip the test body, so without the driver each
        // of these tests fails here with this message.
        ASSERT_TRUE(source.DriverInstalled()) << "the SQLite ODBC driver (libsqliteodbc) is not installed";
        // Each table stands for one case: places has a key, three numbers and a text, numbers has
        // no key and no telling names, names has no number besides its key, and idle has X and Y
        // but is never selected.
        source.Exec("CREATE TABLE places (ID INTEGER PRIMARY KEY, Longitude DOUBLE, Latitude DOUBLE, Height DOUBLE, "
                    "Name TEXT);"
                    "INSERT INTO places VALUES (1, 7.5, 47.25, 300.125, 'Alpha');"
                    "INSERT INTO places VALUES (2, -0.125, 51.5, 12, 'Beta');"
                    "CREATE TABLE numbers (A INTEGER, B DOUBLE);"
                    "CREATE TABLE names (ID INTEGER PRIMARY KEY, Title TEXT);"
                    "CREATE TABLE idle (ID INTEGER PRIMARY KEY, X DOUBLE, Y DOUBLE);");
        // Only sets the string, with the source name in quotes; nothing is connected until a test
        // calls Connect.
        configuration.DataStore()->connectionString = L"DataSourceName=\"" + source.WideDsn() + L"\"";
    }
    // Runs before the fixture's members are destroyed, so idle pooled connections are closed while
    // the data source still exists.
    void TearDown() override { vexa::DbPool::CloseAllFreeConnections(); }

    // Returns a reference into the data store's own list, so selecting a layer or a column through
    // it is what Generate sees. The first layer of that name wins, which matters once a second
    // Connect has listed the tables twice. An unknown name throws, as there is no layer to refer
    // to.
    OdbcLayer& Layer(const wchar_t* name)
    {
        for (auto& l : configuration.DataStore()->layers)
            if (l.Name() == name)
                return l;
        throw std::runtime_error("no layer");
    }

    // Declared before the configuration and so destroyed after it: the source outlasts the object
    // that connects to it.
    OdbcTestSource source;
    OdbcConfiguration configuration;
};

TEST_F(OdbcMapping, ConnectListsEveryTableWithItsCandidateColumns)
{
    EXPECT_EQ(configuration.Generate(), L""); // not connected
    ASSERT_TRUE(configuration.Connect());
    auto& layers = configuration.DataStore()->layers;
    std::vector<std::wstring> names;
    for (const auto& l : layers)
        names.push_back(l.Name());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"places", L"numbers", L"names", L"idle"}));

    OdbcLayer& places = Layer(L"places");
    EXPECT_EQ(places.Database(), L"Default");
    EXPECT_EQ(places.QualifiedName(), L"Default:places");
    EXPECT_EQ(places.Table(), L"places");
    // The identity and the text column are no candidates.
    EXPECT_EQ(places.XColumn().AllowedValues(), (std::list<std::wstring>{L"Longitude", L"Latitude", L"Height"}));
    EXPECT_EQ(places.XColumn().Value(), L"Longitude");
    EXPECT_EQ(places.YColumn().Value(), L"Latitude");
    // Height is a candidate but not a recognised name, so Z falls back on the first one; tests
    // that want elevation select Height themselves.
    EXPECT_EQ(places.ZColumn().Value(), L"Longitude");

    OdbcLayer& numbers = Layer(L"numbers");
    // An integer column is a candidate like a double one. Neither A nor B is recognised, so X and
    // Y both read as A.
    EXPECT_EQ(numbers.XColumn().Value(), L"A");
    EXPECT_EQ(numbers.YColumn().Value(), L"A");
    EXPECT_TRUE(Layer(L"names").XColumn().AllowedValues().empty());

    // A second Connect appends the tables again.
    ASSERT_TRUE(configuration.Connect());
    // layers refers to the store's list, so it shows the growth without being fetched again: 4 + 4
    // = 8.
    EXPECT_EQ(layers.size(), 8u);
}

TEST_F(OdbcMapping, TheDocumentMapsSelectedLayersToPointsAndReadsBackEqual)
{
    ASSERT_TRUE(configuration.Connect());
    OdbcLayer& places = Layer(L"places");
    places.SetSelected(true);
    places.ZColumn().Select(L"Height");
    Layer(L"names").SetSelected(true); // no candidates: not written
    // "idle" has X and Y but is not selected: not written.

    const std::wstring xml = configuration.Generate();
    ASSERT_NE(xml, L"");
    ParsedDocument doc(xml);
    ASSERT_EQ(doc.schemas->GetCount(), 1);
    ASSERT_EQ(doc.mappings->GetCount(), 1);

    VexaPtr<VexaClassDefinition> cls = doc.Class(L"places");
    ASSERT_TRUE(cls);
    EXPECT_EQ(cls->GetClassType(), VexaClassType_FeatureClass);
    // The coordinate columns are no properties of their own any more.
    EXPECT_EQ(PropertyNames(cls.get()), (std::vector<std::wstring>{L"ID", L"Name", L"Geometry"}));
    // The key column stays the identity of the class after its geometry is added.
    VexaPtr<VexaDataPropertyDefinitionCollection> ids(cls->GetIdentityProperties());
    ASSERT_EQ(ids->GetCount(), 1);
    VexaPtr<VexaDataPropertyDefinition> id(ids->GetItem(0));
    EXPECT_EQ(std::wstring(id->GetName()), L"ID");
    VexaPtr<VexaGeometricPropertyDefinition> g = MainGeometry(cls.get());
    ASSERT_TRUE(g);
    EXPECT_EQ(std::wstring(g->GetName()), L"Geometry");
    EXPECT_EQ(g->GetGeometryTypes(), VexaGeometricType_Point);
    // Elevation follows from the Z column selected above; a class added without one has none.
    EXPECT_TRUE(g->GetHasElevation());
    EXPECT_EQ(std::wstring(g->GetSpatialContextAssociation()), L"Default");

    // The schema says that the class is a point; which columns hold its ordinates stands only in
    // the mapping, so both halves are checked.
    VexaPtr<VexaOdbcOvClassDefinition> ov = doc.Override(L"places");
    ASSERT_TRUE(ov);
    VexaPtr<VexaOdbcOvGeometricPropertyDefinition> ord = Ordinates(ov.get());
    ASSERT_TRUE(ord);
    EXPECT_EQ(ord->GetGeometricContentType(), VexaSmOvGeometricContentType_Ordinates);
    EXPECT_EQ(std::wstring(ord->GetXColumnName()), L"Longitude");
    EXPECT_EQ(std::wstring(ord->GetYColumnName()), L"Latitude");
    EXPECT_EQ(std::wstring(ord->GetZColumnName()), L"Height");

    // Unwritten layers keep their described plain classes.
    for (const wchar_t* plain : {L"names", L"idle", L"numbers"}) {
        VexaPtr<VexaClassDefinition> c = doc.Class(plain);
        ASSERT_TRUE(c) << W2A_SLOW(plain);
        EXPECT_EQ(c->GetClassType(), VexaClassType_Class) << W2A_SLOW(plain);
    }

    // Written again from what was read, the document is the same.
    VexaPtr<VexaIoMemoryStream> stream(VexaIoMemoryStream::Create(4096));
    {
        // The writers live only in this block, so they are released before the stream is read.
        VexaPtr<VexaXmlWriter> w(VexaXmlWriter::Create(stream.get()));
        VexaPtr<VexaXmlSpatialContextWriter> sc(VexaXmlSpatialContextWriter::Create(w.get()));
        VexaPtr<VexaISpatialContextReader> contexts(VexaXmlSpatialContextSerializer::XmlDeserialize(W2A_SLOW(xml)));
        int count = 0;
        // Contexts are written first, then schemas, then mappings. The result is compared as text,
        // so this order has to match that of the generated document.
        while (contexts->ReadNext()) {
            ++count;
            sc->SetName(contexts->GetName());
            sc->SetDescription(contexts->GetDescription());
            sc->SetCoordinateSystem(contexts->GetCoordinateSystem());
            sc->SetCoordinateSystemWkt(contexts->GetCoordinateSystemWkt());
            sc->WriteSpatialContext();
        }
        // Guards the loop above: had no context been read, there would be nothing to write back.
        EXPECT_EQ(count, 1);
        VexaXmlSchemaSerializer::WriteSchemas(w.get(), doc.schemas.get(), nullptr);
        VexaXmlSchemaSerializer::WriteMappings(w.get(), doc.mappings.get(), nullptr);
    }
    std::string bytes;
    // Stands between writing and reading, so the loop below takes the document from its first
    // byte.
    stream->Reset();
    uint8_t buffer[4096];
    // Read returns the number of bytes it gave, and zero or less ends the loop. The last piece is
    // usually shorter than the buffer, so only n bytes are appended.
    for (int64_t n; (n = stream->Read(buffer, sizeof buffer)) > 0;)
        bytes.append(reinterpret_cast<const char*>(buffer), size_t(n));
    EXPECT_EQ(A2W_SLOW(bytes), xml);
    // And generating again gives the same document.
    EXPECT_EQ(configuration.Generate(), xml);
}

TEST_F(OdbcMapping, TheProviderGivenTheDocumentServesPointsAtTheColumnValues)
{
    ASSERT_TRUE(configuration.Connect());
    OdbcLayer& places = Layer(L"places");
    places.SetSelected(true);
    places.ZColumn().Select(L"Height");
    const std::wstring xml = configuration.Generate();
    ASSERT_NE(xml, L"");

    // Through the layer: the points' ordinates are the columns' values.
    VexaPtr<VexaIConnectionManager> manager(VexaFeatureAccessManager::GetConnectionManager());
    // A connection apart from the one the configuration uses, so what it knows of points comes
    // from the document alone.
    VexaPtr<VexaIConnection> c(manager->CreateConnection(L"Tesmo.ODBC"));
    c->SetConnectionString(configuration.DataStore()->connectionString.c_str());
    VexaPtr<VexaIoMemoryStream> stream(VexaIoMemoryStream::Create(4096));
    const std::string utf8 = W2A_SLOW(xml);
    stream->Write(reinterpret_cast<const uint8_t*>(utf8.data()), int64_t(utf8.size()));
    // Comes before Open, so the connection opens with the mapping in place. Described without it,
    // places is a plain table with no Geometry property to read.
    c->SetConfiguration(stream.get());
    c->Open();
    VexaPtr<VexaISelect> select = VexaCreateCommand<VexaCommandType_Select>(c.get());
    select->SetFeatureClassName(L"places");
    VexaPtr<VexaIFeatureReader> r(select->Execute());
    std::map<int, std::vector<double>> points;
    std::map<int, std::wstring> names;
    while (r->ReadNext()) {
        int count = 0;
        const uint8_t* vgf = r->GetGeometry(L"Geometry", &count);
        const std::vector<unsigned char> wkb = vexa::VgfToIsoWkb(vgf, size_t(count));
        std::vector<double> xyz(3);
        // ISO WKB for a point with Z is 1 byte for the byte order, 4 for the type and 3 times 8
        // for the ordinates, 29 in all. The check also keeps the copy below inside the buffer.
        ASSERT_EQ(wkb.size(), 29u);
        // Skips the 5 bytes of byte order and type. The doubles start at an odd offset, so they
        // are copied and not read through a cast pointer.
        std::memcpy(xyz.data(), wkb.data() + 5, 24);
        // Keyed by ID, so the checks below do not depend on the order in which the rows arrive.
        points[r->GetInt32(L"ID")] = xyz;
        names[r->GetInt32(L"ID")] = r->GetString(L"Name");
    }
    // The test values are binary fractions such as 300.125, which a double holds exactly, so plain
    // equality is enough.
    EXPECT_EQ(points[1], (std::vector<double>{7.5, 47.25, 300.125}));
    EXPECT_EQ(points[2], (std::vector<double>{-0.125, 51.5, 12}));
    EXPECT_EQ(names[2], L"Beta");
    c->Close();

    // Through the wrapper's pool: the table has its geometry column.
    vexa::Database* db = vexa::DbPool::CreateConnection(configuration.DataStore()->connectionString.c_str(),
                                                        L"Tesmo.ODBC", xml.c_str(), true);
    ASSERT_TRUE(db);
    const vexa::TableDef* table = db->Def()[L"places"];
    ASSERT_TRUE(table);
    // The table has no geometry column in the database; this one exists through the document
    // passed to CreateConnection.
    EXPECT_TRUE(table->HasGeom());
    EXPECT_TRUE(table->HasID());
    vexa::Table* rows = (*db)[L"places"];
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->GetRowCount(nullptr, true), 2);
    double box[4] = {};
    rows->GetExtent(box, nullptr);
    // The box is least x, least y, greatest x, greatest y. From (7.5, 47.25) and (-0.125, 51.5)
    // the corners come from different rows, so a box taken from a single row would fail.
    EXPECT_EQ(box[0], -0.125);
    EXPECT_EQ(box[1], 47.25);
    EXPECT_EQ(box[2], 7.5);
    EXPECT_EQ(box[3], 51.5);
    int seen = 0;
    // Query starts the reading, Next steps until it returns false, and EndQuery closes it before
    // the connection is destroyed.
    rows->Query();
    while (rows->Next())
        ++seen;
    rows->EndQuery();
    EXPECT_EQ(seen, 2);
    // The pool handed out a plain pointer, so it is given back by hand; table and rows were
    // reached through it and are not used after this.
    vexa::DbPool::DestroyConnection(db);
}

TEST_F(OdbcMapping, AddClassWithoutZHasNoElevation)
{
    ASSERT_TRUE(configuration.Connect());
    VexaPtr<VexaIConnectionManager> manager(VexaFeatureAccessManager::GetConnectionManager());
    VexaPtr<VexaIConnection> c(manager->CreateConnection(L"Tesmo.ODBC"));
    c->SetConnectionString(configuration.DataStore()->connectionString.c_str());
    c->Open();
    VexaPtr<VexaICommand> command(c->CreateCommand(VexaCommandType_DescribeSchema));
    // CreateCommand returns the general command interface, so a cast is needed to reach the
    // Execute that returns schemas.
    VexaPtr<VexaFeatureSchemaCollection> schemas(dynamic_cast<VexaIDescribeSchema*>(command.get())->Execute());
    VexaPtr<VexaFeatureSchema> schema(schemas->GetItem(0));
    VexaPtr<VexaClassCollection> classes(schema->GetClasses());
    VexaPtr<VexaClassDefinition> places(classes->FindItem(L"places"));

    OdbcConfigWriter writer;
    // With true the document starts from the schema described by the connection, so the other
    // tables are in it without being added.
    ASSERT_TRUE(writer.Initialize(L"Default", c.get(), true));
    // The empty string for Z means that no column was chosen; the class described by the source is
    // passed along, so its other properties can be kept.
    EXPECT_TRUE(writer.AddClass(L"places", L"Longitude", L"Latitude", L"", L"UTM", places.get()));
    // Without X and Y the class stays plain; a point layer on a source that
    // has geometry is refused.
    VexaPtr<VexaClass> plain(VexaClass::Create(L"plain", nullptr));
    EXPECT_TRUE(writer.AddClass(L"plain", L"", L"", L"", L"", plain.get()));
    VexaPtr<VexaFeatureClass> withGeometry(VexaFeatureClass::Create(L"shapes", nullptr));
    VexaPtr<VexaPropertyDefinitionCollection> props(withGeometry->GetProperties());
    VexaPtr<VexaGeometricPropertyDefinition> g(VexaGeometricPropertyDefinition::Create(L"Shape", nullptr));
    // With a geometric property already among its properties, the class has no place for a second
    // geometry made from columns.
    props->Add(g.get());
    EXPECT_FALSE(writer.AddClass(L"shapes", L"x", L"y", L"", L"", withGeometry.get()));
    // Writing, releasing the XML writer and fetching the text follow in this order once every
    // class has been added.
    writer.WriteSchemas();
    writer.ReleaseXmlWriter();
    ParsedDocument doc(writer.GetXml());

    VexaPtr<VexaClassDefinition> cls = doc.Class(L"places");
    ASSERT_TRUE(cls);
    // Only the columns used as ordinates are taken out: Height was not chosen, so it stays an
    // ordinary property, and Geometry is added at the end.
    EXPECT_EQ(PropertyNames(cls.get()), (std::vector<std::wstring>{L"ID", L"Height", L"Name", L"Geometry"}));
    VexaPtr<VexaGeometricPropertyDefinition> geometry = MainGeometry(cls.get());
    ASSERT_TRUE(geometry);
    EXPECT_FALSE(geometry->GetHasElevation());
    EXPECT_EQ(std::wstring(geometry->GetSpatialContextAssociation()), L"UTM");
    VexaPtr<VexaOdbcOvClassDefinition> ov = doc.Override(L"places");
    ASSERT_TRUE(ov);
    VexaPtr<VexaOdbcOvGeometricPropertyDefinition> ord = Ordinates(ov.get());
    ASSERT_TRUE(ord);
    EXPECT_EQ(std::wstring(ord->GetZColumnName()), L"");
    VexaPtr<VexaClassDefinition> plainBack = doc.Class(L"plain");
    ASSERT_TRUE(plainBack);
    EXPECT_EQ(plainBack->GetClassType(), VexaClassType_Class);
    // The refused class left no trace in the document, not even as a plain class.
    EXPECT_FALSE(doc.Class(L"shapes"));
    c->Close();
}

TEST_F(OdbcMapping, WithoutDescribingTheDocumentStartsFromAnEmptySchemaAndMapping)
{
    VexaPtr<VexaIConnectionManager> manager(VexaFeatureAccessManager::GetConnectionManager());
    VexaPtr<VexaIConnection> c(manager->CreateConnection(L"Tesmo.ODBC"));
    c->SetConnectionString(configuration.DataStore()->connectionString.c_str());
    c->Open();
    OdbcConfigWriter writer;
    // With false nothing is described: the document holds one schema and one mapping, both named
    // after the first argument.
    ASSERT_TRUE(writer.Initialize(L"Mine", c.get(), false));
    // Without a described class to start from, null is accepted and the class is built from the
    // column names alone.
    EXPECT_TRUE(writer.AddClass(L"places", L"Longitude", L"Latitude", L"Height", L"", nullptr));
    // A class added twice is replaced, not doubled.
    EXPECT_TRUE(writer.AddClass(L"places", L"Longitude", L"Latitude", L"", L"", nullptr));
    writer.WriteSchemas();
    writer.ReleaseXmlWriter();
    ParsedDocument doc(writer.GetXml());
    ASSERT_EQ(doc.schemas->GetCount(), 1);
    VexaPtr<VexaFeatureSchema> schema(doc.schemas->GetItem(0));
    EXPECT_EQ(std::wstring(schema->GetName()), L"Mine");
    VexaPtr<VexaClassCollection> classes(schema->GetClasses());
    // One class from two calls. The second, without Z, is the one that counts, as the missing
    // elevation below shows.
    EXPECT_EQ(classes->GetCount(), 1);
    VexaPtr<VexaClassDefinition> cls = doc.Class(L"places");
    ASSERT_TRUE(cls);
    // ID and Name are absent because nothing was described; the table's other columns are unknown
    // to the writer here.
    EXPECT_EQ(PropertyNames(cls.get()), (std::vector<std::wstring>{L"Geometry"}));
    EXPECT_FALSE(MainGeometry(cls.get())->GetHasElevation());
    VexaPtr<VexaPhysicalSchemaMapping> mapping(doc.mappings->GetItem(0));
    EXPECT_EQ(std::wstring(mapping->GetName()), L"Mine");
    ASSERT_TRUE(doc.Override(L"places"));
    c->Close();
}

TEST_F(OdbcMapping, FailedConnectionsAreReportedWithoutThePassword)
{
    // Two cases name a data source and one names a driver directly. The password stands under
    // Password and under PWD, so neither key may let it through to the error output.
    const std::vector<std::wstring> cases = {
        L"DataSourceName=plenvia_no_such_dsn;Password=S3cr3t",
        L"DataSourceName=plenvia_missing_driver;Password=S3cr3t",
        L"ConnectionString=\"Driver={No Such Driver};PWD=S3cr3t\"",
    };
    for (const auto& text : cases) {
        // A fresh object for each case, not the fixture's, so an empty layer list shows that the
        // failed attempt added nothing.
        OdbcConfiguration failing;
        failing.DataStore()->connectionString = text;
        // Captures the error output of Connect alone; fetching the text ends the capture, so it
        // must happen before the checks report anything.
        testing::internal::CaptureStderr();
        const bool connected = failing.Connect();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(connected) << W2A_SLOW(text);
        EXPECT_TRUE(failing.DataStore()->layers.empty());
        // A failed Connect counts as not connected, so Generate gives an empty string and does not
        // throw.
        EXPECT_EQ(failing.Generate(), L"");
        EXPECT_EQ(err.find("S3cr3t"), std::string::npos) << err;
    }
}

} // namespace
