// Generating the leaf tiles of a city of generated buildings
// (PVSMARTCITY_BENCH_BUILDINGS, default 100,000) on lots of 10 m by 10 m
// at UTM-like coordinates: rectangles of 4 to 8 m, every tenth an L, every
// twentieth with a courtyard, roofs 4 to 30 m high. Every 125 m leaf tile
// is generated at level of detail 1 by the city engine, with the ground of
// the tile as the tile generator gives it: a hierarchy over a 32 x 32 grid
// of the terrain, relative to the city's origin. Workers (the argument:
// 1 or 8) are threads that each take the next tile and call the engine with
// a processor of their own.
//
// Counters:
//   buildings      buildings reported (feature objects)
//   tiles          leaf tiles
//   triangles      triangles reported
//   buildings_per_s, tiles_per_s   wall-clock rates of the generation
//   raw_bytes_per_triangle         the tiles' mesh data as an SFF file
//                                  holds it before compression: positions
//                                  and normals as three floats, indices as
//                                  32-bit integers
//   deflated_bytes_per_triangle    the same bytes deflated per tile (zlib,
//                                  level 6), as the SFF writer compresses a
//                                  tile's body; measured in a second pass
//                                  that is not timed
// The SFF files themselves are written by the tile generator's processor
// (pvgenerator), above this library: these byte counts stand in for them
// here; pvgenerator's BuildingSffBench writes the same city's tiles.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <zlib.h>

#include "Building.h"
#include "CityDatabase.h"
#include "CityEngine.h"
#include "DbPool.h"
#include "IModelProcessor.h"
#include "ScratchFolder.h"
#include "SmartCityGenerator.h"
#include "StringConvert.h"
#include "TriangleMesh.h"
#include "bvh/bvh.h"
#include "bvh/bvh_triangle_intersector.h"
#include "bvh/simple_primitive_iterator.h"

namespace {

using Vec2 = zyl::Vec<2, double>;
using Vec3 = zyl::Vec<3, double>;
using Box2 = zyl::BBox<2, double>;

constexpr double TileSide = 125.0;
constexpr double Lot = 10.0;
const Vec2 CityCorner(500000.0, 5400000.0);

double Terrain(double x, double y)
{
    return 100.0 + 20.0 * std::sin(x / 170.0) * std::cos(y / 130.0) + 0.01 * x;
}

class CountingProcessor : public SmartCity::IModelProcessor {
public:
    explicit CountingProcessor(bool deflate, const Vec3& origin)
        : m_deflate(deflate)
        , m_origin(origin)
    {
    }
    uint64_t buildings = 0;
    uint64_t triangles = 0;
    uint64_t rawBytes = 0;
    uint64_t deflatedBytes = 0;

    void BeginModel() override { m_body.clear(); }
    void BeginObject(const int64_t&) override
    {
        if (++m_depth == 2)
            ++buildings;
    }
    void AddMesh(ObjectLOD, const zyl::TriangleMesh* mesh, const zyl::EffectDefinition*) override
    {
        triangles += mesh->indices.size() / 3;
        const uint64_t bytes = mesh->positions.size() * 24 + mesh->indices.size() * 4;
        rawBytes += bytes;
        if (!m_deflate)
            return;
        for (uint64_t i = 0; i < mesh->positions.size(); ++i) {
            const Vec3 p = mesh->positions[i];
            const zyl::Vec<3, float> n = mesh->normals[i];
            const float v[6] = {float(p.x - m_origin.x), float(p.y - m_origin.y), float(p.z - m_origin.z),
                                n.x, n.y, n.z};
            append(v, sizeof(v));
        }
        for (uint64_t i = 0; i < mesh->indices.size(); ++i) {
            const uint32_t index = mesh->indices[i];
            append(&index, sizeof(index));
        }
    }
    void AddInstanceMesh(ObjectLOD, const zyl::Mat<4, double>&, const wchar_t*) override {}
    std::wstring AddTextureFile(const wchar_t* name, const std::shared_ptr<zyl::IImage>&, int) override
    {
        return name;
    }
    void EndObject() override { --m_depth; }
    void EndModel() override
    {
        if (!m_deflate || m_body.empty())
            return;
        uLongf size = compressBound(uLong(m_body.size()));
        std::vector<unsigned char> out(size);
        if (compress2(out.data(), &size, m_body.data(), uLong(m_body.size()), 6) == Z_OK)
            deflatedBytes += size;
    }

private:
    void append(const void* data, size_t size)
    {
        const auto* bytes = static_cast<const unsigned char*>(data);
        m_body.insert(m_body.end(), bytes, bytes + size);
    }

    bool m_deflate;
    Vec3 m_origin;
    int m_depth = 0;
    std::vector<unsigned char> m_body;
};

// The ground tile under a leaf: a 32 x 32 grid, relative to the origin.
struct GroundTile {
    std::vector<float> vertices;
    std::vector<int32_t> triangles;
    std::shared_ptr<vexa::bvh> bvh;
    std::shared_ptr<vexa::bvh_primitive_intersector> intersector;

    GroundTile(const Box2& region, const Vec3& origin)
    {
        const int cells = 32;
        for (int j = 0; j <= cells; ++j) {
            for (int i = 0; i <= cells; ++i) {
                const double x = region.min.x + (region.max.x - region.min.x) * i / cells;
                const double y = region.min.y + (region.max.y - region.min.y) * j / cells;
                vertices.push_back(float(x - origin.x));
                vertices.push_back(float(y - origin.y));
                vertices.push_back(float(Terrain(x, y) - origin.z));
            }
        }
        for (int j = 0; j < cells; ++j) {
            for (int i = 0; i < cells; ++i) {
                const int a = j * (cells + 1) + i, b = a + 1, c = a + cells + 2, d = a + cells + 1;
                for (int v : {a, b, c, a, c, d})
                    triangles.push_back(v);
            }
        }
        const int32_t count = int32_t(triangles.size() / 3);
        bvh = std::make_shared<vexa::bvh>();
        bvh->build(vexa::simple_primitive_iterator(vertices.data(), 12, triangles.data(), count));
        intersector = std::make_shared<vexa::bvh_triangle_intersector>(vertices.data(), 12, triangles.data(), count,
                                                                         bvh.get());
    }
};

std::wstring Number(double v)
{
    char buffer[40];
    std::snprintf(buffer, sizeof(buffer), "%.3f", v);
    return zyl::A2W_SLOW(buffer);
}

std::wstring Ring(const std::vector<Vec2>& ring)
{
    std::wstring text = L"(";
    for (size_t i = 0; i <= ring.size(); ++i) {
        const Vec2& p = ring[i % ring.size()];
        text += (i ? L", " : L"") + Number(p.x) + L" " + Number(p.y);
    }
    return text + L")";
}

void BM_BuildingTiles(benchmark::State& state)
{
    const int workers = int(state.range(0));
    const char* env = std::getenv("PVSMARTCITY_BENCH_BUILDINGS");
    const int count = std::max(100, env ? std::atoi(env) : 100000);
    const int lotsPerSide = int(std::ceil(std::sqrt(double(count))));
    const double side = lotsPerSide * Lot;

    plenviatest::ScratchFolder folder("pvsmartcity-building-bench");
    auto db = std::make_shared<zyl::Database>();
    std::wstring error;
    if (!db->Create(zyl::A2W_SLOW(folder.file("city.sqlite")), nullptr,
                    zyl::A2W_SLOW(std::string(PLENVIA_SOURCE_DIR) + "/resources/CityModelSchema.pvschema"),
                    &error)) {
        state.SkipWithError("the model cannot be made");
        return;
    }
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

    const Vec3 origin(CityCorner.x + 0.5 * side, CityCorner.y + 0.5 * side, 0.0);
    struct Tile {
        Box2 region;
        std::unique_ptr<GroundTile> ground;
    };
    std::vector<Tile> tiles;
    const int perSide = int(std::ceil(side / TileSide));
    for (int j = 0; j < perSide; ++j) {
        for (int i = 0; i < perSide; ++i) {
            const Box2 r(CityCorner + Vec2(i * TileSide, j * TileSide),
                         CityCorner + Vec2((i + 1) * TileSide, (j + 1) * TileSide));
            tiles.push_back({r, std::make_unique<GroundTile>(r, origin)});
        }
    }
    const short buildings = short(db->GetClassID(zyl::Building::ClassName()));

    auto pass = [&](bool deflate, std::vector<CountingProcessor>& results) {
        std::atomic<size_t> next{0};
        std::vector<std::thread> threads;
        results.clear();
        for (int w = 0; w < workers; ++w)
            results.emplace_back(deflate, origin);
        for (int w = 0; w < workers; ++w) {
            threads.emplace_back([&, w] {
                CountingProcessor& processor = results[size_t(w)];
                for (size_t t = next++; t < tiles.size(); t = next++) {
                    SmartCity::SmartCityGenerator::Settings settings;
                    settings.featureDb = db;
                    settings.lod = 1;
                    settings.sizeHint = TileSide;
                    settings.origin = origin;
                    settings.groundBVH = tiles[t].ground->bvh;
                    settings.groundIntersector = tiles[t].ground->intersector;
                    SmartCity::CityEngine().generate(processor, settings, tiles[t].region, L"", {buildings});
                }
            });
        }
        for (std::thread& t : threads)
            t.join();
    };

    for (auto _ : state) {
        std::vector<CountingProcessor> timed;
        const auto start = std::chrono::steady_clock::now();
        pass(false, timed);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::vector<CountingProcessor> sized;
        pass(true, sized);

        uint64_t reported = 0, triangles = 0, raw = 0, deflated = 0;
        for (const CountingProcessor& p : timed) {
            reported += p.buildings;
            triangles += p.triangles;
        }
        for (const CountingProcessor& p : sized) {
            raw += p.rawBytes;
            deflated += p.deflatedBytes;
        }
        state.counters["buildings"] = double(reported);
        state.counters["tiles"] = double(tiles.size());
        state.counters["triangles"] = double(triangles);
        state.counters["seconds"] = seconds;
        state.counters["buildings_per_s"] = double(reported) / seconds;
        state.counters["tiles_per_s"] = double(tiles.size()) / seconds;
        state.counters["raw_bytes_per_triangle"] = triangles ? double(raw) / double(triangles) : 0.0;
        state.counters["deflated_bytes_per_triangle"] = triangles ? double(deflated) / double(triangles) : 0.0;
    }
    db.reset();
    vexa::DbPool::CloseAllFreeConnections();
}

BENCHMARK(BM_BuildingTiles)->Arg(8)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
