// The provider registry, the connection manager and connection strings.

#include "ProviderTestUtil.h"

#include "VexaConnectionString.h"
#include "VexaIProviderRegistry.h"
#include "VexaIoMemoryStream.h"
#include "VexaIoTextWriter.h"
#include "VexaProvider.h"
#include "VexaProviderCollection.h"

using namespace vexatest;

// Checks the list of providers, the making of connections by provider name, and the parsing,
// printing and masking of connection strings. Connections come from NewConnection or the
// connection manager, and ThrownMessage gives the text of an expected failure so that its wording
// can be tested. The connection string tests work on VexaConnectionString alone and open nothing.
// The last test passes a configuration through a memory stream to a connection.
TEST(VexaProviderRegistry, ListsEveryKnownProviderInAFixedOrder)
{
    VexaPtr<VexaIProviderRegistry> registry(VexaFeatureAccessManager::GetProviderRegistry());
    VexaPtr<VexaProviderCollection> providers(registry->GetProviders());
    std::vector<std::wstring> names;
    for (int i = 0; i < providers->GetCount(); ++i) {
        VexaPtr<VexaProvider> p(providers->GetItem(i));
        names.push_back(p->GetName());
        EXPECT_STRNE(p->GetDisplayName(), L"");
    }
    std::vector<std::wstring> const expected = {L"Tesmo.SQLite",
                                                L"Tesmo.SDF",
                                                L"Tesmo.SHP",
                                                L"Tesmo.WFS",
                                                L"Tesmo.PostgreSQL",
                                                L"Tesmo.PostGIS",
                                                L"Tesmo.MySQL",
                                                L"Tesmo.ODBC",
                                                L"Tesmo.OGR",
                                                L"Velmora.DesignService",
                                                L"Velmora.Oracle",
                                                L"Velmora.SqlServer",
                                                L"Tesmo.SQLServerSpatial",
                                                L"Tesmo.ArcSDE",
                                                L"Tesmo.WMS"};
    // Vector equality covers length and order, so a provider that is added, dropped or moved fails
    // the test until the list above is changed.
    EXPECT_EQ(names, expected);
}

// These names are listed and a connection can be created for them; the failure comes only at Open.
TEST(VexaProviderRegistry, ProvidersKnownByNameOnlyFailToConnectWithAClearMessage)
{
    for (wchar_t const* name : {L"Tesmo.SDF", L"Velmora.DesignService", L"Velmora.Oracle", L"Velmora.SqlServer",
                                L"Tesmo.SQLServerSpatial", L"Tesmo.ArcSDE", L"Tesmo.WMS"}) {
        VexaPtr<VexaIConnection> c = NewConnection(name, L"File=\"/tmp/x.sdf\"; ReadOnly=true");
        // The text comes back exactly as given, including the blank after the semicolon, not in
        // the normal form.
        EXPECT_EQ(std::wstring(c->GetConnectionString()), L"File=\"/tmp/x.sdf\"; ReadOnly=true");
        std::wstring const msg = ThrownMessage([&] { c->Open(); });
        EXPECT_NE(msg.find(name), std::wstring::npos) << Narrow(msg);
        EXPECT_NE(msg.find(L"not available"), std::wstring::npos) << Narrow(msg);
    }
    VexaPtr<VexaIConnectionManager> manager(VexaFeatureAccessManager::GetConnectionManager());
    // A name with a version suffix is not matched to the provider without it, and the refusal
    // comes from CreateConnection already, before any Open.
    EXPECT_NE(ThrownMessage([&] {
                  VexaPtr<VexaIConnection>(manager->CreateConnection(L"Tesmo.SQLite.3.0"));
              }).find(L"Unknown provider"),
              std::wstring::npos);
}

TEST(VexaConnectionString, QuotedValuesHoldSeparatorsAndQuotes)
{
    struct Case {
        wchar_t const* text;
        wchar_t const* key;
        wchar_t const* value;
    };
    // Within quotes a semicolon or equals sign is plain text and a doubled quote stands for one:
    // 'it''s;=x' gives it's;=x. Blanks around keys and unquoted values are dropped, empty pairs
    // are skipped, and keys match without regard to case, as usevexametadata shows.
    std::vector<Case> const cases = {
        {L"File=\"C:\\a;b=c.sdx\";UseVexaMetadata=TRUE", L"File", L"C:\\a;b=c.sdx"},
        {L"File=\"/m/x.db\";UseVexaMetadata=TRUE", L"usevexametadata", L"TRUE"},
        {L"File=\"/m/x.sdf\"; ReadOnly=false", L"ReadOnly", L"false"},
        {L"DefaultFileLocation=\"/d/roads.shp\";", L"DefaultFileLocation", L"/d/roads.shp"},
        {L"Password='it''s;=x' ; User = bob ", L"Password", L"it's;=x"},
        {L"Password='it''s;=x' ; User = bob ", L"User", L"bob"},
        {L"A=\"say \"\"hi\"\"\"", L"A", L"say \"hi\""},
        {L" ; ;A=;B=2", L"A", L""},
    };
    for (auto const& c : cases) {
        VexaConnectionString cs(c.text);
        // A key with an empty value, as in "A=", must still be found: Get returns an empty string
        // for it, not null.
        ASSERT_TRUE(cs.Get(c.key)) << Narrow(c.text);
        EXPECT_STREQ(cs.Get(c.key), c.value) << Narrow(c.text);
        // The normal form reads back to the same values.
        VexaConnectionString again(cs.ToString().c_str());
        EXPECT_STREQ(again.Get(c.key), c.value);
    }
}

TEST(VexaConnectionString, MalformedTextsAreRefusedWithoutEchoingThem)
{
    // In turn: a quote never closed, a word without an equals sign, an empty key, and text after
    // the closing quote.
    for (wchar_t const* text : {L"Password=\"secret", L"secret", L"=secret", L"Password=\"secret\"x"}) {
        std::wstring const msg = ThrownMessage([&] { VexaConnectionString cs(text); });
        // The message tells where the text is wrong, and the next check makes sure it does not
        // quote the text, which may hold a password.
        EXPECT_NE(msg.find(L"position"), std::wstring::npos) << Narrow(text);
        EXPECT_EQ(msg.find(L"secret"), std::wstring::npos) << Narrow(msg);
    }
    // Mask does not throw on a text that cannot be parsed; it returns a fixed phrase with nothing
    // of the input in it.
    EXPECT_EQ(VexaConnectionString::Mask(L"Password=\"secret"), L"(malformed connection string)");
    // The quoted semicolon belongs to the password, so "a;b" is replaced whole. Service gains
    // quotes because the masked text is printed in the normal form.
    EXPECT_EQ(VexaConnectionString::Mask(L"Service=db;UserPassword=\"a;b\";Pwd=x"),
              L"Service=\"db\";UserPassword=*****;Pwd=*****");
}

TEST(VexaConnectionString, PasswordsInsideAGdalDataSourceNameAreMasked)
{
    // A GDAL data source name given as the connection text reads as one
    // pair whose value lists blank-separated key=value words: the password
    // goes, what names the store stays.
    struct Case {
        wchar_t const* text;
        // A piece that must appear in the masked text, not the whole of it. It can start at the
        // value, as in "city host=/tmp", which leaves open how the value is quoted.
        wchar_t const* kept;
    };
    // In the case that starts with PG:password the password word is part of the pair's own key,
    // not a word inside the value.
    Case const cases[] = {
        {L"PG:dbname=city host=/tmp user=bob password=s3cret port=5432",
         L"city host=/tmp user=bob password=***** port=5432"},
        {L"PG:dbname=city PASSWORD='s3 cret' port=5432", L"city PASSWORD=*****"},
        {L"PG:dbname=city host=h pwd=s3cret", L"city host=h pwd=*****"},
        {L"PG:password=s3cret dbname=city", L"PG:password=*****"},
        {L"File=\"/d/a.gpkg\"", L"File=\"/d/a.gpkg\""},
    };
    for (Case const& c : cases) {
        std::wstring const masked = VexaConnectionString::Mask(c.text);
        // Every password in the cases starts with s3 and nothing else contains it, so finding it
        // means that a password got through.
        EXPECT_EQ(masked.find(L"s3"), std::wstring::npos) << Narrow(masked);
        EXPECT_NE(masked.find(c.kept), std::wstring::npos) << Narrow(masked);
    }
}

TEST(VexaConnectionString, ConfigurationStreamsReachTheConnectionAsText)
{
    VexaPtr<VexaIoMemoryStream> stream(VexaIoMemoryStream::Create(4096));
    VexaPtr<VexaIoTextWriter> writer(VexaIoTextWriter::Create(stream.get()));
    // One character beyond ASCII and one beyond the 16-bit range, which needs a surrogate pair
    // where wchar_t has 16 bits.
    writer->Write(L"<Config name=\"\u00e4\U0001F600\"/>");
    VexaPtr<VexaIConnection> c = NewConnection(L"Tesmo.ODBC", L"DataSourceName=x");
    // The stream is handed over as the writer left it, without a rewind, and the connection has
    // not been opened.
    c->SetConfiguration(stream.get());
    EXPECT_EQ(std::wstring(c->GetConfiguration()), L"<Config name=\"\u00e4\U0001F600\"/>");
}
