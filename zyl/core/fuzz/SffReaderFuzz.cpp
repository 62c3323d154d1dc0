// libFuzzer entry for the SFF reader: any bytes either read through (every
// payload handed to the callback is touched whole) or throw
// std::runtime_error. Stored hierarchies are restored and, when they pass
// their checks, queried; the triangles read are built into a hierarchy.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "sff/sff_writer.h"
#include "sff/sff_output_stream.h"
#include "FuzzLog.h"
#include "FuzzSeeds.h"
#include "bvh/bvh.h"
#include "bvh/bvh_primitive_intersector.h"
#include "bvh/simple_primitive_iterator.h"
#include "sff/sff_buff_is.h"
#include "sff/sff_read_callback.h"
#include "sff/sff_reader.h"

namespace {

// Drives the reader with arbitrary bytes while a callback reads or copies each payload, then uses
// what was collected for two ray queries, one on the stored hierarchy and one on a hierarchy built
// from the triangles. Positions, indices, nodes and primitives outlive the read in the collector,
// so a read that ends in an exception still feeds both queries with what came before it. An
// intersector that traps on a primitive number out of range turns a wrong traversal into a crash.
// The seed function writes two models through the writer. The sink is volatile so that the
// compiler must keep the byte loads.
volatile unsigned char g_sink;

void touch(const void* p, uint64_t n)
{
    const unsigned char* b = static_cast<const unsigned char*>(p);
    unsigned char x = 0;
    for (uint64_t i = 0; i < n; ++i)
        x ^= b[i];
    g_sink = x;
}

// The float positions and the indices append over calls, so several meshes end up in one list with
// their indices unshifted; nodes and primitives are replaced, so the last payload counts.
struct Collector : sff_read_callback {
    std::vector<float> positionsRead;
    std::vector<int32_t> indicesRead;
    std::vector<unsigned char> nodes;
    std::vector<int32_t> primitives;

    void record(unsigned, unsigned, const void* d, uint32_t n) override { touch(d, n); }
    void positions(const float* p, uint32_t n) override
    {
        // n counts vertices of three floats. Widening comes before the product: in 32 bits, n =
        // 1431655766 would wrap to 2 floats.
        positionsRead.insert(positionsRead.end(), p, p + 3 * uint64_t(n));
    }
    void positions_double(const double* p, uint32_t n) override { touch(p, 24 * uint64_t(n)); }
    void normals(const float* p, uint32_t n) override { touch(p, 12 * uint64_t(n)); }
    void texcoords(const float* p, uint32_t n, uint32_t) override { touch(p, 8 * uint64_t(n)); }
    void colors(const unsigned char* p, uint32_t n) override { touch(p, 4 * uint64_t(n)); }
    void indices(const uint32_t* v, uint32_t n) override { indicesRead.insert(indicesRead.end(), v, v + n); }
    // strlen runs to the NUL, so a name handed over without one is read past its end here.
    void effect_name(const char* s) override { touch(s, std::strlen(s)); }
    void texture_file(const char* s) override { touch(s, std::strlen(s)); }
    void instance_file(const char* s) override { touch(s, std::strlen(s)); }
    void bytes21(const void* d, uint32_t n) override { touch(d, n); }
    void texture_image(const void* d, uint32_t n) override { touch(d, n); }
    void diffuse_color(const float* c) override { touch(c, 16); }
    void matrix(const float* m) override { touch(m, 64); }
    void matrix_double(const double* m) override { touch(m, 128); }
    void bvh_nodes(const void* d, uint32_t n) override
    {
        const unsigned char* b = static_cast<const unsigned char*>(d);
        nodes.assign(b, b + n);
    }
    void bvh_primitives(const uint32_t* v, uint32_t n) override { primitives.assign(v, v + n); }
};

// Reports a hit for every primitive it is asked about, so no box reached is ruled out by geometry.
// A negative number stored as int32_t arrives here as a huge unsigned one and traps too.
struct BoxIntersector : vexa::bvh_primitive_intersector {
    int32_t count;
    explicit BoxIntersector(int32_t n) : count(n) {}
    bool intersect(uint32_t p, const vexa::bvh_ray&, float* out) const override
    {
        if (p >= static_cast<uint32_t>(count))
            __builtin_trap();
        out[0] = static_cast<float>(p);
        out[1] = out[2] = 0.f;
        return true;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzztext::SilenceLog();
    Collector c;
    // Only std::runtime_error counts as a refusal; any other exception leaves the function and
    // ends the run.
    try {
        sff_buff_is in(data, size);
        sff_reader reader(&in);
        reader.read(c);
    } catch (const std::runtime_error&) {
    }
    // Both rays start at z = 10. The slanted one reaches z = 0 at (1.5, 2.5), the other at (0.5,
    // 0.5) with two direction components of exactly zero.
    const float o[3] = {0.5f, 0.5f, 10.f}, d[3] = {0.1f, 0.2f, -1.f}, down[3] = {0.f, 0.f, -1.f};
    const vexa::bvh_ray rays[2] = {vexa::bvh_ray::make(o, d), vexa::bvh_ray::make(o, down)};

    // A stored hierarchy: restored, checked, then queried.
    const int32_t nodeCount = static_cast<int32_t>(c.nodes.size() / 32);
    vexa::bvh stored;
    // The node count rounds down: 70 bytes give 2 nodes, and the last 6 are left out.
    stored.set_nodes(c.nodes.data(), nodeCount);
    stored.set_primitives(c.primitives.data(), static_cast<int32_t>(c.primitives.size()));
    // No model gives the real primitive count, so one bound serves both the check and the
    // intersector; a trap then means that a number got past the check.
    const int32_t limit = 1000;
    if (stored.valid() && stored.primitives_below(limit)) {
        BoxIntersector hits(limit);
        for (const auto& ray : rays) {
            vexa::bvh_hit hit;
            stored.intersect(ray, hit, hits);
        }
    }

    // The triangles read: indices naming missing vertices are dropped first.
    const int64_t vertices = static_cast<int64_t>(c.positionsRead.size() / 3);
    std::vector<int32_t> triangles;
    // Adding to i instead of subtracting from size() keeps an empty list from wrapping. Of 7
    // indices, the last one is ignored.
    for (size_t i = 0; i + 2 < c.indicesRead.size(); i += 3) {
        bool ok = true;
        // Indices above 2147483647 turned negative when collected, hence the test against zero.
        // With 3 vertices, (0, 1, 2) stays and (0, 1, 3) goes.
        for (int k = 0; k < 3; ++k)
            ok = ok && static_cast<int64_t>(c.indicesRead[i + k]) < vertices && c.indicesRead[i + k] >= 0;
        if (ok)
            triangles.insert(triangles.end(), c.indicesRead.begin() + i, c.indicesRead.begin() + i + 3);
    }
    if (!triangles.empty()) {
        const int32_t n = static_cast<int32_t>(triangles.size() / 3);
        // 12 is the byte size of one vertex of three floats. The iterator gets raw pointers, so
        // neither vector may change until the build is done.
        vexa::simple_primitive_iterator it(c.positionsRead.data(), 12, triangles.data(), n);
        vexa::bvh built;
        built.build(it);
        BoxIntersector hits(n);
        for (const auto& ray : rays) {
            vexa::bvh_hit hit;
            built.intersect(ray, hit, hits);
        }
    }
    return 0;
}

// Seeds: a model with an object, a mesh, a material, an instance and a stored
// hierarchy, plain and compressed, from the writer.
extern "C" void PlenviaFuzzSeeds(fuzztext::SeedWriter& seeds)
{
    struct Sink : sff_output_stream {
        std::vector<unsigned char> bytes;
        void write(const void* d, uint64_t n) override
        {
            const unsigned char* p = static_cast<const unsigned char*>(d);
            bytes.insert(bytes.end(), p, p + n);
        }
    };
    for (bool compress : {false, true}) {
        Sink sink;
        {
            // The inner scope destroys the writer before the sink's bytes are taken.
            sff_writer w(&sink, compress);
            const float pos[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
            const double posd[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
            const float uv[6] = {0, 0, 1, 0, 0, 1};
            const uint32_t idx[3] = {0, 1, 2};
            const float rgba[4] = {1, 0.5f, 0.25f, 1};
            const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
            const unsigned char colors[12] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255};
            w.begin_model();
            w.begin_object(7);
            w.begin_material(1);
            w.write_diffuse_color(rgba);
            w.write_effect_name("Lit");
            w.begin_texture(0);
            w.write_texture_file("wall.dds");
            w.end_group();
            w.end_group();
            w.begin_mesh(1);
            w.write_positions(pos, 3);
            w.write_normals(pos, 3);
            w.write_texcoords(uv, 3, 0);
            w.write_colors(colors, 3);
            w.write_indices(idx, 3);
            w.end_group();
            w.begin_mesh(2);
            // Double positions are only touched by the collector, so this mesh adds indices but no
            // vertices; its 0, 1, 2 then name the first mesh's points.
            w.write_positions_double(posd, 3);
            w.write_indices(idx, 3);
            w.end_group();
            w.write_instance(1, m, "tree.sff", true);
            w.write_matrix(m);
            w.end_group();
            w.begin_spatial_index();
            const uint32_t prims[1] = {0};
            // One node of 32 bytes, matching the divisor used for the node count.
            unsigned char nodes[32] = {};
            w.write_bvh_nodes(nodes, 32);
            w.write_bvh_primitives(prims, 1);
            w.end_group();
            w.end_group();
            w.finish();
        }
        seeds.Add(sink.bytes);
    }
}
