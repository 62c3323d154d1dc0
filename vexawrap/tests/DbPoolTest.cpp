#include "OgrTestUtil.h"

#include "Database.h"
#include "DatabaseDef.h"
#include "DbHandle.h"
#include "DbPool.h"
#include "Row.h"
#include "Table.h"
#include "TableDef.h"
#include "Vgf.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

using namespace vexa;

namespace {

// Every test gives back what it took and closes the free connections, so
// the pool is empty between tests.
class DbPoolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ogrtest::MakeParcels(dir.File("parcels.shp"));
        ogrtest::MakeCity(dir.File("city.gpkg"));
        ogrtest::MakePlaces(dir.File("places.geojson"));
        parcels = dir.WFile("parcels.shp");
        city = dir.WFile("city.gpkg");
    }
    void TearDown() override { DbPool::CloseAllFreeConnections(); }

    // Moves a data store away, so that only an open connection can still
    // read it.
    void Hide(std::string const& name) { std::filesystem::rename(dir.File(name), dir.File(name + ".away")); }

    ogrtest::TempDir dir;
    std::wstring parcels;
    std::wstring city;
};

int64_t CountRows(Database* db, wchar_t const* table)
{
    Table* t = (*db)[table];
    if (!t)
        return -1;
    t->Query();
    int64_t n = 0;
    while (t->Next())
        ++n;
    return n;
}

TEST_F(DbPoolTest, EachFormatOpensThroughThePoolWithExactValues)
{
    DbHandle shp(DbPool::GetConnection(parcels.c_str()));
    ASSERT_TRUE(!!shp);
    // Shape files have a provider of the data access layer, which comes
    // first; GeoPackage and GeoJSON fall back to OGR.
    EXPECT_STREQ(shp->ProviderName(), L"Tesmo.SHP");
    Table& t = (*shp)[0];
    t.Query();
    for (ogrtest::Parcel const& p : ogrtest::Parcels()) {
        Row const* row = t.Next();
        ASSERT_TRUE(row);
        EXPECT_EQ((*row)[L"big"].AsInt(), p.big);
        EXPECT_EQ((*row)[L"area"].AsReal(), p.area);
        double box[4];
        row->GeomBBOX(box, -1);
        EXPECT_EQ(box[0], p.x);
        EXPECT_EQ(box[1], p.y);
    }

    DbHandle gpkg(DbPool::GetConnection(city.c_str()));
    ASSERT_TRUE(!!gpkg);
    EXPECT_STREQ(gpkg->ProviderName(), L"GPKG");
    for (ogrtest::Road const& r : ogrtest::Roads()) {
        Row const* row = (*gpkg)[L"roads"]->Query(r.fid);
        ASSERT_TRUE(row);
        EXPECT_EQ((*row)[L"big"].AsInt(), r.big);
        OGRGeometry* g = nullptr;
        std::vector<unsigned char> wkb(256);
        int n = VgfToWkb(static_cast<unsigned char const*>(row->Geom()), row->GeomLen(), wkb.data(),
                         static_cast<int>(wkb.size()));
        ASSERT_EQ(OGRGeometryFactory::createFromWkb(wkb.data(), nullptr, &g, n), OGRERR_NONE);
        std::unique_ptr<OGRGeometry> got(g);
        EXPECT_TRUE(got->Equals(ogrtest::Geometry(r.wkt).get())) << r.wkt;
    }
    EXPECT_EQ(CountRows(gpkg, L"notes"), 2);

    DbHandle json(DbPool::GetConnection(dir.WFile("places.geojson").c_str()));
    ASSERT_TRUE(!!json);
    EXPECT_STREQ(json->ProviderName(), L"GeoJSON");
    EXPECT_EQ(CountRows(json, L"places"), 2);
}

TEST_F(DbPoolTest, APlainFileNameWithAProviderNameGoesToOgrWithoutAFalseError)
{
    // The layer takes connection strings only: a plain file name given with
    // a provider name is OGR's to open, and trying the layer first would
    // print its refusal of a "malformed" string although OGR then opens it.
    struct Case {
        wchar_t const* provider;
        std::wstring connection;
        char const* table;
    };
    std::vector<Case> const cases = {
        {L"Tesmo.OGR", city, "roads"},
        {L"Tesmo.SHP", parcels, nullptr},
        {L"Tesmo.OGR", dir.WFile("places.geojson"), "places"},
    };
    for (Case const& c : cases) {
        testing::internal::CaptureStderr();
        DbHandle db(DbPool::GetConnection(c.connection.c_str(), c.provider, nullptr, true, true));
        std::string const err = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(!!db) << err;
        EXPECT_EQ(err, "");
        if (c.table)
            EXPECT_GT(CountRows(db, std::wstring(c.table, c.table + std::strlen(c.table)).c_str()), 0);
        else
            EXPECT_GT(CountRows(db, (*db)[0].Def().Name()), 0);
    }

    // A file that no backend opens: the message names it and gives GDAL's
    // reason, not a placeholder for a "malformed connection string".
    std::wstring const missing = dir.WFile("missing.gpkg");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(DbPool::GetConnection(missing.c_str(), L"Tesmo.OGR", nullptr, true, true));
    std::string const err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(dir.File("missing.gpkg")), std::string::npos) << err;
    EXPECT_EQ(err.find("malformed"), std::string::npos) << err;
    EXPECT_EQ(err.find("Malformed"), std::string::npos) << err;
}

TEST_F(DbPoolTest, SameThreadSharesOneConnectionAndReusesItWhenFree)
{
    // A GeoPackage (OGR backend keeps its data source open; the layer's
    // shape file provider opens the file again for every reader).
    Database* a = DbPool::GetConnection(city.c_str());
    ASSERT_TRUE(a);
    Database* b = DbPool::GetConnection(city.c_str(), nullptr, nullptr, true);
    EXPECT_EQ(a, b);
    EXPECT_STREQ(a->ConnId(), city.c_str());
    DbPool::ReleaseConnection(b, false);
    EXPECT_EQ(CountRows(a, L"notes"), 2); // still in use
    DbPool::ReleaseConnection(a, false);

    // Free now: the next request gets it back without connecting (the file
    // is gone, a new connection could not be made).
    Hide("city.gpkg");
    Hide("parcels.shp");
    Database* c = DbPool::GetConnection(city.c_str());
    EXPECT_EQ(c, a);
    EXPECT_EQ(CountRows(c, L"notes"), 2);
    DbPool::ReleaseConnection(c, false);
}

TEST_F(DbPoolTest, KeysJoinProviderAndConfigurationWhenGiven)
{
    Database* plain = DbPool::GetConnection(city.c_str(), nullptr, nullptr, true);
    Database* empty = DbPool::GetConnection(city.c_str(), L"", L"", true);
    EXPECT_EQ(plain, empty);
    Database* withProvider = DbPool::GetConnection(city.c_str(), L"GPKG", L"", true);
    ASSERT_TRUE(withProvider);
    EXPECT_NE(withProvider, plain);
    EXPECT_EQ(std::wstring(withProvider->ConnId()), city + L"|GPKG");
    Database* withBoth = DbPool::GetConnection(city.c_str(), L"GPKG", L"cfg", true);
    EXPECT_EQ(std::wstring(withBoth->ConnId()), city + L"|GPKG|cfg");
    for (Database* db : {plain, empty, withProvider, withBoth})
        DbPool::ReleaseConnection(db, false);
}

TEST_F(DbPoolTest, DestroyOnLastUseMakesTheNextRequestConnectAnew)
{
    Database* a = DbPool::GetConnection(parcels.c_str());
    ASSERT_TRUE(a);
    DbPool::ReleaseConnection(a, true);
    Hide("parcels.shp");
    EXPECT_EQ(DbPool::GetConnection(parcels.c_str()), nullptr);
}

TEST_F(DbPoolTest, UntrackedConnectionsAreDestroyedOnRelease)
{
    Database* own = DbPool::CreateConnection(city.c_str(), nullptr, nullptr, true);
    ASSERT_TRUE(own);
    EXPECT_STREQ(own->ConnId(), L"");
    EXPECT_EQ(CountRows(own, L"roads"), 3);
    DbPool::ReleaseConnection(own, false); // destroyed (checked by the sanitizer builds)
    DbPool::DestroyConnection(DbPool::CreateConnection(city.c_str(), nullptr, nullptr, true));
    DbPool::DestroyConnection(nullptr);
    DbPool::ReleaseConnection(nullptr, false);
}

TEST_F(DbPoolTest, CloseAllFreeConnectionsKeepsConnectionsInUse)
{
    const int before = DbPool::ConnectionsInUse();
    Database* used = DbPool::GetConnection(city.c_str());
    Database* spare = DbPool::GetConnection(parcels.c_str());
    EXPECT_EQ(DbPool::ConnectionsInUse(), before + 2);
    DbPool::ReleaseConnection(spare, false);
    DbPool::CloseAllFreeConnections();
    EXPECT_EQ(DbPool::ConnectionsInUse(), before + 1);
    Hide("parcels.shp");
    EXPECT_EQ(DbPool::GetConnection(parcels.c_str()), nullptr); // the free one is gone
    EXPECT_EQ(CountRows(used, L"roads"), 3);
    EXPECT_EQ(DbPool::GetConnection(city.c_str()), used); // still pooled for this thread
    EXPECT_EQ(DbPool::ConnectionsInUse(), before + 1);    // one connection, two uses
    DbPool::ReleaseConnection(used, false);
    DbPool::ReleaseConnection(used, false);
    EXPECT_EQ(DbPool::ConnectionsInUse(), before);
}

// Descriptors of the process open on file.
int OpenDescriptors(std::filesystem::path const& file)
{
    int n = 0;
    std::error_code ec;
    for (auto const& fd : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        std::error_code linkError;
        std::filesystem::path const target = std::filesystem::read_symlink(fd.path(), linkError);
        if (!linkError && target == std::filesystem::canonical(file))
            ++n;
    }
    return n;
}

TEST_F(DbPoolTest, ClosingManyFreeConnectionsClosesEveryOneBeforeItReturns)
{
    // Four threads hold a connection each at the same time, so the pool
    // makes four; all four are free afterwards.
    constexpr int kThreads = 4;
    std::atomic<int> holding{0};
    std::atomic<int> counted{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&] {
            Database* db = DbPool::GetConnection(city.c_str());
            ++holding;
            while (holding.load() < kThreads)
                std::this_thread::yield();
            if (CountRows(db, L"roads") == 3)
                ++counted;
            DbPool::ReleaseConnection(db, false);
        });
    for (std::thread& t : threads)
        t.join();
    ASSERT_EQ(counted.load(), kThreads);
    ASSERT_GE(OpenDescriptors(dir.File("city.gpkg")), kThreads);
    DbPool::CloseAllFreeConnections();
    EXPECT_EQ(OpenDescriptors(dir.File("city.gpkg")), 0);
    Hide("city.gpkg");
    EXPECT_EQ(DbPool::GetConnection(city.c_str()), nullptr); // none was kept
}

// Closing one data store's connections closes those every thread gave back
// (writable and read-only) at once and one still in use when its holder
// gives it back; another data store's free connection stays open.
TEST_F(DbPoolTest, ClosingADataStoresConnectionsReachesEveryThreadAndLeavesOthers)
{
    Database* held = DbPool::GetConnection(city.c_str());
    ASSERT_NE(held, nullptr);
    const int one = OpenDescriptors(dir.File("city.gpkg"));
    ASSERT_GE(one, 1);
    std::thread([&] {
        DbPool::ReleaseConnection(DbPool::GetConnection(city.c_str()), false);
        DbPool::ReleaseConnection(DbPool::GetConnection(city.c_str(), nullptr, nullptr, true, true), false);
    }).join();
    DbPool::ReleaseConnection(DbPool::GetConnection(parcels.c_str()), false);
    ASSERT_GE(OpenDescriptors(dir.File("city.gpkg")), 3 * one);
    ASSERT_GE(OpenDescriptors(dir.File("parcels.shp")), 1);

    EXPECT_EQ(DbPool::CloseConnections(city.c_str()), 1) << "one still in use";
    EXPECT_EQ(OpenDescriptors(dir.File("city.gpkg")), one) << "the free ones closed at once";
    EXPECT_EQ(CountRows(held, L"roads"), 3) << "the one in use works on";
    EXPECT_EQ(DbPool::GetConnection(city.c_str()), held) << "and stays its thread's";
    DbPool::ReleaseConnection(held, false);
    DbPool::ReleaseConnection(held, false);
    EXPECT_EQ(OpenDescriptors(dir.File("city.gpkg")), 0) << "given back, it closed";
    EXPECT_GE(OpenDescriptors(dir.File("parcels.shp")), 1);
    EXPECT_EQ(DbPool::CloseConnections(city.c_str()), 0);
    Hide("city.gpkg");
    EXPECT_EQ(DbPool::GetConnection(city.c_str()), nullptr) << "none was kept";
}

// Threads that ask while connections are being opened ahead take those:
// no thread opens one of its own meanwhile.
TEST_F(DbPoolTest, ThreadsTakeTheConnectionsOpenedAhead)
{
    constexpr int kThreads = 3;
    DbPool::OpenAhead(city.c_str(), kThreads);
    std::atomic<int> holding{0};
    std::vector<Database*> got(kThreads, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            got[i] = DbPool::GetConnection(city.c_str());
            ++holding;
            while (holding.load() < kThreads)
                std::this_thread::yield();
            if (got[i] && CountRows(got[i], L"roads") != 3)
                got[i] = nullptr;
            DbPool::ReleaseConnection(got[i], false);
        });
    for (std::thread& t : threads)
        t.join();
    for (Database* db : got)
        EXPECT_NE(db, nullptr);
    EXPECT_EQ(std::set<Database*>(got.begin(), got.end()).size(), size_t(kThreads));
    EXPECT_EQ(OpenDescriptors(dir.File("city.gpkg")), kThreads);
    DbPool::CloseAllFreeConnections();
    EXPECT_EQ(OpenDescriptors(dir.File("city.gpkg")), 0);
}

// Closing the free connections waits for those still opening, so none is
// left open after it; a source that cannot be opened ahead leaves the
// threads that ask for it a null, not a wait.
TEST_F(DbPoolTest, ClosingWaitsForConnectionsOpeningAheadAndFailuresEndTheWait)
{
    DbPool::OpenAhead(city.c_str(), 4);
    DbPool::CloseAllFreeConnections();
    EXPECT_EQ(OpenDescriptors(dir.File("city.gpkg")), 0);

    std::wstring const nothing = dir.WFile("nothing.gpkg");
    DbPool::OpenAhead(nothing.c_str(), 2);
    EXPECT_EQ(DbPool::GetConnection(nothing.c_str()), nullptr);
    DbPool::CloseAllFreeConnections();
}

TEST_F(DbPoolTest, UnopenableSourceGivesNull)
{
    EXPECT_EQ(DbPool::GetConnection(dir.WFile("nothing.gpkg").c_str()), nullptr);
    EXPECT_EQ(DbPool::CreateConnection(L"", nullptr, nullptr, true), nullptr);
}

TEST_F(DbPoolTest, HandleGivesItsUseBack)
{
    Database* seen = nullptr;
    {
        DbHandle h(DbPool::GetConnection(city.c_str()));
        ASSERT_FALSE(!h);
        seen = h;
        DbHandle same = DbPool::GetConnection(city.c_str());
        EXPECT_EQ(static_cast<Database*>(same), seen);
        same = nullptr; // gives one use back
        EXPECT_TRUE(!same);
        h = seen; // the one it holds: nothing changes
        EXPECT_EQ(CountRows(h, L"roads"), 3);
    }
    Hide("city.gpkg");
    DbHandle again(DbPool::GetConnection(city.c_str()));
    EXPECT_EQ(static_cast<Database*>(again), seen); // it was free
}

TEST_F(DbPoolTest, AnotherThreadGetsAnotherConnection)
{
    DbHandle mine(DbPool::GetConnection(city.c_str()));
    ASSERT_FALSE(!mine);
    Database* theirs = nullptr;
    Database* theirsAgain = nullptr;
    std::thread other([&] {
        DbHandle h(DbPool::GetConnection(city.c_str()));
        DbHandle h2(DbPool::GetConnection(city.c_str()));
        theirs = h;
        theirsAgain = h2;
        EXPECT_EQ(CountRows(h, L"roads"), 3);
    });
    EXPECT_EQ(CountRows(mine, L"roads"), 3);
    other.join();
    ASSERT_TRUE(theirs);
    EXPECT_NE(theirs, static_cast<Database*>(mine));
    EXPECT_EQ(theirs, theirsAgain);
    // This thread keeps getting its own, not the other thread's free one.
    EXPECT_EQ(DbPool::GetConnection(city.c_str()), static_cast<Database*>(mine));
    DbPool::ReleaseConnection(mine, false);
}

TEST_F(DbPoolTest, ReleaseOnAnotherThreadDoesNotDestroyWhileTheHolderUsesIt)
{
    Database* db = DbPool::GetConnection(city.c_str());
    ASSERT_TRUE(db);
    DbPool::GetConnection(city.c_str()); // a second use
    // A handle that goes with a task to another thread and ends there.
    std::thread other([db] { DbHandle h(db); });
    other.join();
    EXPECT_EQ(CountRows(db, L"roads"), 3); // one use left: not destroyed, not free
    std::thread thief([&] {
        Database* mine = DbPool::GetConnection(city.c_str());
        EXPECT_NE(mine, db);
        DbPool::ReleaseConnection(mine, true);
    });
    thief.join();

    // The last use given back on another thread makes it free, not destroyed.
    std::thread last([db] { DbPool::ReleaseConnection(db, false); });
    last.join();
    Hide("city.gpkg");
    Database* again = DbPool::GetConnection(city.c_str());
    EXPECT_EQ(again, db);
    EXPECT_EQ(CountRows(again, L"roads"), 3);
    DbPool::ReleaseConnection(again, false);
    // Giving back a free connection again leaves it in the pool.
    DbPool::ReleaseConnection(again, false);
    Database* still = DbPool::GetConnection(city.c_str());
    EXPECT_EQ(still, db);
    EXPECT_EQ(CountRows(still, L"roads"), 3);
    DbPool::ReleaseConnection(still, false);
}

TEST_F(DbPoolTest, ConcurrentThreadsNeverShareAConnection)
{
    std::mutex lock;
    std::set<Database*> held;
    std::atomic<int> shared{0};
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 6; ++i) {
        threads.emplace_back([&, i] {
            for (int round = 0; round < 15; ++round) {
                DbHandle h(DbPool::GetConnection(i % 2 ? city.c_str() : parcels.c_str()));
                if (!h) {
                    ++failures;
                    continue;
                }
                {
                    std::lock_guard<std::mutex> g(lock);
                    if (!held.insert(h).second)
                        ++shared;
                }
                if (CountRows(h, i % 2 ? L"roads" : L"parcels") != 3)
                    ++failures;
                {
                    std::lock_guard<std::mutex> g(lock);
                    held.erase(h);
                }
            }
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(shared.load(), 0);
    EXPECT_EQ(failures.load(), 0);
}

} // namespace
