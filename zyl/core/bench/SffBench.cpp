// Writing and reading a compressed ("SFZ0") tile of about 2 MB of mesh
// records, against zlib's deflate and inflate (level 6) of the same record
// bytes. Rates are bytes of the plain record stream per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include <zlib.h>

#include "sff/sff_buff_is.h"
#include "sff/sff_output_stream.h"
#include "sff/sff_read_callback.h"
#include "sff/sff_reader.h"
#include "sff/sff_writer.h"

namespace {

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
};

// Terrain-like grids with smooth heights and normals, as generated tiles hold.
std::vector<Mesh> makeMeshes()
{
    std::vector<Mesh> meshes;
    for (int m = 0; m < 10; ++m) {
        Mesh mesh;
        const int n = 64;
        for (int y = 0; y <= n; ++y)
            for (int x = 0; x <= n; ++x) {
                const float fx = m * 64.f + x, fy = float(y);
                const float h = 10.f * std::sin(fx * 0.05f) * std::cos(fy * 0.07f) + 0.01f * ((x * 7919 + y * 104729) % 97);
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
    w.end_group();
}

struct Fixture {
    std::vector<Mesh> meshes = makeMeshes();
    std::vector<unsigned char> plain, packed;
    Fixture()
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
    }
};

const Fixture& fixture()
{
    static const Fixture f;
    return f;
}

struct Sink : sff_read_callback {
    uint64_t n = 0;
    void positions(const float* p, uint32_t c) override { n += c + static_cast<uint64_t>(p[0]); }
    void indices(const uint32_t* v, uint32_t c) override { n += c + v[0]; }
};

void BM_SffWriteCompressed(benchmark::State& state)
{
    const Fixture& f = fixture();
    VectorSink sink;
    sink.bytes.reserve(f.packed.size() * 2);
    for (auto _ : state) {
        sink.bytes.clear();
        {
            sff_writer w(&sink, true);
            writeTile(w, f.meshes);
        }
        benchmark::DoNotOptimize(sink.bytes.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.plain.size()));
    state.counters["plain_bytes"] = double(f.plain.size());
    state.counters["packed_bytes"] = double(f.packed.size());
}
BENCHMARK(BM_SffWriteCompressed)->Unit(benchmark::kMillisecond);

void BM_ZlibDeflateLevel6(benchmark::State& state)
{
    const Fixture& f = fixture();
    std::vector<unsigned char> out(compressBound(f.plain.size()));
    for (auto _ : state) {
        z_stream zs{};
        deflateInit(&zs, 6);
        zs.next_in = const_cast<unsigned char*>(f.plain.data());
        zs.avail_in = static_cast<uInt>(f.plain.size());
        zs.next_out = out.data();
        zs.avail_out = static_cast<uInt>(out.size());
        deflate(&zs, Z_FINISH);
        deflateEnd(&zs);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.plain.size()));
}
BENCHMARK(BM_ZlibDeflateLevel6)->Unit(benchmark::kMillisecond);

void BM_SffReadCompressed(benchmark::State& state)
{
    const Fixture& f = fixture();
    sff_buff_is in(f.packed.data(), f.packed.size());
    sff_reader reader(&in);
    for (auto _ : state) {
        Sink sink;
        reader.read(sink);
        benchmark::DoNotOptimize(sink.n);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.plain.size()));
}
BENCHMARK(BM_SffReadCompressed)->Unit(benchmark::kMillisecond);

void BM_ZlibInflate(benchmark::State& state)
{
    const Fixture& f = fixture();
    std::vector<unsigned char> out(f.plain.size());
    for (auto _ : state) {
        z_stream zs{};
        inflateInit(&zs);
        zs.next_in = const_cast<unsigned char*>(f.packed.data() + 4);
        zs.avail_in = static_cast<uInt>(f.packed.size() - 4);
        zs.next_out = out.data();
        zs.avail_out = static_cast<uInt>(out.size());
        inflate(&zs, Z_FINISH);
        inflateEnd(&zs);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.plain.size()));
}
BENCHMARK(BM_ZlibInflate)->Unit(benchmark::kMillisecond);

} // namespace
