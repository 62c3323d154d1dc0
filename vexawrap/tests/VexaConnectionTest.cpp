// Connecting through the data access layer: connection strings per
// provider, providers chosen by file extension, the provider registry and
// the fallback table of built-in provider modules, masked messages,
// creation of model databases and the schema mapping's edge cases.

#include "VexaBackendTestUtil.h"

#include "MakeConnectionString.h"
#include "ProviderConnector.h"
#include "SchemaMapping.h"
#include "TableVexa.h"

#include "VexaClass.h"
#include "VexaConnectionString.h"
#include "VexaDataPropertyDefinition.h"
#include "VexaDataPropertyDefinitionCollection.h"
#include "VexaException.h"
#include "VexaFeatureAccessManager.h"
#include "VexaFeatureClass.h"
#include "VexaFeatureSchema.h"
#include "VexaClassCollection.h"
#include "VexaGeometricPropertyDefinition.h"
#include "VexaIConnection.h"
#include "VexaIConnectionManager.h"
#include "VexaICommandCapabilities.h"
#include "VexaITransaction.h"
#include "VexaIGetSpatialContexts.h"
#include "VexaISpatialContextReader.h"
#include "VexaObjectPropertyDefinition.h"
#include "VexaPropertyDefinitionCollection.h"

#include <fstream>
#include <unistd.h>

using namespace vexatest;
using vexa::DatabaseVexa;
using vexa::MakeConnectionString;
using vexa::ProviderConnector;

namespace {

// Cuts each wide character down to one char, so only ASCII survives; it serves failure messages,
// not comparisons.
std::string Narrow(std::wstring const& s)
{
    return std::string(s.begin(), s.end());
}

// The temporary stream is closed at the end of the statement, so the file is complete when the
// function returns. Its content is no database; it suits tests that look only at presence and
// permissions.
void Touch(std::wstring const& file)
{
    std::ofstream(std::filesystem::path(file)) << "x";
}

// Goes to the layer's own manager and not through ProviderConnector, so a fake source can call it
// without coming back to itself. The caller owns the returned reference.
VexaIConnection* LayerConnection(wchar_t const* provider)
{
    VexaPtr<VexaIConnectionManager> manager(VexaFeatureAccessManager::GetConnectionManager());
    return manager->CreateConnection(provider);
}

// A registry and modules the test decides on; records what was asked.
class FakeSource : public ProviderConnector::Source {
public:
    std::vector<std::wstring> registered;
    bool registryThrows = false;
    // Optional log of the module names asked for. It belongs to the test and must outlive the
    // source; null means no log.
    std::vector<std::string>* tried = nullptr;
    std::vector<ProviderConnector::Module> modules;

    bool RegisteredProviders(std::vector<std::wstring>& names) override
    {
        if (registryThrows)
            throw VexaException::Create(L"registry unreadable");
        names = registered;
        return true;
    }
    // Records the name the connector picked but hands out a SQLite connection whatever the name
    // is, so tests can register names freely.
    VexaIConnection* CreateConnection(wchar_t const* provider) override
    {
        created.push_back(provider);
        return LayerConnection(L"Tesmo.SQLite");
    }
    // Null means the module cannot be loaded; a module whose createConnection is null loads but
    // has no entry point. The result points into the modules vector, which must not change while
    // the connector uses it.
    ProviderConnector::Module const* LoadModule(char const* name) override
    {
        if (tried)
            tried->push_back(name);
        for (auto const& m : modules)
            if (std::string(m.name) == name)
                return &m;
        return nullptr;
    }
    std::vector<std::wstring> created;
};

// The source is a global setting, so the destructor resets it even when an ASSERT leaves the test
// early. Declare the scope after its source: it is then destroyed first, and the connector is
// never left with a pointer to a dead source.
struct SourceScope {
    explicit SourceScope(ProviderConnector::Source* s) { ProviderConnector::SetSource(s); }
    ~SourceScope() { ProviderConnector::SetSource(nullptr); }
};

// An entry point that exists and runs but makes nothing, so a walk over the modules has to go on
// to the next one.
VexaIConnection* NoConnection()
{
    return nullptr;
}
VexaIConnection* SqliteConnection()
{
    return LayerConnection(L"Tesmo.SQLite");
}

} // namespace

TEST(VexaConnectionString, PerProvider)
{
    ModelDir dir;
    // The SDF string depends on the file itself: one that can be written gets ReadOnly=false, a
    // missing one ReadOnly=true.
    std::wstring const writable = dir.File("w.sdf");
    Touch(writable);
    std::wstring const missing = dir.File("missing.sdf");
    struct Case {
        wchar_t const* provider;
        std::wstring file;
        std::wstring expected;
    };
    // Apart from the SDF rows, the paths are ones the test never creates. A version suffix such as
    // Tesmo.SQLite.3.2 still gets the SQLite form, while ODBC text and text without a provider
    // pass through unchanged.
    std::vector<Case> const cases = {
        {L"Tesmo.SQLite", L"/m/model.sqlite", L"File=\"/m/model.sqlite\";UseVexaMetadata=TRUE"},
        {L"Tesmo.SQLite.3.2", L"/m/model.sqlite", L"File=\"/m/model.sqlite\";UseVexaMetadata=TRUE"},
        {L"Tesmo.SDF", writable, L"File=\"" + writable + L"\"; ReadOnly=false"},
        {L"Tesmo.SDF", missing, L"File=\"" + missing + L"\"; ReadOnly=true"},
        {L"Tesmo.SHP", L"/d/roads.shp", L"DefaultFileLocation=\"/d/roads.shp\";"},
        {L"Velmora.DesignService", L"/d/a.dwg", L"File=\"/d/a.dwg\";ReadOnly=true"},
        {L"Tesmo.ODBC", L"DataSourceName=\"city\"", L"DataSourceName=\"city\""},
        {nullptr, L"as is", L"as is"},
    };
    for (auto const& c : cases)
        EXPECT_EQ(MakeConnectionString(c.provider, c.file.c_str()), c.expected)
            << Narrow(c.provider ? c.provider : L"(null)") << " " << Narrow(c.file);

    // Root can write to a file whatever its permission bits say, so the read-only case cannot be
    // set up for that user.
    if (geteuid() != 0) {
        std::wstring const readOnly = dir.File("r.sdf");
        Touch(readOnly);
        // Replaces the whole mode, so the write bits that Touch left are gone.
        std::filesystem::permissions(std::filesystem::path(readOnly), std::filesystem::perms::owner_read);
        EXPECT_EQ(MakeConnectionString(L"Tesmo.SDF", readOnly.c_str()), L"File=\"" + readOnly + L"\"; ReadOnly=true");
    }
}

TEST(VexaConnectionString, QuoteInAFileNameCannotAddNames)
{
    // Unescaped, the quote after the letter a would end the File value early, and ReadOnly and
    // Password would be read as entries of their own.
    std::wstring const file = L"/tmp/a\";ReadOnly=TRUE;Password=\"x.sqlite";
    std::wstring const text = MakeConnectionString(L"Tesmo.SQLite", file.c_str());
    // Reading the text back with the layer's parser checks what it means, not how the quote is
    // escaped: two entries, with File equal to the whole name.
    VexaConnectionString parsed(text.c_str());
    ASSERT_EQ(parsed.Items().size(), 2u);
    EXPECT_EQ(std::wstring(parsed.Get(L"File")), file);
    EXPECT_STREQ(parsed.Get(L"UseVexaMetadata"), L"TRUE");
    EXPECT_FALSE(parsed.Has(L"ReadOnly"));
}

TEST(VexaConnect, ExtensionChoosesTheProviderInAnyCase)
{
    ModelDir dir;
    for (char const* name : {"a.sdx", "b.SDX", "c.Sqlite", "d.db", "e.zyldb", "f.PVX"}) {
        std::wstring const file = dir.File(name);
        // Create gets a null provider and Connect an empty one; both leave the choice to the
        // extension.
        ASSERT_TRUE(DatabaseVexa::Create(file.c_str(), nullptr)) << name;
        DatabaseVexa db;
        ASSERT_TRUE(db.Connect(file.c_str(), L"", nullptr, false, true)) << name;
        EXPECT_STREQ(db.ProviderName(), L"Tesmo.SQLite");
        // The plain provider name allows reading columns by index; a name with a version suffix
        // does not, as VersionSuffixGetsTheSqliteStringButReadsByName shows.
        EXPECT_FALSE(db.MustAccessByName());
        EXPECT_NE(std::wstring(db.ConnectionString()).find(file), std::wstring::npos);
    }
}

TEST(VexaConnect, UnknownExtensionPrintsTheMappingMessage)
{
    ModelDir dir;
    // Only the last extension counts, so model.sqlite.bak is not taken for a SQLite file.
    for (char const* name : {"nodot", "model.txt", "model.sqlite.bak"}) {
        std::wstring const file = dir.File(name);
        DatabaseVexa db;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(db.Connect(file.c_str(), nullptr, nullptr, false, true)) << name;
        EXPECT_FALSE(DatabaseVexa::Create(file.c_str(), nullptr)) << name;
        std::string const err = testing::internal::GetCapturedStderr();
        std::string const line = "vexawrap error: Failed to map file extension to VEXA provider\n";
        // Connect and Create each print the line once, and nothing else may be printed.
        EXPECT_EQ(err, line + line) << name;
        // A refused Create must not leave a file behind.
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(file)));
    }
}

TEST(VexaConnect, FailureMessageMasksThePassword)
{
    DatabaseVexa db;
    testing::internal::CaptureStderr();
    // The folder does not exist, so opening fails after the connection string has been accepted.
    // The password in it must not reach the ConnStr part of the message.
    EXPECT_FALSE(
        db.Connect(L"File=\"/nonexistent/model.sqlite\";Password=secret", L"Tesmo.SQLite", nullptr, false, true));
    std::string const err = testing::internal::GetCapturedStderr();
    // rfind with position 0 tests whether the text starts with the prefix.
    EXPECT_EQ(err.rfind("VEXA connection failure: ", 0), 0u) << err;
    EXPECT_NE(err.find(", ConnStr: "), std::string::npos) << err;
    EXPECT_EQ(err.find("secret"), std::string::npos) << err;
    // A failed Connect must not keep a half-open connection.
    EXPECT_EQ(db.VexaConnection(), nullptr);
}

TEST(VexaConnect, CreateRefusesAnExistingFile)
{
    ModelDir dir;
    std::wstring const file = dir.File("m.sqlite");
    ASSERT_TRUE(DatabaseVexa::Create(file.c_str(), L"Tesmo.SQLite"));
    testing::internal::CaptureStderr();
    // The file from the first call is in the way now: the second call must fail and say so, not
    // overwrite the model.
    EXPECT_FALSE(DatabaseVexa::Create(file.c_str(), L"Tesmo.SQLite"));
    EXPECT_EQ(testing::internal::GetCapturedStderr().rfind("Failed to create database, because: ", 0), 0u);
}

TEST(VexaConnect, VexaConnectionAddsOneReference)
{
    ModelDir dir;
    std::wstring const file = dir.File("m.sqlite");
    ASSERT_TRUE(DatabaseVexa::Create(file.c_str(), nullptr));
    DatabaseVexa db;
    EXPECT_EQ(db.VexaConnection(), nullptr);
    // The last argument is false here, so the connection opens without its schema being read and
    // the database has no tables.
    ASSERT_TRUE(db.Connect(file.c_str(), nullptr, nullptr, false, false));
    EXPECT_EQ(db.Count(), 0) << "no schema asked for";
    VexaIConnection* a = db.VexaConnection();
    // Taken while a is held, so its reference is already counted and the next call must add
    // exactly one more. Each of the two is released by hand below.
    int const count = a->GetRefCount();
    VexaIConnection* b = db.VexaConnection();
    EXPECT_EQ(a, b);
    EXPECT_EQ(b->GetRefCount(), count + 1);
    b->Release();
    a->Release();

    // An adopted connection is read but not owned: it stays open.
    VexaPtr<VexaIConnection> own(LayerConnection(L"Tesmo.SQLite"));
    own->SetConnectionString(MakeConnectionString(L"Tesmo.SQLite", file.c_str()).c_str());
    own->Open();
    {
        // The inner scope destroys the adopting database before the state of the connection is
        // checked.
        DatabaseVexa adopted;
        EXPECT_TRUE(adopted.Connect(own.get()));
        EXPECT_STREQ(adopted.ProviderName(), L"Tesmo.SQLite");
    }
    EXPECT_EQ(own->GetConnectionState(), VexaConnectionState_Open);
}

TEST(VexaProviders, RegistryFirstBySubstring)
{
    FakeSource source;
    source.registered = {L"Tesmo.SQLite.3", L"Tesmo.SHP"};
    SourceScope scope(&source);
    testing::internal::CaptureStderr();
    // The name asked for need only be part of a registered one: Tesmo.SQLite finds Tesmo.SQLite.3,
    // and the registered name is the one passed on. The empty error output shows that the fallback
    // was not entered.
    VexaPtr<VexaIConnection> c(ProviderConnector::CreateProviderConnection(L"Tesmo.SQLite"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(c);
    EXPECT_EQ(source.created, std::vector<std::wstring>{L"Tesmo.SQLite.3"});
}

TEST(VexaProviders, VersionSuffixGetsTheSqliteStringButReadsByName)
{
    ModelDir dir;
    std::wstring const file = dir.File("m.sqlite");
    ASSERT_TRUE(DatabaseVexa::Create(file.c_str(), nullptr));
    {
        // Builds the model with the ordinary provider in a scope of its own, so this connection is
        // gone before the fake source is installed and the file is opened again.
        DatabaseVexa db;
        ASSERT_TRUE(db.Connect(file.c_str(), nullptr, nullptr, false, true));
        vexa::DatabaseDef def;
        ModelSchema(def);
        ASSERT_TRUE(db.SetSchema(def));
    }
    FakeSource source;
    source.registered = {L"Tesmo.SQLite.3"};
    SourceScope scope(&source);
    DatabaseVexa db;
    std::wstring const text = MakeConnectionString(L"Tesmo.SQLite.3", file.c_str());
    ASSERT_TRUE(db.Connect(text.c_str(), L"Tesmo.SQLite.3", nullptr, false, true));
    // The suffix is enough for the SQLite connection string, but the name is no longer exactly
    // Tesmo.SQLite, so rows are read by column name.
    EXPECT_TRUE(db.MustAccessByName());
    auto* roads = dynamic_cast<vexa::TableVexa*>(db[L"Roads"]);
    ASSERT_TRUE(roads);
    EXPECT_TRUE(roads->ReadsByName());
    // The table is new, so the store assigns 1, not the 999 that InsertRoad puts into the row; the
    // query below looks for that id.
    EXPECT_EQ(InsertRoad(*roads, Roads()[1]), 1);
    vexa::Row const* row = roads->Query(int64_t(1));
    ASSERT_TRUE(row);
    // Checks that reading by name puts each value into its own column: the second road is "b" with
    // 2 lanes.
    EXPECT_STREQ((*row)[Name].AsString(), L"b");
    EXPECT_EQ((*row)[Lanes].AsInt(), 2);
}

TEST(VexaProviders, EmptyRegistryWalksTheFallbackTableInOrderUntilOneConnects)
{
    std::vector<std::string> tried;
    FakeSource source;
    source.tried = &tried;
    // SDF cannot be loaded, SHP has no entry point, SQLite makes nothing,
    // SQLServerSpatial connects.
    source.modules = {{"SHPProvider", nullptr},
                      {"SQLiteProvider", &NoConnection},
                      {"SQLServerSpatialProvider", &SqliteConnection},
                      {"MySQLProvider", &SqliteConnection}};
    SourceScope scope(&source);
    testing::internal::CaptureStderr();
    // Tesmo.S is only the start of a name and fits several rows of the table, so there is more
    // than one candidate to walk through.
    VexaPtr<VexaIConnection> c(ProviderConnector::CreateProviderConnection(L"Tesmo.S"));
    std::string const err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(c);
    // The walk ends at the first connection. MySQLProvider could make one too, but must not be
    // asked.
    EXPECT_EQ(tried,
              (std::vector<std::string>{"SDFProvider", "SHPProvider", "SQLiteProvider", "SQLServerSpatialProvider"}));
    // SQLiteProvider loads and has an entry point, so its missing connection is passed over
    // without a line of its own.
    EXPECT_EQ(err, "No VEXA providers found. Missing providers.xml? Will try fallback now.\n"
                   "Failed to load provider: SDFProvider\n"
                   "Failed to find VEXA entry point: SHPProvider\n");

    // Nothing matches: null.
    tried.clear();
    // Captured only to keep the test output quiet; the text is not compared.
    testing::internal::CaptureStderr();
    EXPECT_EQ(ProviderConnector::CreateProviderConnection(L"Nobody"), nullptr);
    testing::internal::GetCapturedStderr();
    // A name that fits no row must not load a single module.
    EXPECT_TRUE(tried.empty());
}

TEST(VexaProviders, RegistryFailureFallsBackToTheBuiltInModules)
{
    FakeSource source;
    // An exception from the registry must be handled like an empty registry: the same message,
    // then the fallback.
    source.registryThrows = true;
    int count = 0;
    ProviderConnector::Module const* builtIn = ProviderConnector::BuiltInModules(count);
    // The fake hands out the real built-in modules, so the fallback has to end in a working
    // provider with the right name.
    source.modules.assign(builtIn, builtIn + count);
    SourceScope scope(&source);
    testing::internal::CaptureStderr();
    VexaPtr<VexaIConnection> c(ProviderConnector::CreateProviderConnection(L"Tesmo.SQLite"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "No VEXA providers found. Missing providers.xml? Will try fallback now.\n");
    ASSERT_TRUE(c);
    EXPECT_STREQ(c->GetProviderName(), L"Tesmo.SQLite");
}

TEST(VexaProviders, EveryFallbackRowHasItsBuiltInModule)
{
    int rows = 0, modules = 0;
    ProviderConnector::FallbackRow const* table = ProviderConnector::FallbackTable(rows);
    ProviderConnector::Module const* builtIn = ProviderConnector::BuiltInModules(modules);
    // Must be ASSERTs: the loop below indexes both arrays by the row count, and would run past the
    // end of a shorter module list.
    ASSERT_EQ(rows, 14);
    ASSERT_EQ(modules, 14);
    EXPECT_STREQ(table[0].provider, L"Tesmo.SDF");
    EXPECT_STREQ(table[13].module, "PostGISProvider");
    // One index serves both arrays, so a provider added to one must be added to the other at the
    // same place. Each entry point must make a connection that reports the provider name of its
    // row.
    for (int i = 0; i < rows; ++i) {
        EXPECT_STREQ(builtIn[i].name, table[i].module);
        VexaPtr<VexaIConnection> c(builtIn[i].createConnection());
        ASSERT_TRUE(c) << table[i].module;
        EXPECT_STREQ(c->GetProviderName(), table[i].provider);
    }
}

// A SQLite connection whose n-th command of one type cannot be made (every
// one from the n-th on with failAll).
class FailingCommands : public VexaIConnection {
public:
    // failAt counts from 1. The wrapper reports itself as Tesmo.SQLite and passes its calls on to
    // a real SQLite connection, so only the refused commands differ from normal use.
    FailingCommands(int type, int failAt, bool failAll = false)
        : VexaIConnection(L"Tesmo.SQLite")
        , m_inner(LayerConnection(L"Tesmo.SQLite"))
        , m_type(type)
        , m_failAt(failAt)
        , m_failAll(failAll)
    {
    }
    wchar_t const* GetConnectionString() override { return m_inner->GetConnectionString(); }
    void SetConnectionString(wchar_t const* text) override { m_inner->SetConnectionString(text); }
    VexaConnectionState Open() override { return m_inner->Open(); }
    void Close() override { m_inner->Close(); }
    VexaConnectionState GetConnectionState() override { return m_inner->GetConnectionState(); }
    VexaICommandCapabilities* GetCommandCapabilities() override { return m_inner->GetCommandCapabilities(); }
    VexaICommand* CreateCommand(int type) override
    {
        // Commands of other types stop at the first test and are not counted. For the chosen type
        // the increment runs exactly once, before m_made is compared again. With failAt 2 the
        // first command passes and the second throws; the third passes again unless failAll is
        // set.
        if (type == m_type && (++m_made == m_failAt || (m_failAll && m_made > m_failAt)))
            throw VexaException::Create(L"command refused");
        return m_inner->CreateCommand(type);
    }
    VexaITransaction* BeginTransaction() override { return m_inner->BeginTransaction(); }

private:
    VexaPtr<VexaIConnection> m_inner;
    int m_type;
    int m_failAt;
    bool m_failAll;
    int m_made = 0;
};

class FailingSource : public FakeSource {
public:
    // Registers the plain provider name, so the connector finds it in the registry and never
    // reaches the fallback.
    FailingSource(int type, int failAt, bool failAll = false) : m_type(type), m_failAt(failAt), m_failAll(failAll)
    {
        registered = {L"Tesmo.SQLite"};
    }
    VexaIConnection* CreateConnection(wchar_t const*) override
    {
        // Each connection is a new wrapper whose count starts at 0. The name is not added to
        // created, unlike in the base class.
        return new FailingCommands(m_type, m_failAt, m_failAll);
    }

private:
    int m_type, m_failAt;
    bool m_failAll;
};

// A model database with the test schema and the four roads.
std::wstring FilledModel(ModelDir const& dir)
{
    std::wstring const file = dir.File("m.sqlite");
    // EXPECT and not ASSERT: an ASSERT returns without a value, which does not compile in a
    // function that returns one.
    EXPECT_TRUE(DatabaseVexa::Create(file.c_str(), nullptr));
    // Local, so the connection that filled the file is gone on return and the tests open the model
    // anew.
    DatabaseVexa db;
    EXPECT_TRUE(db.Connect(file.c_str(), nullptr, nullptr, false, true));
    vexa::DatabaseDef def;
    ModelSchema(def);
    EXPECT_TRUE(db.SetSchema(def));
    for (auto const& r : Roads())
        InsertRoad(*db[L"Roads"], r);
    return file;
}

TEST(VexaConnect, ClassThatCannotBeReadLeavesNoEmptyTable)
{
    ModelDir dir;
    std::wstring const file = FilledModel(dir);
    // Refuses the second command of type 0 and no other; the expectations below place that refusal
    // on the class Notes.
    FailingSource source(0, 2);
    SourceScope scope(&source);
    DatabaseVexa db;
    // The password is added only to see that this message masks it too.
    std::wstring const text = MakeConnectionString(L"Tesmo.SQLite", file.c_str()) + L";Password=secret";
    testing::internal::CaptureStderr();
    // One class that cannot be read does not fail the whole connection; it is reported and left
    // out.
    ASSERT_TRUE(db.Connect(text.c_str(), L"Tesmo.SQLite", nullptr, false, true));
    std::string const err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("Can't query db object: Notes, ConnStr: ", 0), 0u) << err;
    EXPECT_EQ(err.find("secret"), std::string::npos) << err;
    ASSERT_EQ(db.Count(), 1);
    EXPECT_STREQ(db.Def()[0].Name(), L"Roads");
    // The name must find nothing, rather than a table without columns.
    EXPECT_EQ(db[L"Notes"], nullptr);
    EXPECT_TRUE(db[L"Roads"]);
}

TEST(VexaCounts, CountRetriesWithTheIdColumnThenScansOrGivesMinusOne)
{
    ModelDir dir;
    std::wstring const file = FilledModel(dir);
    std::wstring const text = MakeConnectionString(L"Tesmo.SQLite", file.c_str());
    struct Case {
        int failAt;
        bool failAll;
        int64_t withoutScan;
        int64_t withScan;
    };
    // The first aggregate refused: the retry counts. Every aggregate
    // refused: -1 without a scan, the rows read with one.
    for (Case c : {Case{1, false, 4, 4}, Case{1, true, -1, 4}}) {
        // A new source and database for each case, so the count of commands starts over.
        FailingSource source(47, c.failAt, c.failAll);
        SourceScope scope(&source);
        DatabaseVexa db;
        ASSERT_TRUE(db.Connect(text.c_str(), L"Tesmo.SQLite", nullptr, false, true));
        // With {1, false} the first attempt is refused and the retry gives 4. With {1, true} the
        // retry is refused as well, and without permission to scan only -1 is left.
        EXPECT_EQ(db[L"Roads"]->GetRowCount(nullptr, false), c.withoutScan);
        EXPECT_EQ(db[L"Roads"]->GetRowCount(nullptr, true), c.withScan);
    }

    // Extents without aggregates come from reading the geometries.
    FailingSource source(47, 1, true);
    SourceScope scope(&source);
    DatabaseVexa db;
    ASSERT_TRUE(db.Connect(text.c_str(), L"Tesmo.SQLite", nullptr, false, true));
    double box[4];
    // The box is min x, min y, max x, max y. The squares reach from (0, 0) to (1, 1), from (10,
    // 10) to (12, 12) and from (20, 0) to (21, 1), which together give 0, 0, 21, 12. The fourth
    // road has no geometry and must not change the box.
    db[L"Roads"]->GetExtent(box, nullptr);
    EXPECT_EQ(box[0], 0.0);
    EXPECT_EQ(box[1], 0.0);
    EXPECT_EQ(box[2], 21.0);
    EXPECT_EQ(box[3], 12.0);
}

// ---- schema mapping ---------------------------------------------------------

TEST(VexaSchemaMapping, PropertiesOfEveryKindBecomeColumns)
{
    VexaPtr<VexaFeatureSchema> schema(VexaFeatureSchema::Create(L"S", nullptr));
    VexaPtr<VexaClassCollection> classes(schema->GetClasses());
    VexaPtr<VexaFeatureClass> cls(VexaFeatureClass::Create(L"C", nullptr));
    VexaPtr<VexaPropertyDefinitionCollection> props(cls->GetProperties());
    VexaPtr<VexaDataPropertyDefinitionCollection> ids(cls->GetIdentityProperties());
    VexaPtr<VexaDataPropertyDefinition> a(VexaDataPropertyDefinition::Create(L"A", nullptr));
    a->SetDataType(VexaDataType_Int32);
    // The description of the identity property carries the tag of the table. Only the leading
    // number counts, so this text gives the tag 42 below.
    a->SetDescription(L"42x");
    VexaPtr<VexaGeometricPropertyDefinition> g(VexaGeometricPropertyDefinition::Create(L"G", nullptr));
    g->SetSpatialContextAssociation(L"ctx");
    VexaPtr<VexaObjectPropertyDefinition> o(VexaObjectPropertyDefinition::Create(L"O", nullptr));
    props->Add(a.get());
    props->Add(g.get());
    props->Add(o.get());
    ids->Add(a.get());
    cls->SetGeometryProperty(g.get());

    // Defaults per data type.
    struct Default {
        wchar_t const* name;
        VexaDataType type;
        wchar_t const* text;
    };
    // These become the columns 3 to 8, after A, G and O. The texts are converted to the type of
    // the column: 12abc gives the integer 12 and 2.5e1 the real 25. The last two rows are expected
    // to give a null default.
    Default const defaults[] = {{L"B", VexaDataType_Boolean, L"TRUE"}, {L"I", VexaDataType_Int64, L"12abc"},
                                {L"D", VexaDataType_Double, L"2.5e1"}, {L"T", VexaDataType_String, L"text"},
                                {L"L", VexaDataType_BLOB, L"00"},      {L"E", VexaDataType_String, L""}};
    for (auto const& d : defaults) {
        VexaPtr<VexaDataPropertyDefinition> p(VexaDataPropertyDefinition::Create(d.name, nullptr));
        p->SetDataType(d.type);
        p->SetDefaultValue(d.text);
        props->Add(p.get());
    }
    classes->Add(cls.get());

    // The geometry names its system by the association "ctx". The match stands second, so taking
    // the first entry without a search would fail.
    vexa::CoordSys const systems[] = {{L"other", L"X", L""}, {L"ctx", L"LL84", L"wkt"}};
    vexa::DatabaseDef def;
    vexa::SchemaToDbDef(def, schema.get(), systems, 2);
    EXPECT_STREQ(def.Name(), L"S");
    ASSERT_EQ(def.Count(), 1);
    vexa::TableDef const& t = def[0];
    EXPECT_STREQ(t.SchemaName(), L"S");
    // A, G and O plus the six properties with defaults.
    ASSERT_EQ(t.ColumnCount(), 9);
    EXPECT_STREQ(t[0].Name(), L"A");
    EXPECT_EQ(t[1].Type(), vexa::ColumnDef::Geometry);
    // The geometry property was never given any types, and its column then accepts all of them.
    EXPECT_EQ(t[1].GeomTypes(), VexaGeometricType_All);
    ASSERT_TRUE(t[1].SRS());
    EXPECT_STREQ(t[1].SRS()->Code(), L"LL84");
    EXPECT_STREQ(t[2].Name(), L"");
    // An object property has no column type but still takes its place, so the column indexes keep
    // matching the order of the properties.
    EXPECT_EQ(t[2].Type(), vexa::ColumnDef::Unset);
    EXPECT_EQ(t.IndexOfID(), 0);
    EXPECT_EQ(t.IndexOfGeom(), 1);
    EXPECT_EQ(t.Tag(), 42);
    EXPECT_EQ(t[3].DefaultValue().Type(), vexa::Value::TypeBool);
    EXPECT_TRUE(t[3].DefaultValue().AsBool());
    EXPECT_EQ(t[4].DefaultValue().Type(), vexa::Value::TypeInt);
    EXPECT_EQ(t[4].DefaultValue().AsInt(), 12);
    EXPECT_EQ(t[5].DefaultValue().AsReal(), 25.0);
    EXPECT_STREQ(t[6].DefaultValue().AsString(), L"text");
    EXPECT_TRUE(t[7].DefaultValue().IsNull());
    EXPECT_TRUE(t[8].DefaultValue().IsNull());

    // Back to a class: the other-kind column has nothing to give.
    VexaPtr<VexaClassDefinition> back(vexa::TableDefToVexaClass(t));
    EXPECT_EQ(back->GetClassType(), VexaClassType_FeatureClass);
    VexaPtr<VexaPropertyDefinitionCollection> backProps(back->GetProperties());
    // One less than the nine columns: the Unset one is left out.
    EXPECT_EQ(backProps->GetCount(), 8);
    VexaPtr<VexaDataPropertyDefinitionCollection> backIds(back->GetIdentityProperties());
    ASSERT_EQ(backIds->GetCount(), 1);
    VexaPtr<VexaDataPropertyDefinition> id(backIds->GetItem(0));
    // The tag is written back as a plain number, so the x of the original description does not
    // survive the round trip.
    EXPECT_STREQ(id->GetDescription(), L"42");
    // The source property set neither flag; an identity column comes back as assigned by the store
    // and never null.
    EXPECT_TRUE(id->GetIsAutoGenerated());
    EXPECT_FALSE(id->GetNullable());
    VexaPtr<VexaGeometricPropertyDefinition> geometry(
        static_cast<VexaFeatureClass*>(back.get())->GetGeometryProperty());
    ASSERT_TRUE(geometry);
    EXPECT_STREQ(geometry->GetSpatialContextAssociation(), L"ctx");
    VexaPtr<VexaPropertyDefinition> flag(backProps->FindItem(L"B"));
    // The default went through a boolean value, so TRUE comes back as the text of that value, in
    // lower case.
    EXPECT_STREQ(static_cast<VexaDataPropertyDefinition*>(flag.get())->GetDefaultValue(), L"true");
}

TEST(VexaSchemaMapping, TagZeroWritesNoDescriptionAndPlainTablesArePlainClasses)
{
    vexa::DatabaseDef def;
    ModelSchema(def);
    VexaPtr<VexaClassDefinition> notes(vexa::TableDefToVexaClass(def[1]));
    // Notes has -1 as its geometry index, which makes it a plain class and not a feature class.
    EXPECT_EQ(notes->GetClassType(), VexaClassType_Class);
    VexaPtr<VexaDataPropertyDefinitionCollection> ids(notes->GetIdentityProperties());
    ASSERT_EQ(ids->GetCount(), 1);
    VexaPtr<VexaDataPropertyDefinition> id(ids->GetItem(0));
    // Tag 0 stands for no tag: the description stays null instead of becoming the text 0, while
    // the tag 7 of Roads is written below.
    EXPECT_EQ(id->GetDescription(), nullptr);
    VexaPtr<VexaClassDefinition> roads(vexa::TableDefToVexaClass(def[0]));
    VexaPtr<VexaDataPropertyDefinitionCollection> roadIds(roads->GetIdentityProperties());
    VexaPtr<VexaDataPropertyDefinition> roadId(roadIds->GetItem(0));
    EXPECT_STREQ(roadId->GetDescription(), L"7");
}

TEST(VexaSchemaMapping, SharedCoordinateSystemMakesOneSpatialContext)
{
    ModelDir dir;
    std::wstring const file = dir.File("m.sqlite");
    ASSERT_TRUE(DatabaseVexa::Create(file.c_str(), nullptr));
    DatabaseVexa db;
    ASSERT_TRUE(db.Connect(file.c_str(), nullptr, nullptr, false, true));

    using vexa::ColumnDef;
    vexa::CoordSys const utm(L"UTM", L"UTM84-32N", L"");
    ColumnDef columns[2];
    columns[0].Initialize(L"Id", ColumnDef::Int32, 0, vexa::Value(), nullptr);
    columns[1].Initialize(L"Shape", ColumnDef::Geometry, ColumnDef::GeomAll, vexa::Value(), &utm);
    vexa::TableDef* tables = new vexa::TableDef[2];
    // Both tables are given the same column array, so their geometry columns refer to one
    // coordinate system; only the names and the tags differ.
    tables[0].Initialize(L"", L"One", columns, 2, 0, 1, 1);
    tables[1].Initialize(L"", L"Two", columns, 2, 0, 1, 2);
    vexa::DatabaseDef def;
    def.Initialize(L"", tables, 2);
    ASSERT_TRUE(db.SetSchema(def));
    ASSERT_EQ(db.Count(), 2);
    // Looks at the second table, whose system has to be found although the context was made for
    // the first.
    EXPECT_STREQ(db[L"Two"]->Def().Geom().SRS()->Code(), L"UTM84-32N");

    // VexaConnection adds a reference for the caller, and the smart pointer takes it over and
    // releases it.
    VexaPtr<VexaIConnection> connection(db.VexaConnection());
    VexaPtr<VexaIGetSpatialContexts> command(
        static_cast<VexaIGetSpatialContexts*>(connection->CreateCommand(VexaCommandType_GetSpatialContexts)));
    VexaPtr<VexaISpatialContextReader> reader(command->Execute());
    std::vector<std::wstring> names;
    while (reader->ReadNext())
        names.push_back(reader->GetName());
    // A context written once per table instead of once per system would show up as a second name
    // here.
    EXPECT_EQ(names, std::vector<std::wstring>{L"UTM"});
}
