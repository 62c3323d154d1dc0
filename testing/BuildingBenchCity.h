#pragma once

// The city of the building benchmarks (this library's, and the tile
// writer's in pvgenerator): PVSMARTCITY_BENCH_BUILDINGS generated buildings
// (default 100,000, at least 100) on lots of 10 m by 10 m at UTM-like
// coordinates: rectangles of 4 to 8 m, every tenth an L, every twentieth
// with a courtyard, roofs 4 to 30 m high, from one seed, so both benchmarks
// measure the same buildings. The city is cut into 125 m leaf tiles, each
// with the ground the tile generator would give it: a hierarchy over a
// 32 x 32 grid of the terrain, relative to the city's origin.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BenchModel.h"
#include "Building.h"
#include "CityDatabase.h"
#include "CityEngine.h"
#include "DbPool.h"
#include "IModelProcessor.h"
#include "RelativeGround.h"
#include "ScratchFolder.h"
#include "SmartCityGenerator.h"
#include "StringConvert.h"

namespace buildingbench {

using Vec2 = zyl::Vec<2, double>;
using Vec3 = zyl::Vec<3, double>;
using Box2 = zyl::BBox<2, double>;

constexpr double TileSide = 125.0;
constexpr double Lot = 10.0;
inline const Vec2 CityCorner(500000.0, 5400000.0);

inline double Terrain(double x, double y)
{
    return 100.0 + 20.0 * std::sin(x / 170.0) * std::cos(y / 130.0) + 0.01 * x;
}

// A closed WKT ring with millimetre coordinates.
inline std::wstring Ring(const std::vector<Vec2>& ring)
{
    std::wstring text = L"(";
    for (size_t i = 0; i <= ring.size(); ++i) {
        const Vec2& p = ring[i % ring.size()];
        char buffer[64];
        std::snprintf(buffer, sizeof(buffer), "%s%.3f %.3f", i ? ", " : "", p.x, p.y);
        text += zyl::A2W_SLOW(buffer);
    }
    return text + L")";
}

class City {
public:
    struct Tile {
        Box2 region;
        std::unique_ptr<RelativeGround> ground;
    };

    // Makes the model in a scratch folder named after `prefix`; ok() says
    // whether it could be made.
    explicit City(const std::string& prefix) : folder(prefix)
    {
        const char* env = std::getenv("PVSMARTCITY_BENCH_BUILDINGS");
        const int count = std::max(100, env ? std::atoi(env) : 100000);
        const int lotsPerSide = int(std::ceil(std::sqrt(double(count))));
        const double side = lotsPerSide * Lot;

        db = smartcitybench::NewBenchModel(folder);
        if (!db)
            return;
        insertBuildings(count, lotsPerSide);

        origin = Vec3(CityCorner.x + 0.5 * side, CityCorner.y + 0.5 * side, 0.0);
        const int perSide = int(std::ceil(side / TileSide));
        for (int j = 0; j < perSide; ++j) {
            for (int i = 0; i < perSide; ++i) {
                const Box2 r(CityCorner + Vec2(i * TileSide, j * TileSide),
                             CityCorner + Vec2((i + 1) * TileSide, (j + 1) * TileSide));
                tiles.push_back({r, std::make_unique<RelativeGround>(Terrain, origin, r, 32)});
            }
        }
        buildingClass = short(db->GetClassID(zyl::Building::ClassName()));
        m_ok = true;
    }
    ~City()
    {
        db.reset();
        vexa::DbPool::CloseAllFreeConnections();
    }

    bool ok() const { return m_ok; }

    // Generates tile t's buildings at level of detail 1 into `processor`.
    void generate(SmartCity::IModelProcessor& processor, size_t t) const
    {
        SmartCity::SmartCityGenerator::Settings settings;
        settings.featureDb = db;
        settings.lod = 1;
        settings.sizeHint = TileSide;
        SmartCity::CityEngine().generate(processor, tiles[t].ground->over(settings), tiles[t].region, L"",
                                         {buildingClass});
    }

    plenviatest::ScratchFolder folder;
    std::shared_ptr<zyl::Database> db;
    Vec3 origin;
    std::vector<Tile> tiles;
    short buildingClass = 0;

private:
    void insertBuildings(int count, int lotsPerSide)
    {
        std::mt19937 random(5);
        std::uniform_real_distribution<double> size(4.0, 8.0), shift(0.5, 1.5), height(4.0, 30.0);
        zyl::Building record(db);
        record.beginBulk();
        for (int n = 0; n < count; ++n) {
            const double x = CityCorner.x + (n % lotsPerSide) * Lot + shift(random);
            const double y = CityCorner.y + (n / lotsPerSide) * Lot + shift(random);
            const double w = size(random), d = size(random);
            std::wstring wkt;
            if (n % 20 == 0) {
                const double s = 8.4;
                wkt = L"POLYGON (" + Ring({{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}}) + L", " +
                      Ring({{x + 2.5, y + 2.5}, {x + 5.9, y + 2.5}, {x + 5.9, y + 5.9}, {x + 2.5, y + 5.9}}) + L")";
            } else if (n % 10 == 0) {
                wkt = L"POLYGON (" +
                      Ring({{x, y}, {x + w, y}, {x + w, y + 2.5}, {x + 2.5, y + 2.5}, {x + 2.5, y + d}, {x, y + d}}) +
                      L")";
            } else {
                wkt = L"POLYGON (" + Ring({{x, y}, {x + w, y}, {x + w, y + d}, {x, y + d}}) + L")";
            }
            record.clear();
            record.setGeometryText(wkt.c_str());
            record.setRoofHeight(height(random));
            record.insert(nullptr);
        }
        record.endBulk();
    }

    bool m_ok = false;
};

} // namespace buildingbench
