// Generating the leaf tiles of the city of BuildingBenchCity.h
// (PVSMARTCITY_BENCH_BUILDINGS buildings, default 100,000). Every 125 m leaf
// tile is generated at level of detail 1 by the city engine, with the ground
// of the tile as the tile generator gives it. Workers (the argument: 1 or 8)
// are threads that each take the next tile and call the engine with a
// processor of their own.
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
#include <thread>
#include <vector>

#include <zlib.h>

#include "BuildingBenchCity.h"
#include "IModelProcessor.h"
#include "TriangleMesh.h"

namespace {

using buildingbench::Vec3;

class CountingProcessor : public SmartCity::IModelProcessor {
public:
    explicit CountingProcessor(bool deflate, const Vec3& origin) : m_deflate(deflate), m_origin(origin) {}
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
            const float v[6] = {
                float(p.x - m_origin.x), float(p.y - m_origin.y), float(p.z - m_origin.z), n.x, n.y, n.z};
            append(v, sizeof(v));
        }
        for (uint64_t i = 0; i < mesh->indices.size(); ++i) {
            const uint32_t index = mesh->indices[i];
            append(&index, sizeof(index));
        }
    }
    void AddInstanceMesh(ObjectLOD, const zyl::Mat<4, double>&, const wchar_t*) override {}
    std::wstring AddTextureFile(const wchar_t* name, const std::shared_ptr<zyl::IImage>&, int) override { return name; }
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

void BM_BuildingTiles(benchmark::State& state)
{
    const int workers = int(state.range(0));
    const buildingbench::City city("pvsmartcity-building-bench");
    if (!city.ok()) {
        state.SkipWithError("the model cannot be made");
        return;
    }
    const size_t tiles = city.tiles.size();

    auto pass = [&](bool deflate, std::vector<CountingProcessor>& results) {
        std::atomic<size_t> next{0};
        std::vector<std::thread> threads;
        results.clear();
        for (int w = 0; w < workers; ++w)
            results.emplace_back(deflate, city.origin);
        for (int w = 0; w < workers; ++w) {
            threads.emplace_back([&, w] {
                CountingProcessor& processor = results[size_t(w)];
                for (size_t t = next++; t < tiles; t = next++)
                    city.generate(processor, t);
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
        state.counters["tiles"] = double(tiles);
        state.counters["triangles"] = double(triangles);
        state.counters["seconds"] = seconds;
        state.counters["buildings_per_s"] = double(reported) / seconds;
        state.counters["tiles_per_s"] = double(tiles) / seconds;
        state.counters["raw_bytes_per_triangle"] = triangles ? double(raw) / double(triangles) : 0.0;
        state.counters["deflated_bytes_per_triangle"] = triangles ? double(deflated) / double(triangles) : 0.0;
    }
}

BENCHMARK(BM_BuildingTiles)->Arg(8)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
