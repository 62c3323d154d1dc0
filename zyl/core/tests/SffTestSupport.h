/*
 * Carries data through a full round trip in memory. A writer fills the sink, the test hands the
 * collected bytes to a reader, and the reader drives the recorder, whose lines can be compared as
 * plain strings. The tests match these lines literally, so their wording and spacing are part of
 * what is tested. The sample tile gives writer and reader one shared, repeatable input whose size
 * depends only on the vertex count.
 */
#pragma once

// Test helpers for the SFF library: a memory sink and a callback that
// records every call as text.

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "sff/sff_output_stream.h"
#include "sff/sff_read_callback.h"
#include "sff/sff_writer.h"

namespace sfftest {

using Bytes = std::vector<unsigned char>;

// a followed by b.
inline Bytes cat(Bytes a, const Bytes& b)
{
    // a is taken by value, so the caller's vector stays unchanged.
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Appends every write in order, so the result does not depend on how the writer splits its output.
// A length of 0 adds nothing.
class MemorySink : public sff_output_stream {
public:
    void write(const void* data, uint64_t length) override
    {
        const unsigned char* p = static_cast<const unsigned char*>(data);
        bytes.insert(bytes.end(), p, p + length);
    }
    Bytes bytes;
};

// Two upper-case digits per byte in memory order, with a space between bytes and none at the end.
// On a little-endian machine 1.f becomes "00 00 80 3F"; no bytes give an empty string.
inline std::string hex(const void* p, uint64_t n)
{
    std::ostringstream s;
    const unsigned char* b = static_cast<const unsigned char*>(p);
    for (uint64_t i = 0; i < n; ++i) {
        static const char* digits = "0123456789ABCDEF";
        if (i)
            s << ' ';
        s << digits[b[i] >> 4] << digits[b[i] & 15];
    }
    return s.str();
}

// One line per call: name and arguments; payloads as hex (floats by their bytes).
class Recorder : public sff_read_callback {
public:
    std::vector<std::string> calls;

    void add(const std::string& s) { calls.push_back(s); }
    // Example: type 42, tag 77 and "abc" give "record 42/77 61 62 63". With no payload the space
    // after the tag remains.
    void record(unsigned type, unsigned tag, const void* d, uint32_t n) override
    {
        add("record " + std::to_string(type) + "/" + std::to_string(tag) + " " + hex(d, n));
    }
    void begin_model() override { add("begin_model"); }
    void begin_group65() override { add("begin_group65"); }
    void begin_object(uint64_t v) override { add("begin_object " + std::to_string(v)); }
    void begin_mesh(uint64_t v) override { add("begin_mesh " + std::to_string(v)); }
    void begin_material(uint64_t v) override { add("begin_material " + std::to_string(v)); }
    void begin_texture(uint8_t v) override { add("begin_texture " + std::to_string(v)); }
    void begin_instance(uint64_t v) override { add("begin_instance " + std::to_string(v)); }
    // The tag is not passed here, so it shows up only in the matching end_group line.
    void begin_group(uint64_t v) override { add("begin_group " + std::to_string(v)); }
    void begin_spatial_index() override { add("begin_spatial_index"); }
    void end_group(uint32_t tag, uint64_t v) override
    {
        add("end_group " + std::to_string(tag) + " " + std::to_string(v));
    }
    void disjoint_id(uint64_t v) override { add("disjoint_id " + std::to_string(v)); }
    void positions(const float* p, uint32_t n) override
    {
        // n counts vertices of three floats, 12 bytes each. The ull constant makes the product 64
        // bits wide, so a large n cannot wrap it.
        add("positions " + std::to_string(n) + " " + hex(p, 12ull * n));
    }
    void positions_double(const double* p, uint32_t n) override
    {
        add("positions_double " + std::to_string(n) + " " + hex(p, 24ull * n));
    }
    void normals(const float* p, uint32_t n) override { add("normals " + std::to_string(n) + " " + hex(p, 12ull * n)); }
    void texcoords(const float* p, uint32_t n, uint32_t ch) override
    {
        // One pair of floats per vertex, so 8 bytes each.
        add("texcoords " + std::to_string(n) + " ch" + std::to_string(ch) + " " + hex(p, 8ull * n));
    }
    void colors(const unsigned char* p, uint32_t n) override
    {
        add("colors " + std::to_string(n) + " " + hex(p, 4ull * n));
    }
    // list puts a space before each value, so none is added here; an empty array gives just
    // "indices".
    void indices(const uint32_t* v, uint32_t n) override { add("indices" + list(v, n)); }
    void effect_name(const char* s) override { add(std::string("effect_name ") + s); }
    void texture_file(const char* s) override { add(std::string("texture_file ") + s); }
    void bytes21(const void* d, uint32_t n) override { add("bytes21 " + hex(d, n)); }
    void texture_image(const void* d, uint32_t n) override { add("texture_image " + hex(d, n)); }
    void texture_address_mode_u(uint64_t v) override { add("address_u " + std::to_string(v)); }
    void texture_address_mode_v(uint64_t v) override { add("address_v " + std::to_string(v)); }
    void texture_blend_mode(uint64_t v) override { add("blend " + std::to_string(v)); }
    void instance_file(const char* s) override { add(std::string("instance_file ") + s); }
    void diffuse_color(const float* c) override { add("diffuse " + hex(c, 16)); }
    void ambient_color(const float* c) override { add("ambient " + hex(c, 16)); }
    void specular_color(const float* c) override { add("specular " + hex(c, 16)); }
    void emissive_color(const float* c) override { add("emissive " + hex(c, 16)); }
    void shininess(float f) override { add("shininess " + hex(&f, 4)); }
    void matrix(const float* m) override { add("matrix " + hex(m, 64)); }
    void matrix_double(const double* m) override { add("matrix_double " + hex(m, 128)); }
    void bvh_nodes(const void* d, uint32_t n) override { add("bvh_nodes " + hex(d, n)); }
    void bvh_primitives(const uint32_t* v, uint32_t n) override { add("bvh_primitives" + list(v, n)); }

private:
    static std::string list(const uint32_t* v, uint32_t n)
    {
        std::string s;
        for (uint32_t i = 0; i < n; ++i)
            s += " " + std::to_string(v[i]);
        return s;
    }
};

// A mesh-heavy tile used by several tests.
inline void writeSampleTile(sff_writer& w, uint32_t vertices)
{
    // The data follows from the index alone, so two calls with the same count write the same tile
    // and a plain file can be compared with a compressed one.
    std::vector<float> pos(3 * vertices), uv(2 * vertices);
    std::vector<uint32_t> idx;
    std::vector<unsigned char> col(4 * vertices);
    for (uint32_t i = 0; i < vertices; ++i) {
        // Integer remainder and quotient lay the vertices out in rows of 97. For i = 200 this
        // gives 6 * 0.5 = 3, 2 * 0.25 = 0.5 and 1583800 % 13 = 10.
        pos[3 * i] = float(i % 97) * 0.5f;
        pos[3 * i + 1] = float(i / 97) * 0.25f;
        pos[3 * i + 2] = float((i * 7919) % 13);
        uv[2 * i] = float(i % 5) / 4;
        uv[2 * i + 1] = float(i % 3) / 2;
        for (int k = 0; k < 4; ++k)
            col[4 * i + k] = static_cast<unsigned char>(i * (k + 1));
    }
    // Written as i + 2 < vertices because vertices - 2 would wrap for fewer than two vertices.
    // Each step adds one triangle, so 40000 vertices give 39998 * 3 = 119994 indices.
    for (uint32_t i = 0; i + 2 < vertices; ++i) {
        idx.push_back(i);
        idx.push_back(i + 1);
        idx.push_back(i + 2);
    }
    const float color[4] = {0.25f, 0.5f, 0.75f, 1.f};
    w.begin_model();
    w.begin_object(7);
    // Needs more than 32 bits, so a group value cut to 32 bits would show.
    w.begin_object(0x123456789ull);
    w.begin_mesh(0);
    w.begin_material(0);
    w.write_effect_name("Facade");
    w.write_diffuse_color(color);
    w.write_shininess(12.5f);
    w.begin_texture(1);
    w.write_texture_file("tex/wall.dds");
    w.write_texture_address_mode_u(1);
    w.write_texture_address_mode_v(3);
    w.write_texture_blend_mode(2);
    // Closes the texture, then the material, so the arrays below belong to the mesh.
    w.end_group();
    w.end_group();
    w.write_positions(pos.data(), vertices);
    // Uses the positions again as normals; the payloads are equal and the records differ only in
    // their headers.
    w.write_normals(pos.data(), vertices);
    w.write_texcoords(uv.data(), vertices, 0);
    w.write_colors(col.data(), vertices);
    w.write_indices(idx.data(), static_cast<uint32_t>(idx.size()));
    // Closes the mesh, both objects and the model; six groups are opened and six closed in all.
    w.end_group();
    w.end_group();
    w.end_group();
    w.end_group();
}

} // namespace sfftest
