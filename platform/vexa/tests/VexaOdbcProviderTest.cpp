// The "Tesmo.ODBC" provider against a real ODBC data source: a SQLite file
// reached through the SQLite ODBC driver under a data source name of a
// temporary odbc.ini. Tables become classes; a configuration document turns
// coordinate columns into point geometry; failures say what went wrong and
// never show a password. Also the XML writer and the schema serialisers
// whose documents the provider reads.

#include "ProviderTestUtil.h"
#include "OdbcTestSource.h"

#include "VexaClass.h"
#include "VexaClassCollection.h"
#include "VexaDataPropertyDefinition.h"
#include "VexaDataPropertyDefinitionCollection.h"
#include "VexaFeatureClass.h"
#include "VexaFeatureSchema.h"
#include "VexaFeatureSchemaCollection.h"
#include "VexaGeometricPropertyDefinition.h"
#include "VexaICommandCapabilities.h"
#include "VexaIDescribeSchema.h"
#include "VexaIDescribeSchemaMapping.h"
#include "VexaIFeatureReader.h"
#include "VexaIGetSpatialContexts.h"
#include "VexaISelect.h"
#include "VexaIListDataStores.h"
#include "VexaIDataStoreReader.h"
#include "VexaISelectAggregates.h"
#include "VexaComputedIdentifier.h"
#include "VexaExpression.h"
#include "VexaISpatialContextReader.h"
#include "VexaIdentifier.h"
#include "VexaIdentifierCollection.h"
#include "VexaITransaction.h"
#include "VexaLOBValue.h"
#include "VexaIoMemoryStream.h"
#include "VexaOdbcOvClassCollection.h"
#include "VexaOdbcOvClassDefinition.h"
#include "VexaOdbcOvColumn.h"
#include "VexaOdbcOvDataPropertyDefinition.h"
#include "VexaOdbcOvGeometricPropertyDefinition.h"
#include "VexaOdbcOvPhysicalSchemaMapping.h"
#include "VexaOdbcOvPropertyDefinitionCollection.h"
#include "VexaOdbcOvTable.h"
#include "VexaPhysicalSchemaMappingCollection.h"
#include "VexaPropertyDefinitionCollection.h"
#include "VexaXmlSchemaSerializer.h"
#include "VexaXmlSpatialContextFlags.h"
#include "VexaXmlSpatialContextSerializer.h"
#include "VexaXmlSpatialContextWriter.h"
#include "VexaXmlWriter.h"
#include "Vgf.h"
#include "VexaConnectionString.h"

#include <map>

using namespace vexatest;
using plenviatest::OdbcTestSource;

namespace {

// Creates a command and casts it to the interface the caller needs. A wrong type is recorded as a
// failure with the command number, but the helper still returns, then with a null pointer.
template <class T>
VexaPtr<T> CheckedCommand(VexaIConnection* c, int type)
{
    VexaPtr<VexaICommand> command(c->CreateCommand(type));
    T* typed = dynamic_cast<T*>(command.get());
    EXPECT_TRUE(typed) << "command " << type;
    // Share adds a reference for the result, because the local command gives up its own on return.
    // Wrapping the raw pointer directly would leave two owners for one reference.
    return VexaPtr<T>::Share(typed);
}

// Returns everything written to the stream as a string of bytes. An XML writer on the stream must
// be gone before the call, since its end tags are written only when it is destroyed.
std::string ToText(VexaIoMemoryStream* stream)
{
    std::string out;
    // Writing leaves the position at the end, so the stream is rewound before reading.
    stream->Reset();
    uint8_t buffer[256];
    // Reads in pieces until nothing is left: 600 bytes would come as 256, 256 and 88, and the next
    // Read ends the loop.
    for (int64_t n; (n = stream->Read(buffer, sizeof buffer)) > 0;)
        out.append(reinterpret_cast<char const*>(buffer), size_t(n));
    return out;
}

// Each test gets a fresh fixture, with its own source and newly made tables, so no test sees what
// another has done.
class OdbcProvider : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so a missing driver gives
        // this one message and not a string of later ones.
        ASSERT_TRUE(source.DriverInstalled()) << "the SQLite ODBC driver (libsqliteodbc) is not installed";
        // The rows are chosen for their gaps: row 2 has no Height, row 3 has no Longitude. The
        // doubled quotes give a table and a column with one quote in their names. The tables a_b
        // and axb differ only where the first has an underscore. Many expected numbers below
        // depend on this data.
        source.Exec("CREATE TABLE places (ID INTEGER PRIMARY KEY, Longitude DOUBLE, Latitude DOUBLE, Height DOUBLE, "
                    "Name TEXT, Visitors INTEGER, Price NUMERIC(10,2), Opened DATE, Photo BLOB);"
                    "INSERT INTO places VALUES (1, 7.5, 47.25, 300.125, 'Münster', 12, 3.5, '2020-01-02', x'0102ff');"
                    "INSERT INTO places VALUES (2, -0.1, 51.5, NULL, 'Tower', 7, NULL, NULL, NULL);"
                    "INSERT INTO places VALUES (3, NULL, 48.0, 1.0, 'Nowhere', 0, NULL, NULL, NULL);"
                    "CREATE TABLE \"we\"\"ird name\" (\"k\"\"ey\" INTEGER PRIMARY KEY, \"v al\" TEXT);"
                    "INSERT INTO \"we\"\"ird name\" VALUES (5, 'five');"
                    "CREATE TABLE a_b (only_ab INTEGER);"
                    "CREATE TABLE axb (only_axb INTEGER, second INTEGER);");
    }

    // Opens a connection to the test source, with a configuration document if one is given. A
    // failure is recorded here, yet the connection is still returned, so a test may go on and
    // report more.
    VexaPtr<VexaIConnection> Open(std::wstring const& configuration = L"")
    {
        VexaPtr<VexaIConnection> c = NewConnection(L"Tesmo.ODBC", L"DataSourceName=\"" + source.WideDsn() + L"\"");
        if (!configuration.empty()) {
            // The configuration has to be set before Open, which is when it is read and judged.
            VexaPtr<VexaIoMemoryStream> stream(VexaIoMemoryStream::Create(4096));
            std::string const utf8 = vexatest::Narrow(configuration);
            stream->Write(reinterpret_cast<uint8_t const*>(utf8.data()), int64_t(utf8.size()));
            c->SetConfiguration(stream.get());
        }
        // ThrownMessage turns an exception into text, so a failed Open is reported with its
        // reason.
        std::wstring message = ThrownMessage([&] { c->Open(); });
        EXPECT_EQ(message, L"");
        return c;
    }

    // Runs a new describe command on each call and looks the class up by name. The result is null
    // for an unknown class, which callers use to show that a class is not served. The class
    // outlives the schema collection it came from through its own reference.
    VexaPtr<VexaClassDefinition> Describe(VexaIConnection* c, wchar_t const* name)
    {
        auto describe = CheckedCommand<VexaIDescribeSchema>(c, VexaCommandType_DescribeSchema);
        VexaPtr<VexaFeatureSchemaCollection> schemas(describe->Execute());
        EXPECT_EQ(schemas->GetCount(), 1);
        VexaPtr<VexaFeatureSchema> schema(schemas->GetItem(0));
        VexaPtr<VexaClassCollection> classes(schema->GetClasses());
        return VexaPtr<VexaClassDefinition>(classes->FindItem(name));
    }

    // Returns a reader placed before the first row, so callers must call ReadNext first. Without a
    // filter, SetFilter is not called and all rows come back. The reader has to keep working after
    // its command is released at the end of this helper.
    VexaPtr<VexaIFeatureReader> Select(VexaIConnection* c, wchar_t const* cls, wchar_t const* filter = nullptr)
    {
        auto select = CheckedCommand<VexaISelect>(c, VexaCommandType_Select);
        select->SetFeatureClassName(cls);
        if (filter)
            select->SetFilter(filter);
        return VexaPtr<VexaIFeatureReader>(select->Execute());
    }

    // As a member, the source outlives the connections and readers, which are locals of the test
    // bodies.
    OdbcTestSource source;
};

TEST_F(OdbcProvider, TablesBecomeClassesWithTheirColumnsTypesAndPrimaryKey)
{
    auto c = Open();
    VexaPtr<VexaClassDefinition> places = Describe(c.get(), L"places");
    ASSERT_TRUE(places);
    // Columns named Longitude and Latitude do not make a feature class by themselves; that takes a
    // configuration.
    EXPECT_EQ(places->GetClassType(), VexaClassType_Class);
    struct Case {
        wchar_t const* name;
        VexaDataType type;
    };
    // The driver reports an SQL type for each declared type (NUMERIC as
    // DOUBLE); each becomes the data type that holds its values.
    std::vector<Case> const cases = {
        {L"ID", VexaDataType_Int32},      {L"Longitude", VexaDataType_Double}, {L"Latitude", VexaDataType_Double},
        {L"Height", VexaDataType_Double}, {L"Name", VexaDataType_String},      {L"Visitors", VexaDataType_Int32},
        {L"Price", VexaDataType_Double},  {L"Opened", VexaDataType_DateTime},  {L"Photo", VexaDataType_BLOB},
    };
    VexaPtr<VexaPropertyDefinitionCollection> props(places->GetProperties());
    // This has to be fatal, because the loop uses the property index to look into cases.
    ASSERT_EQ(props->GetCount(), int(cases.size()));
    for (int i = 0; i < props->GetCount(); ++i) {
        VexaPtr<VexaPropertyDefinition> p(props->GetItem(i));
        // Properties are expected in the order in which the table declares its columns.
        EXPECT_EQ(std::wstring(p->GetName()), cases[size_t(i)].name);
        auto* d = dynamic_cast<VexaDataPropertyDefinition*>(p.get());
        ASSERT_TRUE(d);
        EXPECT_EQ(d->GetDataType(), cases[size_t(i)].type) << Narrow(p->GetName());
    }
    // The identity comes from the table's primary key.
    VexaPtr<VexaDataPropertyDefinitionCollection> ids(places->GetIdentityProperties());
    ASSERT_EQ(ids->GetCount(), 1);
    VexaPtr<VexaDataPropertyDefinition> id(ids->GetItem(0));
    EXPECT_EQ(std::wstring(id->GetName()), L"ID");

    // Catalog patterns: "a_b" must not pick up the columns of "axb".
    VexaPtr<VexaClassDefinition> ab = Describe(c.get(), L"a_b");
    ASSERT_TRUE(ab);
    VexaPtr<VexaPropertyDefinitionCollection> abProps(ab->GetProperties());
    // In a catalog pattern an underscore stands for any one character, so an unescaped a_b also
    // matches axb. The class would then have three properties: only_ab, only_axb and second.
    ASSERT_EQ(abProps->GetCount(), 1);
    VexaPtr<VexaPropertyDefinition> only(abProps->GetItem(0));
    EXPECT_EQ(std::wstring(only->GetName()), L"only_ab");

    // One spatial context without coordinate system.
    auto contexts = CheckedCommand<VexaIGetSpatialContexts>(c.get(), VexaCommandType_GetSpatialContexts);
    VexaPtr<VexaISpatialContextReader> reader(contexts->Execute());
    ASSERT_TRUE(reader->ReadNext());
    EXPECT_EQ(std::wstring(reader->GetName()), L"Default");
    EXPECT_FALSE(reader->ReadNext());
}

TEST_F(OdbcProvider, RowsReadBackWithEveryValueAndFiltersRunOnThem)
{
    auto c = Open();
    // The class name may carry its schema before a colon; the selects below use the bare name.
    auto r = Select(c.get(), L"Default:places");
    ASSERT_TRUE(r->ReadNext());
    EXPECT_EQ(r->GetInt32(L"ID"), 1);
    // The fractions in this row, such as 7.5, 300.125 and 3.5, are exact in binary, so they can be
    // compared for equality.
    EXPECT_EQ(r->GetDouble(L"Longitude"), 7.5);
    EXPECT_EQ(r->GetDouble(L"Height"), 300.125);
    EXPECT_EQ(std::wstring(r->GetString(L"Name")), L"Münster");
    EXPECT_EQ(r->GetInt32(L"Visitors"), 12);
    // Price is described as a Double, yet GetDecimal must read it too.
    EXPECT_EQ(r->GetDecimal(L"Price"), 3.5);
    VexaDateTime const opened = r->GetDateTime(L"Opened");
    EXPECT_EQ(opened.year, 2020);
    EXPECT_EQ(opened.month, 1);
    EXPECT_EQ(opened.day, 2);
    VexaPtr<VexaLOBValue> photo(r->GetLOB(L"Photo"));
    // This checks only that the value is present, not its bytes.
    ASSERT_TRUE(photo);
    // Rows are expected in the order they were inserted; this is row 2, with its NULL columns.
    ASSERT_TRUE(r->ReadNext());
    EXPECT_TRUE(r->IsNull(L"Height"));
    EXPECT_TRUE(r->IsNull(L"Price"));
    ASSERT_TRUE(r->ReadNext());
    // After the third row the reader must report the end.
    EXPECT_FALSE(r->ReadNext());

    struct Case {
        wchar_t const* filter;
        std::vector<int> ids;
    };
    // The ids follow from the rows. Visitors of 12 and 7 pass the first filter and 0 does not.
    // Latitudes 47.25 and 48 lie in the range and 51.5 does not; row 3 counts here although its
    // Longitude is NULL. The doubled quotes make one literal, x' OR '1'='1, which no Name equals.
    std::vector<Case> const cases = {
        {L"Visitors > 5", {1, 2}},
        {L"Name = 'Tower'", {2}},
        {L"Height IS NULL", {2}},
        // Text that would end an SQL literal is only ever compared here.
        {L"Name = 'x'' OR ''1''=''1'", {}},
        {L"Latitude >= 47 AND Latitude < 50", {1, 3}},
    };
    for (auto const& k : cases) {
        auto f = Select(c.get(), L"places", k.filter);
        std::vector<int> ids;
        while (f->ReadNext())
            ids.push_back(f->GetInt32(L"ID"));
        EXPECT_EQ(ids, k.ids) << Narrow(k.filter);
    }

    // Names that need quoting reach SQL quoted.
    auto w = Select(c.get(), L"we\"ird name");
    ASSERT_TRUE(w->ReadNext());
    // Column names are given to the reader as they are, with a single quote character and no
    // escaping.
    EXPECT_EQ(w->GetInt64(L"k\"ey"), 5);
    EXPECT_EQ(std::wstring(w->GetString(L"v al")), L"five");

    // A property list restricts what the reader shows.
    auto select = CheckedCommand<VexaISelect>(c.get(), VexaCommandType_Select);
    select->SetFeatureClassName(L"places");
    // The command returns its own list, so a name added here takes effect at Execute.
    VexaPtr<VexaIdentifierCollection> names(select->GetPropertyNames());
    VexaPtr<VexaIdentifier> name(VexaIdentifier::Create(L"Name"));
    names->Add(name.get());
    VexaPtr<VexaIFeatureReader> only(select->Execute());
    ASSERT_TRUE(only->ReadNext());
    // The index counts the chosen properties, not the table's columns: Name is the fifth column of
    // places but has index 0 here.
    EXPECT_EQ(only->GetPropertyCount(), 1);
    EXPECT_EQ(std::wstring(only->GetString(0)), L"Münster");

    // An unknown class must raise an exception; an empty reader would hide a misspelt name. The
    // wording is left open.
    EXPECT_NE(ThrownMessage([&] { Select(c.get(), L"no_such_table"); }), L"");
}

TEST_F(OdbcProvider, TheDataSourceNamesAreListedWithoutConnecting)
{
    // This connection is given no data source and is never opened, so the list cannot depend on a
    // working connection.
    VexaPtr<VexaIConnection> c = NewConnection(L"Tesmo.ODBC", L"");
    auto list = CheckedCommand<VexaIListDataStores>(c.get(), VexaCommandType_ListDataStores);
    VexaPtr<VexaIDataStoreReader> r(list->Execute());
    std::map<std::wstring, std::wstring> names;
    while (r->ReadNext())
        names[r->GetName()] = r->GetDescription();
    // Indexing a map adds a missing key with an empty text, so an unlisted source fails this
    // comparison and does not crash.
    EXPECT_EQ(names[source.WideDsn()], L"Plenvia SQLite3");
    // A source is listed even when its driver cannot be loaded; the failure comes only when it is
    // opened.
    EXPECT_EQ(names.count(L"plenvia_missing_driver"), 1u);
}

TEST_F(OdbcProvider, ItReadsOnly)
{
    auto c = Open();
    VexaPtr<VexaICommandCapabilities> caps(c->GetCommandCapabilities());
    // A write command is already refused when it is created, so a caller never holds one that
    // could fail later at Execute.
    for (VexaCommandType type : {VexaCommandType_Insert, VexaCommandType_Delete, VexaCommandType_Update,
                                 VexaCommandType_ApplySchema, VexaCommandType_CreateDataStore})
        EXPECT_NE(ThrownMessage([&] { VexaPtr<VexaICommand>(c->CreateCommand(type)); }), L"") << type;
    EXPECT_NE(ThrownMessage([&] { VexaPtr<VexaITransaction>(c->BeginTransaction()); }), L"");
}

TEST_F(OdbcProvider, FailuresAreClearAndNeverShowThePassword)
{
    struct Case {
        std::wstring connection;
        std::wstring expected; // part of the message
    };
    // The password stands in different places: quoted with a semicolon inside, bare, in braces
    // within a whole ODBC string, and without any data source. The same marker text is used
    // throughout, so one search below finds a leak of any of them.
    std::vector<Case> const cases = {
        {L"DataSourceName=\"plenvia_no_such_dsn\";Username=u;Password=\"S3cr3t;x\"", L"Cannot connect"},
        {L"DataSourceName=plenvia_missing_driver;Password=S3cr3t", L"Cannot connect"},
        {L"ConnectionString=\"Driver={No Such Driver};PWD={S3cr3t}\"", L"Cannot connect"},
        {L"Username=u;Password=S3cr3t", L"needs DataSourceName"},
        {L"DataSourceName=\"unterminated", L""},
    };
    for (auto const& k : cases) {
        // NewConnection runs outside ThrownMessage, so a malformed string, such as the one with an
        // open quote, has to be reported by Open and not earlier.
        VexaPtr<VexaIConnection> c = NewConnection(L"Tesmo.ODBC", k.connection);
        std::wstring const message = ThrownMessage([&] { c->Open(); });
        EXPECT_NE(message, L"") << Narrow(k.connection);
        EXPECT_NE(message.find(k.expected), std::wstring::npos) << Narrow(message);
        EXPECT_EQ(message.find(L"S3cr3t"), std::wstring::npos) << Narrow(message);
        // A failed Open must leave the connection closed, not half open.
        EXPECT_EQ(c->GetConnectionState(), VexaConnectionState_Closed);
    }
    // The driver manager's own words say which part is missing: the data
    // source name, or the driver's library.
    VexaPtr<VexaIConnection> noSource = NewConnection(L"Tesmo.ODBC", L"DataSourceName=plenvia_no_such_dsn");
    std::wstring message = ThrownMessage([&] { noSource->Open(); });
    EXPECT_NE(message.find(L"Data source name not found"), std::wstring::npos) << Narrow(message);
    VexaPtr<VexaIConnection> noDriver = NewConnection(L"Tesmo.ODBC", L"DataSourceName=plenvia_missing_driver");
    // The name of the library file comes from the source's entry and tells the user which driver
    // file could not be loaded.
    message = ThrownMessage([&] { noDriver->Open(); });
    EXPECT_NE(message.find(L"missing-driver.so"), std::wstring::npos) << Narrow(message);
}

TEST(VexaOdbcConnectionString, PasswordsInsideAWholeOdbcStringAreMasked)
{
    // A connection string and the text Mask must make of it; everything outside the password
    // values stays as it was, character for character.
    struct Case {
        wchar_t const* text;
        wchar_t const* masked;
    };
    // In the first case the braces protect the semicolon, and }} stands for one brace within the
    // value. The password therefore ends at the last brace, and masking stops before ;UID=u.
    // Cutting at the first semicolon would show the rest. Keys match in any case and with spaces
    // around them, and a whole value becomes five stars, whatever its length. In the last case the
    // equals sign inside quotes starts no new key.
    std::vector<Case> const cases = {
        {L"ConnectionString=\"Driver={SQLite3};Database=/d/x.db;PWD={se;cr}}et};UID=u\"",
         L"ConnectionString=\"Driver={SQLite3};Database=/d/x.db;PWD=*****;UID=u\""},
        {L"ConnectionString=\"DSN=a;pwd=plain\"", L"ConnectionString=\"DSN=a;pwd=*****\""},
        {L"ConnectionString=\"DSN=a; UserPassword = x\"", L"ConnectionString=\"DSN=a; UserPassword =*****\""},
        {L"DataSourceName=\"a=b\";Password=x", L"DataSourceName=\"a=b\";Password=*****"},
    };
    for (auto const& k : cases)
        EXPECT_EQ(VexaConnectionString::Mask(k.text), k.masked) << Narrow(k.text);
}

// A configuration that maps "places" to a point class through its
// coordinate columns, written with the layer's own serialisers.
std::wstring PointConfiguration(bool withZ)
{
    // The document has two halves that meet by name. The schemas say what callers see, and the
    // mappings say which table and columns supply it. Default, Sites, Label and Geometry must be
    // spelt alike in both.
    VexaPtr<VexaFeatureSchemaCollection> schemas(VexaFeatureSchemaCollection::Create());
    VexaPtr<VexaFeatureSchema> schema(VexaFeatureSchema::Create(L"Default", nullptr));
    VexaPtr<VexaFeatureClass> cls(VexaFeatureClass::Create(L"Sites", L""));
    VexaPtr<VexaPropertyDefinitionCollection> props(cls->GetProperties());
    VexaPtr<VexaDataPropertyDefinitionCollection> ids(cls->GetIdentityProperties());
    // No override is written for ID, so it is served from the column of the same name.
    VexaPtr<VexaDataPropertyDefinition> id(VexaDataPropertyDefinition::Create(L"ID", nullptr));
    id->SetDataType(VexaDataType_Int32);
    props->Add(id.get());
    // The identity list names properties of the class, so ID has to be in both collections.
    ids->Add(id.get());
    VexaPtr<VexaDataPropertyDefinition> label(VexaDataPropertyDefinition::Create(L"Label", L"the name"));
    props->Add(label.get());
    VexaPtr<VexaGeometricPropertyDefinition> g(VexaGeometricPropertyDefinition::Create(L"Geometry", L""));
    g->SetGeometryTypes(VexaGeometricType_Point);
    // This has to agree with the Z column set in the mapping below.
    g->SetHasElevation(withZ);
    g->SetSpatialContextAssociation(L"Default");
    props->Add(g.get());
    // The geometry is first a property like the others; this call makes it the one that stands for
    // the feature.
    cls->SetGeometryProperty(g.get());
    VexaPtr<VexaClassCollection> classes(schema->GetClasses());
    classes->Add(cls.get());
    schemas->Add(schema.get());

    VexaPtr<VexaPhysicalSchemaMappingCollection> mappings(VexaPhysicalSchemaMappingCollection::Create());
    VexaPtr<VexaOdbcOvPhysicalSchemaMapping> mapping(VexaOdbcOvPhysicalSchemaMapping::Create(L"Default"));
    VexaPtr<VexaOdbcOvClassDefinition> ov(VexaOdbcOvClassDefinition::Create(L"Sites"));
    VexaPtr<VexaOdbcOvTable> table(VexaOdbcOvTable::Create(L"places"));
    ov->SetTable(table.get());
    VexaPtr<VexaOdbcOvPropertyDefinitionCollection> ovProps(ov->GetProperties());
    VexaPtr<VexaOdbcOvDataPropertyDefinition> labelColumn(VexaOdbcOvDataPropertyDefinition::Create(L"Label"));
    // Label reads from a column of another name, which shows that the mapping is followed and not
    // just the property names.
    VexaPtr<VexaOdbcOvColumn> nameColumn(VexaOdbcOvColumn::Create(L"Name"));
    labelColumn->SetColumn(nameColumn.get());
    ovProps->Add(labelColumn.get());
    VexaPtr<VexaOdbcOvGeometricPropertyDefinition> point(VexaOdbcOvGeometricPropertyDefinition::Create(L"Geometry"));
    // Ordinates means that the geometry is put together from number columns, named next, and not
    // read from a geometry column.
    point->SetGeometricContentType(VexaSmOvGeometricContentType_Ordinates);
    point->SetXColumnName(L"Longitude");
    point->SetYColumnName(L"Latitude");
    point->SetZColumnName(withZ ? L"Height" : L"");
    ovProps->Add(point.get());
    VexaPtr<VexaOdbcOvClassCollection> overrides(mapping->GetClasses());
    overrides->Add(ov.get());
    mappings->Add(mapping.get());

    VexaPtr<VexaIoMemoryStream> stream(VexaIoMemoryStream::Create(4096));
    {
        // The inner scope ends the writer's life before the stream is read. Its destruction writes
        // the open end tags; without that the document would be cut off.
        VexaPtr<VexaXmlWriter> writer(VexaXmlWriter::Create(stream.get()));
        VexaPtr<VexaXmlSpatialContextWriter> sc(VexaXmlSpatialContextWriter::Create(writer.get()));
        // The geometry property refers to its spatial context by this name.
        sc->SetName(L"Default");
        sc->SetCoordinateSystem(L"EPSG:4326");
        sc->SetCoordinateSystemWkt(L"GEOGCS[\"WGS 84\"]");
        sc->WriteSpatialContext();
        VexaXmlSchemaSerializer::WriteSchemas(writer.get(), schemas.get(), nullptr);
        VexaXmlSchemaSerializer::WriteMappings(writer.get(), mappings.get(), nullptr);
    }
    std::string const utf8 = ToText(stream.get());
    // Each byte becomes one wide character. That keeps the text intact only while the document is
    // plain ASCII, so names added above must be ASCII too.
    return std::wstring(utf8.begin(), utf8.end());
}

TEST_F(OdbcProvider, AConfigurationServesCoordinateColumnsAsPoints)
{
    // Both forms run the same checks, each on a new connection with its own document.
    for (bool withZ : {true, false}) {
        auto c = Open(PointConfiguration(withZ));
        VexaPtr<VexaClassDefinition> sites = Describe(c.get(), L"Sites");
        ASSERT_TRUE(sites);
        EXPECT_EQ(sites->GetClassType(), VexaClassType_FeatureClass);
        // Only the configured classes are served.
        EXPECT_FALSE(Describe(c.get(), L"places"));

        auto contexts = CheckedCommand<VexaIGetSpatialContexts>(c.get(), VexaCommandType_GetSpatialContexts);
        VexaPtr<VexaISpatialContextReader> sc(contexts->Execute());
        // The context now comes from the document; without a configuration there is one with no
        // coordinate system.
        ASSERT_TRUE(sc->ReadNext());
        EXPECT_EQ(std::wstring(sc->GetCoordinateSystem()), L"EPSG:4326");
        EXPECT_EQ(std::wstring(sc->GetCoordinateSystemWkt()), L"GEOGCS[\"WGS 84\"]");

        auto r = Select(c.get(), L"Sites");
        std::map<int, std::vector<double>> points;
        std::map<int, std::wstring> labels;
        while (r->ReadNext()) {
            int const id = r->GetInt32(L"ID");
            labels[id] = r->IsNull(L"Label") ? L"" : r->GetString(L"Label");
            // Skipped rows get no entry in points, which the check for row 3 relies on.
            if (r->IsNull(L"Geometry"))
                continue;
            int count = 0;
            uint8_t const* vgf = r->GetGeometry(L"Geometry", &count);
            // The conversion copies the geometry into a vector of its own, so nothing here points
            // into the reader when it moves on.
            std::vector<unsigned char> const wkb = vexa::VgfToIsoWkb(vgf, size_t(count));
            uint32_t type = 0;
            // In WKB, byte 0 gives the byte order and bytes 1 to 4 the type. The type starts at an
            // odd offset, so it is copied out and not read through a cast pointer.
            std::memcpy(&type, wkb.data() + 1, 4);
            // ISO WKB numbers a plain point 1 and a point with Z 1001.
            EXPECT_EQ(type, withZ ? 1001u : 1u);
            std::vector<double> xyz;
            // The ordinates start after the 5 header bytes, 8 bytes each. A flat point has 21
            // bytes and gives offsets 5 and 13; one with Z has 29 and adds offset 21.
            for (size_t at = 5; at + 8 <= wkb.size(); at += 8)
                xyz.push_back(DoubleAt(wkb.data(), int(at)));
            points[id] = xyz;
        }
        EXPECT_EQ(labels[1], L"Münster");
        // The point's ordinates are the columns' values; a missing Z is 0; no X, no point.
        EXPECT_EQ(points[1], withZ ? std::vector<double>({7.5, 47.25, 300.125}) : std::vector<double>({7.5, 47.25}));
        EXPECT_EQ(points[2], withZ ? std::vector<double>({-0.1, 51.5, 0}) : std::vector<double>({-0.1, 51.5}));
        // Row 3 has a Latitude and a Height but no Longitude. The check uses count because
        // indexing would itself add the missing key.
        EXPECT_EQ(points.count(3), 0u);

        // Aggregates over the rows read, the filter applied first.
        auto aggregates = CheckedCommand<VexaISelectAggregates>(c.get(), VexaCommandType_SelectAggregates);
        aggregates->SetFeatureClassName(L"Sites");
        // The filter keeps rows 1 and 2, so the count is 2 and the box spans two points.
        aggregates->SetFilter(L"ID < 3");
        VexaPtr<VexaIdentifierCollection> computed(aggregates->GetPropertyNames());
        VexaPtr<VexaExpression> count(VexaExpression::Parse(L"Count()"));
        VexaPtr<VexaComputedIdentifier> theCount(VexaComputedIdentifier::Create(L"TheCount", count.get()));
        // Computed expressions go into the same list as plain property names; the identifier's
        // name becomes the result's column.
        computed->Add(theCount.get());
        VexaPtr<VexaExpression> extents(VexaExpression::Parse(L"SpatialExtents(Geometry)"));
        VexaPtr<VexaComputedIdentifier> theExtents(VexaComputedIdentifier::Create(L"Extents", extents.get()));
        computed->Add(theExtents.get());
        VexaPtr<VexaIDataReader> totals(aggregates->Execute());
        ASSERT_TRUE(totals->ReadNext());
        EXPECT_EQ(totals->GetInt64(L"TheCount"), 2);
        int boxBytes = 0;
        uint8_t const* box = totals->GetGeometry(L"Extents", &boxBytes);
        // The last ordinate read below starts at byte 56 and ends at 64.
        ASSERT_GE(boxBytes, 64);
        // Offsets 16 and 24 hold the lower corner, 48 and 56 the upper one. The points (7.5,
        // 47.25) and (-0.1, 51.5) give a smallest X of -0.1 and Y of 47.25, and a largest X of 7.5
        // and Y of 51.5. No corner is a data point, so each axis must have been worked out
        // separately.
        EXPECT_EQ(DoubleAt(box, 16), -0.1);
        EXPECT_EQ(DoubleAt(box, 24), 47.25);
        EXPECT_EQ(DoubleAt(box, 48), 7.5);
        EXPECT_EQ(DoubleAt(box, 56), 51.5);

        // Spatial filters run on the made points.
        auto inside =
            Select(c.get(), L"Sites", L"Geometry INTERSECTS GeomFromText('POLYGON ((7 47, 8 47, 8 48, 7 48, 7 47))')");
        std::vector<int> ids;
        while (inside->ReadNext())
            ids.push_back(inside->GetInt32(L"ID"));
        // The square covers X 7 to 8 and Y 47 to 48. Row 1 at (7.5, 47.25) lies in it, row 2 does
        // not, and row 3 has no geometry to test.
        EXPECT_EQ(ids, std::vector<int>({1}));
    }
}

TEST_F(OdbcProvider, TheSchemaMappingNamesEveryTableAndColumn)
{
    auto c = Open();
    auto describe = CheckedCommand<VexaIDescribeSchemaMapping>(c.get(), VexaCommandType_DescribeSchemaMapping);
    describe->SetSchemaName(L"Default");
    VexaPtr<VexaPhysicalSchemaMappingCollection> mappings(describe->Execute());
    ASSERT_EQ(mappings->GetCount(), 1);
    // Mappings are found by provider name and schema name together.
    VexaPtr<VexaPhysicalSchemaMapping> m(mappings->FindItem(L"Tesmo.ODBC", L"Default"));
    // The collection holds mappings of the general type; the cast gives access to the tables and
    // columns of the ODBC kind.
    auto* odbc = dynamic_cast<VexaOdbcOvPhysicalSchemaMapping*>(m.get());
    ASSERT_TRUE(odbc);
    VexaPtr<VexaOdbcOvClassCollection> classes(odbc->GetClasses());
    // The oddly named table is the telling one: its class, table and column names must come back
    // with a single quote character, not in the doubled form SQL needs.
    VexaPtr<VexaOdbcOvClassDefinition> weird(classes->FindItem(L"we\"ird name"));
    ASSERT_TRUE(weird);
    VexaPtr<VexaOdbcOvTable> table(weird->GetTable());
    EXPECT_EQ(std::wstring(table->GetName()), L"we\"ird name");
    VexaPtr<VexaOdbcOvPropertyDefinitionCollection> props(weird->GetProperties());
    VexaPtr<VexaOdbcOvPropertyDefinition> key(props->FindItem(L"k\"ey"));
    auto* data = dynamic_cast<VexaOdbcOvDataPropertyDefinition*>(key.get());
    ASSERT_TRUE(data);
    VexaPtr<VexaOdbcOvColumn> column(data->GetColumn());
    EXPECT_EQ(std::wstring(column->GetName()), L"k\"ey");

    // Every describe hands out new objects: changing one leaves the next alone.
    VexaPtr<VexaClassDefinition> first = Describe(c.get(), L"places");
    // If the connection handed out a shared object, this rename would reach it and the lookup of
    // places below would find nothing.
    first->SetName(L"changed");
    EXPECT_TRUE(Describe(c.get(), L"places"));
}

TEST_F(OdbcProvider, ABadConfigurationIsRefusedOnOpen)
{
    // Each document fails for its own reason: an unknown class kind, no schema at all, a geometry
    // type that is not accepted, a length that is not a number, an identity naming no property,
    // and XML that breaks off. All but the last are well formed, so an XML parser alone would not
    // catch them.
    std::vector<std::wstring> const cases = {
        L"<DataStore><FeatureSchema name=\"S\"><Class name=\"A\" kind=\"Bogus\"/></FeatureSchema></DataStore>",
        L"<DataStore></DataStore>",
        L"<DataStore><FeatureSchema name=\"S\"><Class name=\"A\" kind=\"Class\"><GeometricProperty name=\"G\" "
        L"specificGeometryTypes=\"1 9\"/></Class></FeatureSchema></DataStore>",
        L"<DataStore><FeatureSchema name=\"S\"><Class name=\"A\" kind=\"Class\"><DataProperty name=\"P\" "
        L"dataType=\"Int32\" length=\"12x\"/></Class></FeatureSchema></DataStore>",
        L"<DataStore><FeatureSchema name=\"S\"><Class name=\"A\" kind=\"Class\"><Identity name=\"Nope\"/>"
        L"</Class></FeatureSchema></DataStore>",
        L"<DataStore><FeatureSchema",
    };
    for (auto const& config : cases) {
        // The fixture's Open is not used here because it expects success.
        VexaPtr<VexaIConnection> c = NewConnection(L"Tesmo.ODBC", L"DataSourceName=\"" + source.WideDsn() + L"\"");
        VexaPtr<VexaIoMemoryStream> stream(VexaIoMemoryStream::Create(4096));
        std::string const utf8 = Narrow(config);
        stream->Write(reinterpret_cast<uint8_t const*>(utf8.data()), int64_t(utf8.size()));
        // Setting the configuration is outside ThrownMessage, so the refusal is expected from
        // Open, where the caller gets one message that names the configuration as the cause.
        c->SetConfiguration(stream.get());
        std::wstring const message = ThrownMessage([&] { c->Open(); });
        EXPECT_NE(message.find(L"The configuration of Tesmo.ODBC"), std::wstring::npos) << Narrow(message);
        EXPECT_EQ(c->GetConnectionState(), VexaConnectionState_Closed);
    }
}

// --- XML ----------------------------------------------------------------

TEST(VexaXml, WriterEscapesAndCompletesTheDocument)
{
    VexaPtr<VexaIoMemoryStream> stream(VexaIoMemoryStream::Create(4096));
    {
        // Elements A and B are never closed by the test. The writer closes them, and the root
        // element, when this scope ends.
        VexaPtr<VexaXmlWriter> w(VexaXmlWriter::Create(stream.get()));
        w->WriteStartElement(L"A");
        // A line break or tab in an attribute has to be written as a character reference, since an
        // XML parser turns the bare characters into spaces. Quotes are escaped here but may stay
        // as they are in element text.
        w->WriteAttribute(L"v", L"<&\"\n\t>");
        w->WriteCharacters(L"x < y & \"z\"");
        w->WriteStartElement(L"B");
        // An XML name cannot start with a digit, and XML 1.0 does not allow the bell character
        // even when escaped. Both calls must fail before they write anything: B comes out empty
        // below.
        EXPECT_NE(ThrownMessage([&] { w->WriteStartElement(L"1bad"); }), L"");
        EXPECT_NE(ThrownMessage([&] { w->WriteCharacters(L"bell\a"); }), L"");
    }
    EXPECT_EQ(ToText(stream.get()),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><DataStore xmlns=\"urn:plenvia:vexa:schema\">"
              "<A v=\"&lt;&amp;&quot;&#10;&#9;&gt;\">x &lt; y &amp; \"z\"<B/></A></DataStore>");
}

// Writes the schemas and mappings and reads them back; the second writing
// must give the same bytes, and the optional texts keep null apart from empty.
TEST(VexaXml, SchemasAndMappingsReadBackEqual)
{
    VexaPtr<VexaFeatureSchemaCollection> schemas(VexaFeatureSchemaCollection::Create());
    // The name and description contain markup characters and a line break, so the round trip fails
    // if any of them is not escaped.
    VexaPtr<VexaFeatureSchema> schema(VexaFeatureSchema::Create(L"S & <T>", L"line\nbreak"));
    VexaPtr<VexaClassCollection> classes(schema->GetClasses());
    VexaPtr<VexaClass> plain(VexaClass::Create(L"Plain \"quoted\"", nullptr));
    VexaPtr<VexaPropertyDefinitionCollection> plainProps(plain->GetProperties());
    int n = 0;
    // One property for each data type. This relies on the enumerators from Boolean to CLOB having
    // consecutive values.
    for (int t = VexaDataType_Boolean; t <= VexaDataType_CLOB; ++t) {
        VexaPtr<VexaDataPropertyDefinition> d(
            VexaDataPropertyDefinition::Create((L"p" + std::to_wstring(n++)).c_str(), t % 2 ? L"" : nullptr));
        d->SetDataType(static_cast<VexaDataType>(t));
        d->SetNullable(t % 3 != 0);
        d->SetDefaultValue(t == VexaDataType_String ? L"d'ef\"ault" : nullptr);
        // The numbers need not suit the type. They differ so that swapped attributes show up: a t
        // of 4 gives length 40, precision 4 and scale 2.
        d->SetLength(t * 10);
        d->SetPrecision(t);
        d->SetScale(t / 2);
        d->SetReadOnly(t == 4);
        d->SetIsAutoGenerated(t == 6);
        plainProps->Add(d.get());
    }
    classes->Add(plain.get());
    VexaPtr<VexaFeatureClass> feature(VexaFeatureClass::Create(L"Ünïcode", L""));
    VexaPtr<VexaPropertyDefinitionCollection> featureProps(feature->GetProperties());
    VexaPtr<VexaDataPropertyDefinition> id(VexaDataPropertyDefinition::Create(L"ID", nullptr));
    id->SetDataType(VexaDataType_Int64);
    featureProps->Add(id.get());
    VexaPtr<VexaDataPropertyDefinitionCollection> ids(feature->GetIdentityProperties());
    ids->Add(id.get());
    VexaPtr<VexaGeometricPropertyDefinition> g(VexaGeometricPropertyDefinition::Create(L"Geometry", nullptr));
    g->SetGeometryTypes(VexaGeometricType_Point | VexaGeometricType_Curve);
    // The specific types narrow the general ones set above and are passed as an array with its
    // length.
    VexaGeometryType const specific[] = {VexaGeometryType_Point, VexaGeometryType_LineString};
    g->SetSpecificGeometryTypes(specific, 2);
    g->SetHasElevation(true);
    // No context of this name is written to the document, so reading must accept the reference
    // without resolving it.
    g->SetSpatialContextAssociation(L"ctx");
    featureProps->Add(g.get());
    feature->SetGeometryProperty(g.get());
    classes->Add(feature.get());
    schemas->Add(schema.get());

    VexaPtr<VexaPhysicalSchemaMappingCollection> mappings(VexaPhysicalSchemaMappingCollection::Create());
    VexaPtr<VexaOdbcOvPhysicalSchemaMapping> mapping(VexaOdbcOvPhysicalSchemaMapping::Create(L"S & <T>"));
    VexaPtr<VexaOdbcOvClassDefinition> ov(VexaOdbcOvClassDefinition::Create(L"Ünïcode"));
    VexaPtr<VexaOdbcOvTable> table(VexaOdbcOvTable::Create(L"t\"1"));
    table->SetOwner(L"main");
    ov->SetTable(table.get());
    VexaPtr<VexaOdbcOvPropertyDefinitionCollection> ovProps(ov->GetProperties());
    VexaPtr<VexaOdbcOvDataPropertyDefinition> idColumn(VexaOdbcOvDataPropertyDefinition::Create(L"ID"));
    VexaPtr<VexaOdbcOvColumn> column(VexaOdbcOvColumn::Create(L"ident"));
    idColumn->SetColumn(column.get());
    ovProps->Add(idColumn.get());
    VexaPtr<VexaOdbcOvGeometricPropertyDefinition> point(VexaOdbcOvGeometricPropertyDefinition::Create(L"Geometry"));
    point->SetGeometricContentType(VexaSmOvGeometricContentType_Ordinates);
    point->SetXColumnName(L"x");
    point->SetYColumnName(L"y");
    ovProps->Add(point.get());
    VexaPtr<VexaOdbcOvClassCollection> overrides(mapping->GetClasses());
    overrides->Add(ov.get());
    mappings->Add(mapping.get());

    // Writes both collections to a new stream and returns the text. The writer's scope closes
    // before the stream is read, as the end tags come with its destruction.
    auto write = [](VexaFeatureSchemaCollection* s, VexaPhysicalSchemaMappingCollection* m) {
        VexaPtr<VexaIoMemoryStream> stream(VexaIoMemoryStream::Create(4096));
        {
            VexaPtr<VexaXmlWriter> w(VexaXmlWriter::Create(stream.get()));
            VexaXmlSchemaSerializer::WriteSchemas(w.get(), s, nullptr);
            VexaXmlSchemaSerializer::WriteMappings(w.get(), m, nullptr);
        }
        return ToText(stream.get());
    };
    std::string const first = write(schemas.get(), mappings.get());
    VexaPtr<VexaFeatureSchemaCollection> readSchemas(VexaFeatureSchemaCollection::Create());
    VexaPtr<VexaPhysicalSchemaMappingCollection> readMappings(VexaPhysicalSchemaMappingCollection::Create());
    VexaPtr<VexaXmlFlags> strict(
        VexaXmlFlags::Create(VexaXmlFlags::FeatureSchemaNamespace(), VexaXmlFlags::ErrorLevel_High));
    // Read fills the collections it is given. Strict flags make sure that the reader knows every
    // element and attribute the writer produces.
    VexaXmlSchemaSerializer::Read(first, readSchemas.get(), readMappings.get(), strict.get());
    // Equal bytes cover every attribute at once, but something the writer left out would be
    // missing from both texts. The checks that follow therefore look at the objects themselves.
    EXPECT_EQ(write(readSchemas.get(), readMappings.get()), first);

    VexaPtr<VexaFeatureSchema> back(readSchemas->GetItem(0));
    EXPECT_EQ(std::wstring(back->GetName()), L"S & <T>");
    EXPECT_EQ(std::wstring(back->GetDescription()), L"line\nbreak");
    VexaPtr<VexaClassCollection> backClasses(back->GetClasses());
    VexaPtr<VexaClassDefinition> backPlain(backClasses->FindItem(L"Plain \"quoted\""));
    ASSERT_TRUE(backPlain);
    EXPECT_EQ(backPlain->GetDescription(), nullptr);
    VexaPtr<VexaPropertyDefinitionCollection> backProps(backPlain->GetProperties());
    VexaPtr<VexaPropertyDefinition> p1(backProps->GetItem(1));
    ASSERT_TRUE(p1->GetDescription());
    EXPECT_EQ(std::wstring(p1->GetDescription()), L"");
    VexaPtr<VexaClassDefinition> backFeature(backClasses->FindItem(L"Ünïcode"));
    // The cast shows that the class came back as a feature class and not as a plain one.
    auto* f = dynamic_cast<VexaFeatureClass*>(backFeature.get());
    ASSERT_TRUE(f);
    VexaPtr<VexaGeometricPropertyDefinition> backGeometry(f->GetGeometryProperty());
    ASSERT_TRUE(backGeometry);
    EXPECT_TRUE(backGeometry->GetHasElevation());
    int count = 0;
    // The array is reached through the property, which backGeometry keeps alive while the types
    // are looked at.
    VexaGeometryType const* types = backGeometry->GetSpecificGeometryTypes(count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(types[1], VexaGeometryType_LineString);

    // Strict reading refuses what it does not know; normal reading skips it.
    std::string const extra = "<DataStore><Unknown/><FeatureSchema name=\"S\"/></DataStore>";
    // The mappings argument may be null when only schemas are wanted.
    EXPECT_NE(ThrownMessage([&] {
                  VexaPtr<VexaFeatureSchemaCollection> s(VexaFeatureSchemaCollection::Create());
                  VexaXmlSchemaSerializer::Read(extra, s.get(), nullptr, strict.get());
              }),
              L"");
    VexaPtr<VexaFeatureSchemaCollection> lenient(VexaFeatureSchemaCollection::Create());
    // Without flags the unknown element is passed over, and the schema after it must still be
    // read.
    VexaXmlSchemaSerializer::Read(extra, lenient.get(), nullptr);
    EXPECT_EQ(lenient->GetCount(), 1);
}

TEST(VexaXml, SpatialContextsReadBack)
{
    VexaPtr<VexaIoMemoryStream> stream(VexaIoMemoryStream::Create(4096));
    {
        VexaPtr<VexaXmlWriter> w(VexaXmlWriter::Create(stream.get()));
        VexaPtr<VexaXmlSpatialContextWriter> sc(VexaXmlSpatialContextWriter::Create(w.get()));
        sc->SetName(L"A");
        sc->SetDescription(L"first & only");
        sc->SetCoordinateSystem(L"EPSG:25832");
        sc->SetCoordinateSystemWkt(L"PROJCS[\"ETRS89 / UTM 32N\",GEOGCS[\"x\"]]");
        // The setters only collect values; this call writes them as one context, and the writer
        // can then be filled again for the next.
        sc->WriteSpatialContext();
        sc->SetName(L"");
        // The second write must throw and leave no trace in the document: the reader below finds
        // one context and then the end.
        EXPECT_NE(ThrownMessage([&] { sc->WriteSpatialContext(); }), L"");
    }
    VexaPtr<VexaISpatialContextReader> r(VexaXmlSpatialContextSerializer::XmlDeserialize(ToText(stream.get())));
    ASSERT_TRUE(r->ReadNext());
    EXPECT_EQ(std::wstring(r->GetName()), L"A");
    EXPECT_EQ(std::wstring(r->GetDescription()), L"first & only");
    EXPECT_EQ(std::wstring(r->GetCoordinateSystem()), L"EPSG:25832");
    EXPECT_EQ(std::wstring(r->GetCoordinateSystemWkt()), L"PROJCS[\"ETRS89 / UTM 32N\",GEOGCS[\"x\"]]");
    EXPECT_FALSE(r->ReadNext());
}

} // namespace
