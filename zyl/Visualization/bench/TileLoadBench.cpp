// Loading generated tiles through the on-disk tile source into ModelData,
// against reading and inflating the same files with raw zlib in the same
// run. The tiles: PLENVIA_BENCH_TILES files (default 1,000) of 20,000
// triangles each (100 objects, one strip of 100 quads each, normals and
// texture coordinates, one material, a stored hierarchy), written by the
// source itself into a temporary cache folder. Counters: MB/s of tile file
// bytes through the source and through raw inflate, and their ratio (the
// rest of the source's time is parsing and building the tile records).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>
#include <zlib.h>

#include "EffectDefinition.h"
#include "Mat.h"
#include "SFFTileSource.h"
#include "StringUtils.h"
#include "TileData.h"
#include "TileDataBuilder.h"
#include "TileSetInfo.h"
#include "TriangleMesh.h"

namespace {

using Clock = std::chrono::steady_clock;

// The files on disk that both sides of the benchmark read. The constructor writes them and the
// destructor removes the folder; keys and files run in parallel, so entry i of each names the same
// tile.
struct Tiles {
    std::filesystem::path folder;
    std::shared_ptr<zyl::TileSetInfo> info = std::make_shared<zyl::TileSetInfo>();
    std::unique_ptr<zyl::SFFTileSource> source;
    std::vector<zyl::TileCoords> keys;
    std::vector<std::string> files;
    uint64_t bytes = 0;

    Tiles()
    {
        const char* count = std::getenv("PLENVIA_BENCH_TILES");
        const int n = count ? std::atoi(count) : 1000;
        // The process id keeps benchmarks running at the same time out of each other's folders.
        folder = std::filesystem::temp_directory_path() / ("plenvia-tilebench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "cache");
        info->m_cacheFolder = zyl::StringUtils::Utf8String2WString((folder / "cache").string());
        info->m_namePrefix = L"bench";
        info->m_tile0Size = 1024.0;
        source = std::make_unique<zyl::SFFTileSource>(info, zyl::StringUtils::Utf8String2WString(folder.string()),
                                                      zyl::StringUtils::Utf8String2WString(folder.string()),
                                                      std::vector<zyl::TileCoords>{zyl::TileCoords(0, 0, 0)}, nullptr,
                                                      false);
        // The texture the tiles name, so that every read resolves it.
        std::ofstream((folder / "facade.png").string()) << "x";
        // Built once and saved under every key, so the files all carry the same geometry and setup
        // does not repeat the mesh building.
        const std::shared_ptr<zyl::TileData> tile =
            MakeTile(zyl::StringUtils::Utf8String2WString((folder / "facade.png").string()));
        for (int i = 0; i < n; ++i) {
            // Gives every i a key of its own, 64 to a row: i = 130 becomes (6, 2, 2).
            const zyl::TileCoords key(6, i / 64, i % 64);
            source->saveTileData(key, tile);
            keys.push_back(key);
            // The path comes from the source itself, so the raw side opens exactly the files the
            // source wrote.
            files.push_back(zyl::StringUtils::WString2Utf8String(source->tileFile(key, L"bench")));
            // Counts compressed bytes on disk, the common base of both MB/s figures.
            bytes += std::filesystem::file_size(files.back());
        }
    }
    ~Tiles()
    {
        std::error_code ec;
        // The overload with an error code reports failure without throwing, which a destructor
        // must not do.
        std::filesystem::remove_all(folder, ec);
    }

    // Builds the tile in memory: 100 rows of 100 quads, two triangles each, make the 20,000
    // triangles. Each row is an object of its own, numbered 1000 to 1099, inside the outer object
    // 5.
    static std::shared_ptr<zyl::TileData> MakeTile(const std::wstring& texture)
    {
        zyl::TileDataBuilder builder(zyl::TileDataBuilder::Tile, zyl::Vec<3, double>(0, 0, 0));
        zyl::EffectDefinition material;
        material.diffuseColor = zyl::Color4B(200, 180, 160, 255);
        material.textures.resize(1);
        material.textures[0].fileName = texture;
        zyl::TriangleMesh strip;
        builder.beginObject(5);
        for (int row = 0; row < 100; ++row) {
            // The strip is reused for every row and its indices start at 0 again, so the vertices
            // of the row before must be gone.
            strip.reset();
            for (int k = 0; k <= 1; ++k)
                for (int c = 0; c <= 100; ++c) {
                    // Heights repeat in a fixed pattern from 0 to 0.16, so every run writes the
                    // same geometry: c = 3, row = 2 gives 47 % 17 = 13, a height of 0.13. The
                    // height does not depend on k, so both edges of a strip match.
                    strip.positions.push_back(zyl::Vec<3, double>(c, row + k, 0.01 * ((c * 7 + row * 13) % 17)));
                    strip.normals.push_back(zyl::Vec<3, float>(0.f, 0.f, 1.f));
                    strip.texCoords[0].push_back(zyl::Vec<2, double>(c * 0.01, k));
                }
            for (unsigned c = 0; c < 100; ++c) {
                // Each edge has 101 vertices, so the vertex across the strip is 101 further on.
                // Quad 0 uses 0, 1, 101 and 102 and becomes the triangles 0, 1, 102 and 0, 102,
                // 101, both counter-clockwise seen from +z, in line with the normals.
                const unsigned a = c, b = c + 1, d = c + 101, e = c + 102;
                for (unsigned i : {a, b, e, a, e, d})
                    strip.indices.push_back(i);
            }
            builder.beginObject(uint64_t(1000 + row));
            builder.addMesh(strip, material);
            builder.endObject();
        }
        builder.endObject();
        auto tile = builder.finishTileCreation();
        // Done before the tile is returned, so the indexes are in place when the constructor saves
        // it.
        for (auto& mesh : tile->meshes)
            mesh.createSpatialIndex();
        return tile;
    }
};

// Writes the tiles on the first call and shares them with later ones; the folder goes when the
// static is destroyed at program exit.
Tiles& Fixture()
{
    static Tiles tiles;
    return tiles;
}

std::vector<unsigned char> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Reads the file and inflates its zlib body (after the 4-byte magic) into a
// scratch buffer; returns the inflated byte count.
uint64_t RawInflate(const std::string& path, std::vector<unsigned char>& scratch)
{
    const std::vector<unsigned char> file = ReadAll(path);
    // Zeroed fields make zlib use its own allocation functions and start with no input.
    z_stream z{};
    inflateInit(&z);
    // zlib takes a non-const pointer but only reads the input. The file must hold at least the 4
    // bytes skipped here.
    z.next_in = const_cast<unsigned char*>(file.data()) + 4;
    z.avail_in = uInt(file.size() - 4);
    uint64_t out = 0;
    int status = Z_OK;
    // Each pass overwrites the scratch buffer, as only the count matters. 150,000 inflated bytes
    // through a 65,536-byte buffer come out as 65,536, 65,536 and 18,928. The end of the stream or
    // any error gives a status other than Z_OK and ends the loop.
    while (status == Z_OK) {
        z.next_out = scratch.data();
        z.avail_out = uInt(scratch.size());
        status = inflate(&z, Z_NO_FLUSH);
        out += scratch.size() - z.avail_out;
    }
    inflateEnd(&z);
    return out;
}

// Each iteration loads all tiles through the source and then inflates all files raw, timing the
// two passes separately. The source pass alone is the reported time; the raw pass shows up only in
// the counters.
void BM_TileSourceLoadVsRawInflate(benchmark::State& state)
{
    Tiles& tiles = Fixture();
    std::vector<unsigned char> scratch(1 << 16);
    double sourceSeconds = 0, rawSeconds = 0;
    uint64_t triangles = 0, inflated = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (const zyl::TileCoords& key : tiles.keys) {
            const auto tile = tiles.source->loadTileData(key, true);
            if (!tile || tile->meshes.empty()) {
                // A missing or empty tile would make the rates meaningless, so the run ends here
                // without counters.
                state.SkipWithError("a tile did not load");
                return;
            }
            triangles += tile->meshes[0].triangleCount();
        }
        // Ends the source pass and starts the raw one, so no time falls between them.
        const auto t1 = Clock::now();
        for (const std::string& file : tiles.files)
            inflated += RawInflate(file, scratch);
        const auto t2 = Clock::now();
        sourceSeconds += std::chrono::duration<double>(t1 - t0).count();
        rawSeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    // File megabytes (10^6 bytes) over all iterations, to match the summed seconds: 500 MB of
    // files in 2 iterations count as 1,000, and 4 source seconds then give 250 MB/s.
    const double mb = double(tiles.bytes) * double(state.iterations()) / 1e6;
    state.counters["tiles"] = double(tiles.keys.size());
    state.counters["file_MB"] = double(tiles.bytes) / 1e6;
    state.counters["triangles_per_tile"] = double(triangles) / double(tiles.keys.size() * state.iterations());
    state.counters["inflated_MB"] = double(inflated) / 1e6 / double(state.iterations());
    state.counters["source_MBps"] = mb / sourceSeconds;
    // Also counts file bytes and not inflated ones, so that it compares directly with the source's
    // rate.
    state.counters["raw_inflate_MBps"] = mb / rawSeconds;
    // Both sides read the same bytes, so the ratio of the rates is the inverse ratio of the times:
    // 1 s raw against 4 s through the source gives 0.25.
    state.counters["ratio_to_raw_inflate"] = rawSeconds / sourceSeconds;
}

} // namespace

// Manual time makes the library use the seconds set in the loop, which leave out the raw pass.
BENCHMARK(BM_TileSourceLoadVsRawInflate)->Iterations(2)->UseManualTime()->Unit(benchmark::kSecond);
