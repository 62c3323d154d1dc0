#pragma once

// SFF tile and model files: the magic "SFF0" (plain) or "SFZ0" (one zlib
// stream follows), then records up to the end of the data. A record is
//   type (varint), tag (varint),
//   length (varint, only for type > 7: payload bytes, extra field excluded),
//   extra field (varint, only 33/18: the texture channel),
//   payload.
// Fixed payloads: 0 group value varint (none for tag 80, end of group),
// 1 float, 2 four floats, 3 sixteen floats, 4 and 5 none, 6 sixteen doubles,
// 7 one varint. Variable ones: 33 float pairs, 34 float triples, 38 double
// triples, 41 packed varints, 42 narrow string without terminator, 43 raw
// bytes; any other type above 7 is opaque. Raw numbers are little-endian.
// Groups (type 0): 64 model, 65, 66 object, 67 mesh, 68 material,
// 69 instance, 70 texture (value = slot), 71 spatial index, 80 end.
// The codes are named in sff_codes.h.

#include <cstdint>

#include "pvcore_export.h"

class sff_output_stream;
class deflating_output_stream;

// Writes one SFF file onto a borrowed stream. Destroy (or finish()) the
// writer before closing the stream: that ends the compressed stream of an
// "SFZ0" file. Stream failures are thrown as std::runtime_error; a record
// whose length does not fit the format's 32 bits throws
// "SFF record too large.".
class PVCORE_EXPORT sff_writer {
public:
    sff_writer(sff_output_stream* out, bool compress);
    ~sff_writer();

    sff_writer(const sff_writer&) = delete;
    sff_writer& operator=(const sff_writer&) = delete;

    // Ends the compressed stream now so that its failures reach the caller
    // (the destructor cannot report them). No records may follow.
    void finish();

    void begin_model();
    void begin_group65();
    void begin_object(uint64_t id);
    void begin_mesh(uint64_t value);
    void begin_material(uint64_t value);
    void begin_instance(uint64_t value);
    void begin_texture(uint8_t slot);
    void begin_spatial_index();
    void begin_group(uint32_t tag, uint64_t value);
    void end_group();

    void write_shininess(float value);
    void write_diffuse_color(const float* rgba);
    void write_ambient_color(const float* rgba);
    void write_specular_color(const float* rgba);
    void write_emissive_color(const float* rgba);
    void write_matrix(const float* m16);
    void write_matrix_double(const double* m16);
    void write_texture_blend_mode(uint8_t mode);
    void write_texture_address_mode_u(uint8_t mode);
    void write_texture_address_mode_v(uint8_t mode);
    void write_texcoords(const float* uv, uint32_t count, uint32_t channel);
    void write_positions(const float* xyz, uint32_t count);
    void write_normals(const float* xyz, uint32_t count);
    void write_positions_double(const double* xyz, uint32_t count);
    void write_indices(const uint32_t* values, uint32_t count);
    void write_bvh_primitives(const uint32_t* values, uint32_t count);
    void write_texture_file(const char* path);
    void write_effect_name(const char* name);
    void write_bytes21(const void* data, uint32_t size);
    void write_texture_image(const void* dds, uint32_t size);
    void write_bvh_nodes(const void* nodes, uint32_t size);
    void write_colors(const void* rgba8, uint32_t count);
    // Any record; for types up to 7 length is the type's payload size.
    void write_record(uint32_t type, uint32_t tag, uint32_t length, const void* data);
    // One bare varint, not a record.
    void write_varint(uint32_t value);
    // A whole instance group: 0/69 value, 3/0 matrix when given, 42/33 file
    // when given, 7/7 value when writeId, 0/80.
    void write_instance(uint64_t value, const float* m16, const char* file, bool writeId);

    int depth() const { return m_depth; }

private:
    void put(const void* data, uint64_t length);
    void group(uint32_t tag, uint64_t value);
    void fixed(uint32_t type, uint32_t tag, const void* data, uint32_t size);
    void variable(uint32_t type, uint32_t tag, uint64_t length, const void* data);
    void packed(uint32_t tag, const uint32_t* values, uint32_t count);
    void string(uint32_t tag, const char* text);

    unsigned char* m_scratch = nullptr;
    uint64_t m_scratchCapacity = 0;
    int m_depth = 0;
    bool m_compress;
    sff_output_stream* m_out;
    deflating_output_stream* m_deflater = nullptr;
};
