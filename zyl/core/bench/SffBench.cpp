// Writing and reading compressed ("SFZ0") tiles against zlib level 6 on the
// same bytes, at three tile sizes (the argument: meshes of 65 x 65 vertices
// with their hierarchies, about 0.33, 1.3 and 5.3 MB of records).
//
// Each benchmark times both sides in alternated rounds in one run
// (PLENVIA_BENCH_ROUNDS, default 7; a round handles about 20 MB of records
// on each side), one thread each, by the thread's CPU time (the machine's
// other load stays out of both figures): the tile writer (records,
// whole-body compression, output) against zlib's deflate of the finished
// record bytes, and the tile reader (a reader per tile: decompression,
// records, callbacks) against zlib's inflate of the same compressed file
// into a ready buffer. Reported: min and median of both sides' round times
// and the speed zlib time / ours (goals: writing at least 2, reading at
// least 1.6), both rates, both compressed sizes and our page faults per
// tile. The reading benchmarks also time libdeflate's decompression alone
// (the reader's decompressor) and ISA-L's, each into a ready buffer, in the
// same rounds (isal_alone, libdeflate_alone and their speeds over zlib:
// what the reader's own work comes on top of, and whether the reader's
// choice is still the faster one, reader_has_faster). BM_SffReadRealTiles
// does the same on the tiles of a real model, the compressed ones under
// the folder PLENVIA_BENCH_TILES names (skipped without it):
//   PLENVIA_BENCH_TILES=demo-city/city.files/TileCache pvcore_bench
//       --benchmark_filter=SffRead
// Both sides' results are checked before timing and every round; a
// mismatch aborts the run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <sys/resource.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include <isa-l/igzip_lib.h>
#include <libdeflate.h>
#include <string>
#include <zlib.h>

#include "BenchRounds.h"
#include "bvh/bvh.h"
#include "bvh/simple_primitive_iterator.h"
#include "sff/sff_buff_is.h"
#include "sff/sff_output_stream.h"
#include "sff/sff_read_callback.h"
#include "sff/sff_reader.h"
#include "sff/sff_writer.h"

namespace {

// This thread's CPU time (user and system): the machine's other load does
// not enter either side's figure.
struct ThreadCpuClock {
    using time_point = double;
    static double now()
    {
        timespec t;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
    }
};

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "SffBench: %s\n", what);
    std::abort();
}

class VectorSink : public sff_output_stream {
public:
    void write(const void* data, uint64_t length) override
    {
        const unsigned char* p = static_cast<const unsigned char*>(data);
        bytes.insert(bytes.end(), p, p + length);
    }
    std::vector<unsigned char> bytes;
};

struct Mesh {
    std::vector<float> positions, normals, uv;
    std::vector<uint32_t> indices;
    std::vector<unsigned char> nodes;
    std::vector<uint32_t> primitives;
};

// Terrain-like grids with smooth heights and normals and a hierarchy each,
// as generated tiles hold.
std::vector<Mesh> makeMeshes(int count)
{
    std::vector<Mesh> meshes;
    const int n = 64;
    for (int m = 0; m < count; ++m) {
        Mesh mesh;
        for (int y = 0; y <= n; ++y)
            for (int x = 0; x <= n; ++x) {
                const float fx = m * 64.f + x, fy = float(y);
                const float h =
                    10.f * std::sin(fx * 0.05f) * std::cos(fy * 0.07f) + 0.01f * ((x * 7919 + y * 104729) % 97);
                mesh.positions.insert(mesh.positions.end(), {fx, fy, h});
                const float nx = -0.5f * std::cos(fx * 0.05f), ny = 0.7f * std::sin(fy * 0.07f);
                const float len = std::sqrt(nx * nx + ny * ny + 1.f);
                mesh.normals.insert(mesh.normals.end(), {nx / len, ny / len, 1.f / len});
                mesh.uv.insert(mesh.uv.end(), {x / float(n), y / float(n)});
            }
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const uint32_t a = y * (n + 1) + x;
                mesh.indices.insert(mesh.indices.end(), {a, a + 1, a + n + 2, a, a + n + 2, a + n + 1});
            }
        vexa::bvh h;
        const int32_t triangles = static_cast<int32_t>(mesh.indices.size() / 3);
        h.build(vexa::simple_primitive_iterator(mesh.positions.data(), 12,
                                                reinterpret_cast<const int32_t*>(mesh.indices.data()), triangles));
        const unsigned char* nodes = reinterpret_cast<const unsigned char*>(h.nodes());
        mesh.nodes.assign(nodes, nodes + sizeof(vexa::bvh_node) * h.node_count());
        mesh.primitives.assign(h.primitives(), h.primitives() + h.primitive_count());
        meshes.push_back(std::move(mesh));
    }
    return meshes;
}

void writeTile(sff_writer& w, const std::vector<Mesh>& meshes)
{
    const float white[4] = {1, 1, 1, 1};
    w.begin_model();
    for (size_t i = 0; i < meshes.size(); ++i) {
        const Mesh& m = meshes[i];
        const uint32_t count = static_cast<uint32_t>(m.positions.size() / 3);
        w.begin_object(i);
        w.begin_mesh(0);
        w.begin_material(0);
        w.write_effect_name("Terrain");
        w.write_diffuse_color(white);
        w.end_group();
        w.write_positions(m.positions.data(), count);
        w.write_normals(m.normals.data(), count);
        w.write_texcoords(m.uv.data(), count, 0);
        w.write_indices(m.indices.data(), static_cast<uint32_t>(m.indices.size()));
        w.end_group();
        w.end_group();
    }
    w.begin_spatial_index();
    for (size_t i = 0; i < meshes.size(); ++i) {
        w.begin_object(i);
        w.write_bvh_nodes(meshes[i].nodes.data(), static_cast<uint32_t>(meshes[i].nodes.size()));
        w.write_bvh_primitives(meshes[i].primitives.data(), static_cast<uint32_t>(meshes[i].primitives.size()));
        w.end_group();
    }
    w.end_group();
    w.end_group();
}

// What a reader must see of a tile: vertex, index, node byte and
// primitive counts, and a checksum of a few values of each array.
struct Summary {
    uint64_t vertices = 0, indices = 0, nodeBytes = 0, primitives = 0;
    double check = 0;
    bool operator==(const Summary& o) const
    {
        return vertices == o.vertices && indices == o.indices && nodeBytes == o.nodeBytes &&
               primitives == o.primitives && check == o.check;
    }
};

struct Sink : sff_read_callback {
    Summary s;
    void positions(const float* p, uint32_t c) override
    {
        s.vertices += c;
        if (c)
            s.check += p[0] + p[3 * uint64_t(c) - 1];
    }
    void indices(const uint32_t* v, uint32_t c) override
    {
        s.indices += c;
        if (c)
            s.check += v[0] + v[c - 1];
    }
    void bvh_nodes(const void* d, uint32_t n) override
    {
        s.nodeBytes += n;
        if (n)
            s.check += static_cast<const unsigned char*>(d)[n - 1];
    }
    void bvh_primitives(const uint32_t* v, uint32_t c) override
    {
        s.primitives += c;
        if (c)
            s.check += v[c - 1];
    }
};

Summary expected(const std::vector<Mesh>& meshes)
{
    Summary s;
    for (const Mesh& m : meshes) {
        s.vertices += m.positions.size() / 3;
        s.check += m.positions.front() + m.positions.back();
        s.indices += m.indices.size();
        s.check += m.indices.front() + m.indices.back();
    }
    for (const Mesh& m : meshes) {
        s.nodeBytes += m.nodes.size();
        s.check += m.nodes.back();
        s.primitives += m.primitives.size();
        s.check += m.primitives.back();
    }
    return s;
}

// zlib level 6 of the plain record bytes; the stream's length.
size_t zlibDeflate(const std::vector<unsigned char>& plain, std::vector<unsigned char>& out)
{
    z_stream zs{};
    if (deflateInit(&zs, 6) != Z_OK)
        fail("deflateInit failed");
    zs.next_in = const_cast<unsigned char*>(plain.data());
    zs.avail_in = static_cast<uInt>(plain.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&zs, Z_FINISH);
    const size_t n = zs.total_out;
    deflateEnd(&zs);
    if (rc != Z_STREAM_END)
        fail("zlib deflate did not finish");
    return n;
}

// zlib's inflate of a whole stream into out; checks the size.
void zlibInflate(const unsigned char* z, size_t n, std::vector<unsigned char>& out)
{
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        fail("inflateInit failed");
    zs.next_in = const_cast<unsigned char*>(z);
    zs.avail_in = static_cast<uInt>(n);
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    const int rc = inflate(&zs, Z_FINISH);
    const size_t got = zs.total_out;
    inflateEnd(&zs);
    if (rc != Z_STREAM_END || got != out.size())
        fail("zlib inflate did not give the plain bytes");
}

struct Fixture {
    std::vector<Mesh> meshes;
    Summary summary;
    std::vector<unsigned char> plain;  // record bytes, without the magic
    std::vector<unsigned char> packed; // the writer's compressed file
    size_t zlibSize = 0;

    explicit Fixture(int meshCount) : meshes(makeMeshes(meshCount)), summary(expected(meshes))
    {
        VectorSink a, b;
        {
            sff_writer w(&a, false);
            writeTile(w, meshes);
        }
        {
            sff_writer w(&b, true);
            writeTile(w, meshes);
        }
        plain.assign(a.bytes.begin() + 4, a.bytes.end());
        packed = b.bytes;
        // Both sides must produce the same, valid result.
        std::vector<unsigned char> back(plain.size());
        zlibInflate(packed.data() + 4, packed.size() - 4, back);
        if (back != plain)
            fail("the writer's stream does not inflate to the plain records");
        std::vector<unsigned char> z(compressBound(plain.size()));
        zlibSize = zlibDeflate(plain, z);
        zlibInflate(z.data(), zlibSize, back);
        if (back != plain)
            fail("zlib's stream does not inflate to the plain records");
        Sink sink;
        sff_buff_is in(packed.data(), packed.size());
        sff_reader reader(&in);
        reader.read(sink);
        if (!(sink.s == summary))
            fail("the reader did not deliver the tile");
    }
};

const Fixture& fixture(int meshes)
{
    static std::vector<std::unique_ptr<Fixture>> all(64);
    if (meshes < 1 || meshes >= 64)
        fail("mesh count out of range");
    if (!all[meshes])
        all[meshes] = std::make_unique<Fixture>(meshes);
    return *all[meshes];
}

long pageFaults()
{
    rusage r;
    getrusage(RUSAGE_THREAD, &r);
    return r.ru_minflt;
}

// Tiles per round and side: about 20 MB of records.
int TilesPerRound(const Fixture& f)
{
    return std::max(1, int(20e6 / double(f.plain.size())));
}

// faults: page faults of our side, per tile.
void report(benchmark::State& state, const Fixture& f, const plenviatest::BenchRounds& rounds, int tiles, long faults)
{
    rounds.report(state);
    state.counters["faults"] = double(faults) / double(tiles * rounds.ours().size());
    const double mb = double(f.plain.size()) * tiles / 1e6;
    state.counters["ours_MBps"] = mb / plenviatest::BenchRounds::Median(rounds.ours());
    state.counters["zlib_MBps"] = mb / plenviatest::BenchRounds::Median(rounds.anchor());
    state.counters["plain_bytes"] = double(f.plain.size());
    state.counters["ours_bytes"] = double(f.packed.size() - 4);
    state.counters["zlib_bytes"] = double(f.zlibSize);
    state.counters["size_ratio"] = double(f.packed.size() - 4) / double(f.zlibSize);
}

void BM_SffWriteVsZlib(benchmark::State& state)
{
    const Fixture& f = fixture(static_cast<int>(state.range(0)));
    const int tiles = TilesPerRound(f);
    VectorSink sink;
    sink.bytes.reserve(f.packed.size() * 2);
    std::vector<unsigned char> z(compressBound(f.plain.size()));
    plenviatest::BenchRounds rounds("SFF writing, " + std::to_string(f.plain.size()) + " bytes a tile", "zlib deflate",
                                    plenviatest::BenchRounds::Goal::AtLeast, 2.0);
    long faults = 0;
    auto ours = [&] {
        const long f0 = pageFaults();
        const double t0 = ThreadCpuClock::now();
        for (int k = 0; k < tiles; ++k) {
            sink.bytes.clear();
            sff_writer w(&sink, true);
            writeTile(w, f.meshes);
        }
        const double seconds = ThreadCpuClock::now() - t0;
        faults += pageFaults() - f0;
        if (sink.bytes != f.packed)
            fail("the writer's output changed between runs");
        return seconds;
    };
    auto theirs = [&] {
        const double t0 = ThreadCpuClock::now();
        size_t n = 0;
        for (int k = 0; k < tiles; ++k)
            n = zlibDeflate(f.plain, z);
        const double seconds = ThreadCpuClock::now() - t0;
        if (n != f.zlibSize)
            fail("zlib's output changed between runs");
        return seconds;
    };
    for (auto _ : state)
        rounds.round(ours, theirs);
    report(state, f, rounds, tiles, faults);
}
BENCHMARK(BM_SffWriteVsZlib)
    ->Arg(1)
    ->Arg(4)
    ->Arg(16)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(plenviatest::BenchRounds::Count(7))
    ->UseRealTime();

// The two one-shot decompressors the reader could use, each alone into a
// ready buffer, timed in the reader's rounds: what the reader's own work
// (records, callbacks) comes on top of, and which of them is the faster on
// these streams. The reader uses libdeflate's; "reader_has_faster" says
// whether that is still the faster one (its median over ISA-L's).
class Inflaters {
public:
    Inflaters() : m_libdeflate(libdeflate_alloc_decompressor()) {}
    ~Inflaters() { libdeflate_free_decompressor(m_libdeflate); }
    Inflaters(const Inflaters&) = delete;
    Inflaters& operator=(const Inflaters&) = delete;

    static double isal(inflate_state& st, const unsigned char* z, size_t n, std::vector<unsigned char>& out)
    {
        const double t0 = ThreadCpuClock::now();
        isal_inflate_init(&st);
        st.next_in = const_cast<unsigned char*>(z);
        st.avail_in = static_cast<uint32_t>(n);
        st.next_out = out.data();
        st.avail_out = static_cast<uint32_t>(out.size());
        st.crc_flag = ISAL_ZLIB;
        if (isal_inflate_stateless(&st) != ISAL_DECOMP_OK || st.total_out != out.size())
            fail("ISA-L did not give the plain records");
        return ThreadCpuClock::now() - t0;
    }
    double libdeflate(const unsigned char* z, size_t n, std::vector<unsigned char>& out)
    {
        const double t0 = ThreadCpuClock::now();
        size_t got = 0;
        if (libdeflate_zlib_decompress(m_libdeflate, z, n, out.data(), out.size(), &got) != LIBDEFLATE_SUCCESS ||
            got != out.size())
            fail("libdeflate did not give the plain records");
        return ThreadCpuClock::now() - t0;
    }

    // Both decompressors over the same stream tiles times, the order
    // alternating with the rounds.
    void round(plenviatest::BenchRounds& rounds, const unsigned char* z, size_t n, std::vector<unsigned char>& out,
               int tiles)
    {
        double a = 0, b = 0;
        const bool isalFirst = m_rounds++ % 2 == 0;
        if (isalFirst)
            for (int k = 0; k < tiles; ++k)
                a += isal(m_isal, z, n, out);
        for (int k = 0; k < tiles; ++k)
            b += libdeflate(z, n, out);
        if (!isalFirst)
            for (int k = 0; k < tiles; ++k)
                a += isal(m_isal, z, n, out);
        rounds.note("isal_alone", a);
        rounds.note("libdeflate_alone", b);
    }
    // Rounds over several streams: the caller notes the sums.
    inflate_state& isalState() { return m_isal; }

    static void report(benchmark::State& state, const plenviatest::BenchRounds& rounds)
    {
        using R = plenviatest::BenchRounds;
        const double zlib = R::Median(rounds.anchor());
        const double isal = R::Median(rounds.notes("isal_alone")),
                     deflate = R::Median(rounds.notes("libdeflate_alone"));
        state.counters["isal_alone_ratio"] = zlib / isal;
        state.counters["libdeflate_alone_ratio"] = zlib / deflate;
        state.counters["reader_has_faster"] = deflate <= isal ? 1 : 0;
        std::printf("  decompression alone against zlib: libdeflate %.3fx (min %.3fx), ISA-L %.3fx (min %.3fx); "
                    "the reader's (libdeflate) is %s\n",
                    zlib / deflate, R::Min(rounds.anchor()) / R::Min(rounds.notes("libdeflate_alone")), zlib / isal,
                    R::Min(rounds.anchor()) / R::Min(rounds.notes("isal_alone")),
                    deflate <= isal ? "the faster" : "NOT the faster");
    }

private:
    inflate_state m_isal;
    libdeflate_decompressor* m_libdeflate;
    int m_rounds = 0;
};

void BM_SffReadVsZlib(benchmark::State& state)
{
    const Fixture& f = fixture(static_cast<int>(state.range(0)));
    const int tiles = TilesPerRound(f);
    std::vector<unsigned char> out(f.plain.size());
    plenviatest::BenchRounds rounds("SFF reading, " + std::to_string(f.plain.size()) + " bytes a tile", "zlib inflate",
                                    plenviatest::BenchRounds::Goal::AtLeast, 1.6);
    long faults = 0;
    auto ours = [&] {
        const long f0 = pageFaults();
        const double t0 = ThreadCpuClock::now();
        for (int k = 0; k < tiles; ++k) {
            Sink sink;
            sff_buff_is in(f.packed.data(), f.packed.size());
            sff_reader reader(&in);
            reader.read(sink);
            if (!(sink.s == f.summary))
                fail("the reader did not deliver the tile");
        }
        const double seconds = ThreadCpuClock::now() - t0;
        faults += pageFaults() - f0;
        return seconds;
    };
    auto theirs = [&] {
        const double t0 = ThreadCpuClock::now();
        for (int k = 0; k < tiles; ++k)
            zlibInflate(f.packed.data() + 4, f.packed.size() - 4, out);
        const double seconds = ThreadCpuClock::now() - t0;
        if (std::memcmp(out.data(), f.plain.data(), out.size()) != 0)
            fail("zlib did not give the plain records");
        return seconds;
    };
    Inflaters inflaters;
    for (auto _ : state) {
        rounds.round(ours, theirs);
        inflaters.round(rounds, f.packed.data() + 4, f.packed.size() - 4, out, tiles);
    }
    if (std::memcmp(out.data(), f.plain.data(), out.size()) != 0)
        fail("a decompressor did not give the plain records");
    report(state, f, rounds, tiles, faults);
    inflaters.report(state, rounds);
}
BENCHMARK(BM_SffReadVsZlib)
    ->Arg(1)
    ->Arg(4)
    ->Arg(16)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(plenviatest::BenchRounds::Count(7))
    ->UseRealTime();

// Real tiles: every compressed tile under PLENVIA_BENCH_TILES (a model's
// TileCache folder, e.g. the demonstration city's), read as the window
// reads them, against zlib's inflate of the same files, with both
// decompressors alone beside them. Without the variable the row is
// skipped. Each round reads every tile once; the checks are the same as
// above (every decompressor gives zlib's bytes; the reader delivers the
// same counts every time).
struct AnySink : sff_read_callback {
    uint64_t records = 0, values = 0;
    void record(unsigned, unsigned, const void*, uint32_t) override { ++records; }
    void positions(const float*, uint32_t c) override { values += c; }
    void normals(const float*, uint32_t c) override { values += c; }
    void texcoords(const float*, uint32_t c, uint32_t) override { values += c; }
    void colors(const unsigned char*, uint32_t c) override { values += c; }
    void indices(const uint32_t*, uint32_t c) override { values += c; }
    void texture_image(const void*, uint32_t n) override { values += n; }
    void bvh_nodes(const void*, uint32_t n) override { values += n; }
    void bvh_primitives(const uint32_t*, uint32_t c) override { values += c; }
};

struct RealTile {
    std::vector<unsigned char> file;  // "SFZ0" and the zlib stream
    std::vector<unsigned char> plain; // zlib's inflate of it
};

std::vector<RealTile> realTiles(const char* folder)
{
    std::vector<RealTile> tiles;
    namespace fs = std::filesystem;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        if (!e.is_regular_file() || e.path().extension() != ".sff")
            continue;
        std::ifstream in(e.path(), std::ios::binary);
        RealTile t;
        t.file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (t.file.size() < 6 || std::memcmp(t.file.data(), "SFZ0", 4) != 0)
            continue;
        // The body's size is not stored: inflate into growing room.
        z_stream zs{};
        if (inflateInit(&zs) != Z_OK)
            fail("inflateInit failed");
        zs.next_in = t.file.data() + 4;
        zs.avail_in = static_cast<uInt>(t.file.size() - 4);
        int rc = Z_OK;
        while (rc == Z_OK) {
            t.plain.resize(t.plain.size() + 4 * t.file.size() + 65536);
            zs.next_out = t.plain.data() + zs.total_out;
            zs.avail_out = static_cast<uInt>(t.plain.size() - zs.total_out);
            rc = inflate(&zs, Z_NO_FLUSH);
        }
        t.plain.resize(zs.total_out);
        inflateEnd(&zs);
        if (rc != Z_STREAM_END)
            fail("a real tile does not inflate");
        tiles.push_back(std::move(t));
    }
    return tiles;
}

void BM_SffReadRealTiles(benchmark::State& state)
{
    const char* folder = std::getenv("PLENVIA_BENCH_TILES");
    if (!folder || !*folder) {
        state.SkipWithError("PLENVIA_BENCH_TILES names no tile folder");
        for (auto _ : state) {}
        return;
    }
    const std::vector<RealTile> tiles = realTiles(folder);
    if (tiles.empty())
        fail("no compressed tile under PLENVIA_BENCH_TILES");
    uint64_t plainBytes = 0, packedBytes = 0;
    for (const RealTile& t : tiles) {
        plainBytes += t.plain.size();
        packedBytes += t.file.size() - 4;
    }
    // A ready buffer per tile for the decompressors, as for the tiles above.
    std::vector<std::vector<unsigned char>> outs;
    for (const RealTile& t : tiles)
        outs.emplace_back(t.plain.size());
    // Each round handles about 20 MB of records.
    const int passes = std::max(1, int(20e6 / double(plainBytes)));
    std::vector<AnySink> first;
    auto readAll = [&](bool check) {
        size_t i = 0;
        for (const RealTile& t : tiles) {
            AnySink sink;
            sff_buff_is in(t.file.data(), t.file.size());
            sff_reader reader(&in);
            reader.read(sink);
            if (!check)
                first.push_back(sink);
            else if (sink.records != first[i].records || sink.values != first[i].values)
                fail("the reader delivered a real tile differently");
            ++i;
        }
    };
    readAll(false);
    plenviatest::BenchRounds rounds(std::to_string(tiles.size()) + " real tiles, " + std::to_string(plainBytes) +
                                        " bytes",
                                    "zlib inflate", plenviatest::BenchRounds::Goal::AtLeast, 1.6);
    auto ours = [&] {
        const double t0 = ThreadCpuClock::now();
        for (int p = 0; p < passes; ++p)
            readAll(true);
        return ThreadCpuClock::now() - t0;
    };
    auto zlibSide = [&] {
        const double t1 = ThreadCpuClock::now();
        for (int p = 0; p < passes; ++p)
            for (size_t i = 0; i < tiles.size(); ++i)
                zlibInflate(tiles[i].file.data() + 4, tiles[i].file.size() - 4, outs[i]);
        return ThreadCpuClock::now() - t1;
    };
    Inflaters inflaters;
    int order = 0;
    for (auto _ : state) {
        rounds.round(ours, zlibSide);
        double a = 0, b = 0;
        const bool isalFirst = order++ % 2 == 0;
        for (int side = 0; side < 2; ++side) {
            const bool isal = (side == 0) == isalFirst;
            for (int p = 0; p < passes; ++p)
                for (size_t i = 0; i < tiles.size(); ++i) {
                    const RealTile& t = tiles[i];
                    if (isal)
                        a += Inflaters::isal(inflaters.isalState(), t.file.data() + 4, t.file.size() - 4, outs[i]);
                    else
                        b += inflaters.libdeflate(t.file.data() + 4, t.file.size() - 4, outs[i]);
                    if (p == 0 && outs[i] != t.plain)
                        fail("a decompressor did not give zlib's bytes of a real tile");
                }
        }
        rounds.note("isal_alone", a);
        rounds.note("libdeflate_alone", b);
    }
    rounds.report(state);
    state.counters["tiles"] = double(tiles.size());
    state.counters["plain_bytes"] = double(plainBytes);
    state.counters["packed_bytes"] = double(packedBytes);
    Inflaters::report(state, rounds);
}
BENCHMARK(BM_SffReadRealTiles)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(plenviatest::BenchRounds::Count(7))
    ->UseRealTime();

} // namespace
