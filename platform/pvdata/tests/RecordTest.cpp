#include "PvdataFixture.h"

#include "City.h"
#include "CityObject.h"
#include "ConnectionCredentials.h"
#include "DataSource.h"
#include "Layer.h"
#include "VexaFilter.h"
#include "VexaPtr.h"
#include "VexaStringValue.h"

#include <sqlite3.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

using pvdatatest::Model;
using zyl::W2A_SLOW;

namespace {

std::wstring RecordSquare(double x, double y, double s)
{
    auto n = [](double v) { return std::to_wstring(static_cast<long long>(v)); };
    return L"POLYGON ((" + n(x) + L" " + n(y) + L", " + n(x + s) + L" " + n(y) + L", " + n(x + s) + L" " + n(y + s) +
           L", " + n(x) + L" " + n(y + s) + L", " + n(x) + L" " + n(y) + L"))";
}

int64_t InsertBuilding(zyl::CityObject& o, const std::wstring& source, const std::wstring& external, double x)
{
    o.clear();
    EXPECT_TRUE(o.setDataSourceID(source));
    EXPECT_TRUE(o.setExternalID(external));
    EXPECT_TRUE(o.setName(L"b " + external));
    EXPECT_TRUE(o.setElevationOffset(1.5));
    EXPECT_TRUE(o.setGeometryText(RecordSquare(x, 10, 5).c_str()));
    int64_t id = 0;
    EXPECT_TRUE(o.insert(&id));
    return id;
}

std::string RawText(const std::wstring& file, const std::string& sql)
{
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open_v2(W2A_SLOW(file).c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK) {
            while (sqlite3_step(s) == SQLITE_ROW)
                for (int c = 0; c < sqlite3_column_count(s); ++c) {
                    const unsigned char* t = sqlite3_column_text(s, c);
                    out += t ? reinterpret_cast<const char*>(t) : "";
                    out += "|";
                }
            sqlite3_finalize(s);
        }
    }
    sqlite3_close(db);
    return out;
}

} // namespace

TEST(PvdataRecords, CityObjectInsertReadUpdateAndRemoveWithCounts)
{
    Model model;
    zyl::CityObject o(model.Db(), L"Buildings");
    ASSERT_TRUE(o.isValid());
    EXPECT_EQ(13, o.classID());
    EXPECT_TRUE(o.beginBulk());
    const int64_t a = InsertBuilding(o, L"src-a", L"A1", 0);
    const int64_t b = InsertBuilding(o, L"src-a", L"A2", 100);
    const int64_t c = InsertBuilding(o, L"src-b", L"B1", 200);
    EXPECT_TRUE(o.endBulk());
    EXPECT_GT(a, 0);
    EXPECT_EQ(a + 1, b);
    EXPECT_EQ(b + 1, c);

    ASSERT_TRUE(o.queryAndRead(b));
    EXPECT_EQ(b, o.getID());
    EXPECT_EQ(L"A2", o.getExternalID());
    EXPECT_EQ(L"src-a", o.getDataSourceID());
    EXPECT_EQ(L"b A2", o.getName());
    EXPECT_DOUBLE_EQ(1.5, o.getElevationOffset());
    EXPECT_TRUE(o.isNull(zyl::CityObject::_Link()));
    EXPECT_TRUE(o.isNull(L"NoSuchColumn"));
    EXPECT_FALSE(o.setValue(L"NoSuchColumn", 1.0));
    const zyl::BBox<2, double> box = o.getExtentOfGeometry();
    EXPECT_DOUBLE_EQ(100, box.min[0]);
    EXPECT_DOUBLE_EQ(15, box.max[1]);
    EXPECT_FALSE(o.queryAndRead(c + 1000));

    // Update one by id, then by filter with a count.
    ASSERT_TRUE(o.queryAndRead(a));
    EXPECT_TRUE(o.setDescription(L"first"));
    EXPECT_TRUE(o.update());
    VexaPtr<VexaFilter> srcA(zyl::CityObject::CreateFilterByDataSourceID(L"src-a", VexaComparisonOperations_EqualTo));
    o.clear();
    EXPECT_TRUE(o.setValue(zyl::CityObject::_Link(), L"http://example.org/a"));
    EXPECT_EQ(2, o.update(srcA.get()));
    ASSERT_TRUE(o.queryAndRead(a));
    EXPECT_EQ(L"first", o.getDescription()) << "an update by filter writes only the values set";
    EXPECT_EQ(L"http://example.org/a", o.getLink());
    ASSERT_TRUE(o.queryAndRead(c));
    EXPECT_TRUE(o.isNull(zyl::CityObject::_Link()));

    EXPECT_EQ(2, o.queryCount(srcA.get()));
    const zyl::BBox<2, double> extent = o.queryExtent(srcA.get());
    EXPECT_DOUBLE_EQ(0, extent.min[0]);
    EXPECT_DOUBLE_EQ(105, extent.max[0]);
    EXPECT_EQ(2, o.remove(srcA.get()));
    EXPECT_EQ(0, o.remove(srcA.get()));
    EXPECT_TRUE(o.queryIsEmpty(srcA.get()));
    EXPECT_TRUE(o.queryExtent(srcA.get()).isEmpty()) << "the extent of nothing is the empty box";
    EXPECT_TRUE(o.remove(c));
    EXPECT_TRUE(o.queryIsEmpty(nullptr));
    EXPECT_TRUE(o.queryExtent(nullptr).isEmpty());
}

TEST(PvdataRecords, ExternalIdFilterFollowsItsStringValue)
{
    Model model;
    zyl::CityObject o(model.Db(), L"Markups");
    ASSERT_TRUE(o.isValid());
    InsertBuilding(o, L"s", L"X", 0);
    InsertBuilding(o, L"s", L"Y", 10);
    InsertBuilding(o, L"s", L"Y", 20);
    VexaPtr<VexaStringValue> value(VexaStringValue::Create(L"X"));
    VexaPtr<VexaFilter> filter(
        zyl::CityObject::CreateFilterByExternalID(value.get(), VexaComparisonOperations_EqualTo));
    const struct {
        const wchar_t* id;
        int64_t count;
    } cases[] = {{L"X", 1}, {L"Y", 2}, {L"Z", 0}, {L"x", 0}, {L"' OR 1=1 --", 0}};
    for (const auto& c : cases) {
        value->SetString(c.id);
        EXPECT_EQ(c.count, o.queryCount(filter.get())) << W2A_SLOW(c.id);
        int64_t read = 0;
        o.querySequential(filter.get(), zyl::DatabaseObject::_ID(), true);
        while (o.readNext()) {
            EXPECT_EQ(std::wstring(c.id), o.getExternalID());
            ++read;
        }
        o.endQuery();
        EXPECT_EQ(c.count, read);
    }
}

TEST(PvdataRecords, TwoAccessorsOfOneClassOnOneThreadKeepTheirOwnQueries)
{
    Model model;
    zyl::CityObject writer(model.Db(), L"Trees");
    for (int i = 0; i < 5; ++i)
        InsertBuilding(writer, L"s", std::to_wstring(i), i * 10);
    zyl::CityObject outer(model.Db(), L"Trees");
    zyl::CityObject inner(model.Db(), L"Trees");
    outer.querySequential(nullptr, zyl::DatabaseObject::_ID(), true);
    int rows = 0;
    while (outer.readNext()) {
        ++rows;
        EXPECT_TRUE(inner.queryAndRead(outer.getID()));
        EXPECT_EQ(outer.getExternalID(), inner.getExternalID());
    }
    outer.endQuery();
    EXPECT_EQ(5, rows);
}

TEST(PvdataRecords, UnknownClassGivesAnInvalidAccessor)
{
    Model model;
    zyl::CityObject o(model.Db(), L"NoSuchClass");
    EXPECT_FALSE(o.isValid());
    EXPECT_FALSE(o.insert(nullptr));
    EXPECT_FALSE(o.readNext());
    EXPECT_EQ(-1, o.remove(static_cast<VexaFilter*>(nullptr)));
    zyl::CityObject journal(model.Db(), L"__journal_Buildings");
    EXPECT_FALSE(journal.isValid());
}

TEST(PvdataRecords, CityItemRoundTrip)
{
    Model model;
    zyl::City city(model.Db());
    ASSERT_TRUE(city.read()) << "Create writes the model item";
    EXPECT_EQ(L"city", city.getName());
    zyl::BBox<2, double> box;
    box.min[0] = -5.25;
    box.min[1] = 2;
    box.max[0] = 1e6;
    box.max[1] = 3.5;
    EXPECT_TRUE(city.setExtent(box));
    EXPECT_TRUE(city.setMaxTileSize(512));
    EXPECT_TRUE(city.setSkyType(2));
    EXPECT_TRUE(city.setSkyTex(L"skies/dawn.dds"));
    EXPECT_TRUE(city.setGenerateDateTime(L"2026-12-17 04:00:00"));
    EXPECT_TRUE(city.write());
    zyl::City again(model.Db());
    ASSERT_TRUE(again.read());
    EXPECT_EQ(city.getID(), again.getID());
    const auto read = again.getExtent();
    EXPECT_DOUBLE_EQ(-5.25, read.min[0]);
    EXPECT_DOUBLE_EQ(1e6, read.max[0]);
    EXPECT_EQ(512, again.getMaxTileSize());
    EXPECT_FALSE(again.isMaxTileSizeNull());
    EXPECT_EQ(2, again.getSkyType());
    EXPECT_EQ(L"skies/dawn.dds", again.getSkyTex());
    EXPECT_EQ(L"2026-12-17T04:00:00.000", again.getGenerateDateTime());
}

TEST(PvdataRecords, LayerClassNamesGiveClassIds)
{
    Model model;
    zyl::Layer layer(model.Db());
    layer.setName(L"Layer 1");
    layer.setClassNames(L"Buildings;NoSuch;;Trees");
    layer.setNamePrefix(L"city_");
    layer.setOrigin(1, 2, 3);
    int64_t id = 0;
    ASSERT_TRUE(layer.insert(&id));
    zyl::Layer read(model.Db());
    read.querySequential(nullptr, nullptr, true);
    ASSERT_TRUE(read.readNext());
    EXPECT_FALSE(read.readNext());
    read.endQuery();
    EXPECT_EQ(id, read.getID());
    EXPECT_EQ(L"Buildings;NoSuch;;Trees", read.getClassNames());
    EXPECT_EQ((std::vector<int>{13, 8}), read.getClassIDs());
    double x, y, z;
    read.getOrigin(x, y, z);
    EXPECT_EQ(3.0, z);
    for (const auto& c :
         std::vector<std::pair<std::wstring, int64_t>>{{L"city", 1}, {L"city_", 1}, {L"c%", 0}, {L"town", 0}}) {
        VexaPtr<VexaFilter> f(zyl::Layer::CreateFilterByNamePrefix(c.first.c_str()));
        EXPECT_EQ(c.second, read.queryCount(f.get())) << W2A_SLOW(c.first);
    }
}

TEST(PvdataRecords, CredentialsParseAndReplace)
{
    struct Case {
        std::wstring connection;
        bool hasUser;
        std::wstring user;
        bool hasPassword;
        std::wstring password;
    };
    const Case cases[] = {
        {L"Server=db;User=anna;Password=s3cret;Database=city", true, L"anna", true, L"s3cret"},
        {L"server=db; UID = bob ; PWD=\"a;b\"\"c\"", true, L"bob", true, L"a;b\"c"},
        {L"PG:dbname=city user=carl password=pw host=h", true, L"carl", true, L"pw"},
        {L"File=/data/roads.shp", false, L"", false, L""},
        {L"/data/my roads.shp", false, L"", false, L""},
        // An ODBC connection string given whole: its credentials inside.
        {L"ConnectionString=\"DRIVER=SQLite3;Database=/d/a.db;UID=dora;PWD=odbc\"", true, L"dora", true, L"odbc"},
        // ODBC's braces, GDAL's comma form, libpq's single quotes.
        {L"DRIVER={SQLite3 ODBC Driver};Database=/d/a.db;UID=u;PWD={a;b}}c}", true, L"u", true, L"a;b}c"},
        {L"ConnectionString=\"DRIVER={x};UID=dora;PWD={a;b}\"", true, L"dora", true, L"a;b"},
        {L"MYSQL:city,user=root,password=TopSecret,host=db", true, L"root", true, L"TopSecret"},
        {L"PG:dbname=city user=carl password='a b\\'c' host=h", true, L"carl", true, L"a b'c"},
        // The user information of a URL, wherever the URL stands.
        {L"https://ann:p%40ss@example.com/wfs?x=1", true, L"ann", true, L"p@ss"},
        {L"WFS:https://ann:pw@example.com/wfs", true, L"ann", true, L"pw"},
        {L"/vsicurl/https://ann:pw@example.com/dem.tif", true, L"ann", true, L"pw"},
        {L"https://example.com/a@b/dem.tif", false, L"", false, L""},
        {L"OCI:scott/tiger@orcl:roads", true, L"scott", true, L"tiger"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(W2A_SLOW(c.connection));
        bool hasUser, hasPassword;
        std::wstring user, password;
        zyl::DataSource::extractConnectionCredentials(c.connection, hasUser, user, hasPassword, password);
        EXPECT_EQ(c.hasUser, hasUser);
        EXPECT_EQ(c.user, user);
        EXPECT_EQ(c.hasPassword, hasPassword);
        EXPECT_EQ(c.password, password);
        // Replacing and extracting again gives what was put in.
        const std::wstring replaced =
            zyl::DataSource::replaceConnectionCredentials(c.connection, L"new user", L"p;w \"x\"");
        zyl::DataSource::extractConnectionCredentials(replaced, hasUser, user, hasPassword, password);
        EXPECT_EQ(L"p;w \"x\"", password) << W2A_SLOW(replaced);
        EXPECT_TRUE(hasPassword);
        if (c.hasUser) {
            EXPECT_EQ(L"new user", user);
        }
    }
    EXPECT_EQ(L"Server=db;User=anna;Password=;Database=city",
              zyl::DataSource::replaceConnectionCredentials(L"Server=db;User=anna;Password=s3cret;Database=city",
                                                            nullptr, L""));
}

// What a record keeps of a connection or configuration string: the same
// string with the password, wherever it stands, replaced by the sentinel.
TEST(PvdataRecords, ARecordKeepsStringsWithTheirPasswordHidden)
{
    const std::wstring hidden = zyl::DataSource::CONNECTION_PASSWORD_SENTINEL;
    const struct {
        std::wstring text, kept;
    } cases[] = {
        {L"Server=db;User=anna;Password=s3cret", L"Server=db;User=anna;Password=" + hidden},
        {L"PG:dbname=city user=carl password=pw", L"PG:dbname=city user=carl password=" + hidden},
        {L"ConnectionString=\"DRIVER=SQLite3;PWD=odbc;Database=/d/a.db\"",
         L"ConnectionString=\"DRIVER=SQLite3;PWD=" + hidden + L";Database=/d/a.db\""},
        {L"DRIVER={SQLite3 ODBC Driver};UID=u;PWD={a;b};Database=/d/a.db",
         L"DRIVER={SQLite3 ODBC Driver};UID=u;PWD={" + hidden + L"};Database=/d/a.db"},
        {L"MYSQL:city,user=root,password=TopSecret,host=db", L"MYSQL:city,user=root,password=" + hidden + L",host=db"},
        {L"PG:dbname=city password='a b' user=carl", L"PG:dbname=city password='" + hidden + L"' user=carl"},
        {L"https://ann:TopSecret@example.com/wfs", L"https://ann:" + hidden + L"@example.com/wfs"},
        {L"Url=https://ann:a;b@example.com/x;Layer=roads",
         L"Url=https://ann:" + hidden + L"@example.com/x;Layer=roads"},
        {L"OCI:scott/tiger@orcl", L"OCI:scott/" + hidden + L"@orcl"},
        {L"<cfg/>", L"<cfg/>"},
        {L"File=/data/roads.shp", L"File=/data/roads.shp"},
        {L"", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(W2A_SLOW(c.text));
        EXPECT_EQ(c.kept, zyl::DataSource::withHiddenPassword(c.text));
        EXPECT_EQ(c.kept != c.text, zyl::DataSource::hasHiddenPassword(c.kept));
        EXPECT_FALSE(zyl::DataSource::hasHiddenPassword(c.text));
    }
}

// What the program shows of a connection: each password as asterisks, one
// per character, the rest as it was.
TEST(PvdataRecords, ShownConnectionsMaskEveryPasswordInEachForm)
{
    const struct {
        std::wstring text, shown;
    } cases[] = {
        {L"Server=db;User=anna;Password=s3cret", L"Server=db;User=anna;Password=******"},
        {L"DSN=x;PWD={a;b};UID=u", L"DSN=x;PWD=***;UID=u"},
        {L"ConnectionString=\"DRIVER={x};PWD=odbc\";UserId=u", L"ConnectionString=\"DRIVER={x};PWD=****\";UserId=u"},
        {L"MYSQL:city,user=root,password=TopSecret", L"MYSQL:city,user=root,password=*********"},
        {L"/vsicurl/https://ann:p%40ss@example.com/dem.tif", L"/vsicurl/https://ann:****@example.com/dem.tif"},
        {L"OCI:scott/tiger@orcl", L"OCI:scott/*****@orcl"},
        {L"=Password=x;Host", L"=Password=x;Host"},
        {L"PasswordHint=abc", L"PasswordHint=abc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.shown, zyl::ConnectionCredentials::Masked(c.text)) << W2A_SLOW(c.text);
}

TEST(PvdataRecords, DataSourcePasswordNeverStoredInClear)
{
    Model model;
    zyl::DataSource source(model.Db());
    ASSERT_TRUE(source.isValid());
    source.setGUID(L"{0f8fad5b-d9cb-469f-a165-70867728950e}");
    source.setDataProviderGUID(L"ZYL_VEXA_CFG");
    source.setName(L"roads");
    ASSERT_TRUE(source.setConnectionString(L"Server=db;User=anna;Password=TopSecret42;Database=city"));
    source.setPosition(1, NAN, 3);
    source.setVisibility(true);
    int64_t id = 0;
    ASSERT_TRUE(source.insert(&id));
    // The other forms of the sources a model takes.
    const wchar_t* const others[] = {
        L"DRIVER={SQLite3 ODBC Driver};Database=/d/a.db;UID=u;PWD={OdbcSecret42;b}",
        L"MYSQL:city,user=root,password=MySqlSecret42,host=db",
        L"WFS:https://ann:UrlSecret42@example.com/wfs",
    };
    for (const wchar_t* other : others) {
        zyl::DataSource more(model.Db());
        more.setGUID(L"{0f8fad5b-d9cb-469f-a165-70867728950f}");
        ASSERT_TRUE(more.setConnectionString(other));
        int64_t otherId = 0;
        ASSERT_TRUE(more.insert(&otherId));
    }

    zyl::DataSource read(model.Db());
    VexaPtr<VexaFilter> byGuid(zyl::DataSource::CreateFilterByGUID(L"{0f8fad5b-d9cb-469f-a165-70867728950e}",
                                                                   VexaComparisonOperations_EqualTo));
    read.querySequential(byGuid.get(), nullptr, true);
    ASSERT_TRUE(read.readNext());
    read.endQuery();
    bool hasUser, hasPassword;
    std::wstring user, password;
    zyl::DataSource::extractConnectionCredentials(read.getConnectionString(), hasUser, user, hasPassword, password);
    EXPECT_EQ(L"anna", user);
    EXPECT_TRUE(hasPassword);
    EXPECT_EQ(std::wstring(zyl::DataSource::CONNECTION_PASSWORD_SENTINEL), password);
    EXPECT_TRUE(read.isPositionYNull());
    EXPECT_EQ(3.0, read.getPositionZ());
    EXPECT_TRUE(read.getVisibility());

    // Nowhere in the file, the journal and the write-ahead log included.
    model.Reset();
    EXPECT_EQ("", RawText(model.File(),
                          "SELECT ConnectionString FROM DataSources WHERE ConnectionString LIKE '%TopSecret42%'"));
    std::string bytes;
    for (const char* suffix : {"", "-wal"}) {
        FILE* f = std::fopen((W2A_SLOW(model.File()) + suffix).c_str(), "rb");
        if (!f)
            continue;
        char buffer[65536];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            bytes.append(buffer, n);
        std::fclose(f);
    }
    EXPECT_FALSE(bytes.empty());
    for (const char* secret : {"TopSecret42", "OdbcSecret42", "MySqlSecret42", "UrlSecret42"})
        EXPECT_EQ(std::string::npos, bytes.find(secret)) << secret;
}

TEST(PvdataRecords, PooledConnectionsOnFourThreadsReadWhileOneWrites)
{
    Model model;
    {
        zyl::CityObject seed(model.Db(), L"Buildings");
        seed.beginBulk();
        for (int i = 0; i < 50; ++i)
            InsertBuilding(seed, L"seed", std::to_wstring(i), i);
        seed.endBulk();
    }
    std::atomic<bool> writing{true};
    std::atomic<int> failures{0};
    std::atomic<int> reads{0};
    std::thread writer([&] {
        zyl::CityObject o(model.Db(), L"Buildings");
        for (int batch = 0; batch < 20; ++batch) {
            if (!o.beginBulk())
                ++failures;
            for (int i = 0; i < 25; ++i)
                if (InsertBuilding(o, L"new", std::to_wstring(i), i) <= 0)
                    ++failures;
            if (!o.endBulk())
                ++failures;
        }
        writing = false;
    });
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t)
        readers.emplace_back([&] {
            zyl::CityObject o(model.Db(), L"Buildings");
            VexaPtr<VexaFilter> seed(
                zyl::CityObject::CreateFilterByDataSourceID(L"seed", VexaComparisonOperations_EqualTo));
            int64_t last = -1;
            do {
                const int64_t seen = o.queryCount(seed.get());
                const int64_t all = o.queryCount(nullptr);
                if (seen != 50 || all < 50 || all > 550 || (all - 50) % 25 != 0 || all < last)
                    ++failures;
                last = all;
                ++reads;
            } while (writing);
            vexa::Database* mine = model.Db()->GetPooledConnection();
            vexa::Database* again = model.Db()->GetPooledConnection();
            if (!mine || mine != again)
                ++failures;
            vexa::DbPool::ReleaseConnection(again, false);
            vexa::DbPool::ReleaseConnection(mine, false);
        });
    writer.join();
    for (auto& r : readers)
        r.join();
    EXPECT_EQ(0, failures.load());
    EXPECT_GE(reads.load(), 4);
    zyl::CityObject o(model.Db(), L"Buildings");
    EXPECT_EQ(550, o.queryCount(nullptr));
}
