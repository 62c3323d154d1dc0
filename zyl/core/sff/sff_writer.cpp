#include "sff_writer.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

#include "deflating_output_stream.h"
#include "sff_output_stream.h"
#include "sff_varint.h"

namespace {

// Appends a varint; values below 128 are their own byte.
inline unsigned char* putVarint(unsigned char* p, uint32_t v)
{
    if (v < 0x80) {
        *p = static_cast<unsigned char>(v);
        return p + 1;
    }
    return p + sff_put_varint32(p, v);
}

uint32_t checkedLength(uint64_t length)
{
    if (length > UINT32_MAX) throw std::runtime_error("SFF record too large.");
    return static_cast<uint32_t>(length);
}

} // namespace

sff_writer::sff_writer(sff_output_stream* out, bool compress) : m_compress(compress), m_out(out)
{
    m_out->write(compress ? "SFZ0" : "SFF0", 4);
    if (compress) {
        m_deflater = new deflating_output_stream(out);
        m_out = m_deflater;
    }
}

sff_writer::~sff_writer()
{
    delete m_deflater; // finishes the zlib stream
    std::free(m_scratch);
}

void sff_writer::finish()
{
    if (m_deflater) m_deflater->finish();
}

void sff_writer::put(const void* data, uint64_t length)
{
    if (length) m_out->write(data, length);
}

void sff_writer::group(uint32_t tag, uint64_t value)
{
    unsigned char h[16];
    unsigned char* p = putVarint(h, 0);
    p = putVarint(p, tag);
    p += sff_put_varint64(p, value);
    put(h, p - h);
    ++m_depth;
}

void sff_writer::fixed(uint32_t type, uint32_t tag, const void* data, uint32_t size)
{
    unsigned char h[16];
    unsigned char* p = putVarint(h, type);
    p = putVarint(p, tag);
    put(h, p - h);
    put(data, size);
}

void sff_writer::variable(uint32_t type, uint32_t tag, uint64_t length, const void* data)
{
    unsigned char h[16];
    unsigned char* p = putVarint(h, type);
    p = putVarint(p, tag);
    p = putVarint(p, checkedLength(length));
    put(h, p - h);
    put(data, length);
}

void sff_writer::packed(uint32_t tag, const uint32_t* values, uint32_t count)
{
    const uint64_t need = uint64_t(5) * count;
    if (m_scratchCapacity < need) {
        void* grown = std::realloc(m_scratch, static_cast<size_t>(need));
        if (!grown) throw std::bad_alloc();
        m_scratch = static_cast<unsigned char*>(grown);
        m_scratchCapacity = need;
    }
    unsigned char* p = m_scratch;
    for (uint32_t i = 0; i < count; ++i) p = putVarint(p, values[i]);
    variable(41, tag, p - m_scratch, m_scratch);
}

void sff_writer::string(uint32_t tag, const char* text)
{
    variable(42, tag, text ? std::strlen(text) : 0, text);
}

void sff_writer::begin_model() { group(64, 0); }
void sff_writer::begin_group65() { group(65, 0); }
void sff_writer::begin_object(uint64_t id) { group(66, id); }
void sff_writer::begin_mesh(uint64_t value) { group(67, value); }
void sff_writer::begin_material(uint64_t value) { group(68, value); }
void sff_writer::begin_instance(uint64_t value) { group(69, value); }
void sff_writer::begin_texture(uint8_t slot) { group(70, slot); }
void sff_writer::begin_spatial_index() { group(71, 0); }
void sff_writer::begin_group(uint32_t tag, uint64_t value) { group(tag, value); }

void sff_writer::end_group()
{
    static const unsigned char kEnd[2] = {0x00, 0x50};
    put(kEnd, 2);
    --m_depth;
}

void sff_writer::write_shininess(float value) { fixed(1, 5, &value, 4); }
void sff_writer::write_diffuse_color(const float* rgba) { fixed(2, 1, rgba, 16); }
void sff_writer::write_ambient_color(const float* rgba) { fixed(2, 2, rgba, 16); }
void sff_writer::write_specular_color(const float* rgba) { fixed(2, 3, rgba, 16); }
void sff_writer::write_emissive_color(const float* rgba) { fixed(2, 4, rgba, 16); }
void sff_writer::write_matrix(const float* m16) { fixed(3, 0, m16, 64); }
void sff_writer::write_matrix_double(const double* m16) { fixed(6, 0, m16, 128); }

void sff_writer::write_texture_blend_mode(uint8_t mode)
{
    unsigned char b[9];
    fixed(7, 8, b, static_cast<uint32_t>(putVarint(b, mode) - b));
}

void sff_writer::write_texture_address_mode_u(uint8_t mode)
{
    unsigned char b[9];
    fixed(7, 26, b, static_cast<uint32_t>(putVarint(b, mode) - b));
}

void sff_writer::write_texture_address_mode_v(uint8_t mode)
{
    unsigned char b[9];
    fixed(7, 27, b, static_cast<uint32_t>(putVarint(b, mode) - b));
}

void sff_writer::write_texcoords(const float* uv, uint32_t count, uint32_t channel)
{
    const uint64_t length = uint64_t(count) * 8;
    unsigned char h[24];
    unsigned char* p = putVarint(h, 33);
    p = putVarint(p, 18);
    p = putVarint(p, checkedLength(length));
    p = putVarint(p, channel);
    put(h, p - h);
    put(uv, length);
}

void sff_writer::write_positions(const float* xyz, uint32_t count) { variable(34, 16, uint64_t(count) * 12, xyz); }
void sff_writer::write_normals(const float* xyz, uint32_t count) { variable(34, 17, uint64_t(count) * 12, xyz); }
void sff_writer::write_positions_double(const double* xyz, uint32_t count) { variable(38, 16, uint64_t(count) * 24, xyz); }
void sff_writer::write_indices(const uint32_t* values, uint32_t count) { packed(19, values, count); }
void sff_writer::write_bvh_primitives(const uint32_t* values, uint32_t count) { packed(101, values, count); }
void sff_writer::write_texture_file(const char* path) { string(32, path); }
void sff_writer::write_effect_name(const char* name) { string(34, name); }
void sff_writer::write_bytes21(const void* data, uint32_t size) { variable(43, 21, size, data); }
void sff_writer::write_texture_image(const void* dds, uint32_t size) { variable(43, 22, size, dds); }
void sff_writer::write_bvh_nodes(const void* nodes, uint32_t size) { variable(43, 100, size, nodes); }
void sff_writer::write_colors(const void* rgba8, uint32_t count) { variable(43, 23, uint64_t(count) * 4, rgba8); }

void sff_writer::write_record(uint32_t type, uint32_t tag, uint32_t length, const void* data)
{
    if (type > 7)
        variable(type, tag, length, data);
    else
        fixed(type, tag, data, length);
}

void sff_writer::write_varint(uint32_t value)
{
    unsigned char b[9];
    put(b, putVarint(b, value) - b);
}

void sff_writer::write_instance(uint64_t value, const float* m16, const char* file, bool writeId)
{
    group(69, value);
    if (m16) write_matrix(m16);
    if (file) string(33, file);
    if (writeId) {
        unsigned char b[16];
        unsigned char* p = putVarint(b, 7);
        p = putVarint(p, 7);
        p += sff_put_varint64(p, value);
        put(b, p - b);
    }
    end_group();
}
