// GDAL's drivers are registered by whichever of the program's GDAL users
// comes first: the raster reader, the vector provider, the database
// wrapper's OGR backend and its shapefile check. They may come first on
// several threads at once (the first vector file connected while the first
// raster import starts), and the registration must happen once, whole,
// before any of them goes on.

#include "DbPool.h"
#include "GDALRasterData.h"
#include "ScratchFolder.h"
#include "VexaFeatureAccessManager.h"
#include "VexaGdal.h"
#include "VexaIConnection.h"
#include "VexaIConnectionManager.h"
#include "VexaPtr.h"

#include <gdal.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// Files that need no GDAL to write: an ASCII grid and a GeoJSON layer.
void WriteFixtures(const std::string& folder)
{
    std::ofstream(folder + "/dem.asc") << "ncols 3\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 10\n"
                                          "1 2 3\n4 5 6\n";
    std::ofstream(folder + "/places.geojson")
        << R"({"type":"FeatureCollection","features":[{"type":"Feature","properties":{"name":"a"},)"
           R"("geometry":{"type":"Point","coordinates":[1,2]}}]})";
}

// Each caller on a thread of its own, all let go at once; whether each got
// what it asked for.
std::vector<bool> RaceTheCallers(const std::string& folder)
{
    const std::string dem = folder + "/dem.asc";
    const std::string places = folder + "/places.geojson";
    const std::wstring widePlaces(places.begin(), places.end());
    std::vector<std::function<bool()>> callers = {
        [&] { return zyl::GDALRasterData::OpenDataset(dem) != nullptr; },
        [&] {
            vexa::Database* db = vexa::DbPool::GetConnection(widePlaces.c_str());
            const bool ok = db != nullptr;
            if (db)
                vexa::DbPool::ReleaseConnection(db, false);
            return ok;
        },
        [&] {
            VexaPtr<VexaIConnectionManager> manager(VexaFeatureAccessManager::GetConnectionManager());
            VexaPtr<VexaIConnection> c(manager->CreateConnection(L"Tesmo.OGR"));
            c->SetConnectionString((L"DataSource=\"" + widePlaces + L"\"").c_str());
            const bool ok = c->Open() == VexaConnectionState_Open;
            c->Close();
            return ok;
        },
        [] {
            vexa::RegisterGdalDrivers();
            return GDALGetDriverByName("GTiff") != nullptr;
        },
    };
    std::vector<char> results(callers.size(), 0);
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (size_t i = 0; i < callers.size(); ++i)
        threads.emplace_back([&, i] {
            ++ready;
            while (ready.load() < int(callers.size())) {}
            results[i] = callers[i]();
        });
    for (std::thread& t : threads)
        t.join();
    vexa::DbPool::CloseAllFreeConnections();
    return std::vector<bool>(results.begin(), results.end());
}

} // namespace

TEST(GdalDrivers, CallersOnSeveralThreadsAtTheStartRegisterThemOnceAndAllGoOn)
{
    plenviatest::ScratchFolder dir;
    WriteFixtures(dir.path());
    // The registration happens once per process, so each round is a process
    // of its own that has not touched GDAL yet: the death test's child is a
    // new run of this program.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int round = 0; round < 4; ++round)
        EXPECT_EXIT(
            {
                const std::vector<bool> ok = RaceTheCallers(dir.path());
                std::set<std::string> names;
                for (int i = 0; i < GDALGetDriverCount(); ++i)
                    names.insert(GDALGetDriverShortName(GDALGetDriver(i)));
                bool all = names.size() == size_t(GDALGetDriverCount());
                for (size_t i = 0; i < ok.size(); ++i) {
                    if (!ok[i])
                        std::fprintf(stderr, "caller %zu failed\n", i);
                    all = all && ok[i];
                }
                std::fprintf(stderr, "%d drivers\n", GDALGetDriverCount());
                std::exit(all ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "drivers")
            << "round " << round;
}

TEST(GdalDrivers, TheRegistrationCapsTheBlockCacheUnlessTheUserSetsIt)
{
    // Each case a new process that has not registered yet (see above).
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* setting; // GDAL_CACHEMAX, or none
        long long expected;
    } cases[] = {
        {nullptr, vexa::GdalBlockCacheBytes},
        {"200MB", 200LL << 20},
        {"1000000", 1000000LL},
    };
    for (const auto& c : cases) {
        if (c.setting)
            setenv("GDAL_CACHEMAX", c.setting, 1);
        else
            unsetenv("GDAL_CACHEMAX");
        EXPECT_EXIT(
            {
                vexa::RegisterGdalDrivers();
                const long long bytes = GDALGetCacheMax64();
                std::fprintf(stderr, "block cache %lld bytes\n", bytes);
                std::exit(bytes == c.expected ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "block cache")
            << (c.setting ? c.setting : "not set");
    }
    unsetenv("GDAL_CACHEMAX");
}
