/*
 * Turns typed calls into a stream of tagged records behind a four-byte magic. The typed methods
 * choose a type, a tag and a size; a few private helpers encode the header as varints in a small
 * stack buffer and send header and payload through put() to m_out. For a compressed file m_out is
 * the deflater wrapped around the caller's stream, so the record code is the same for both kinds.
 * Groups are plain begin and end records, and m_depth counts the open ones.
 */
#include "sff_writer.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

#include "deflating_output_stream.h"
#include "sff_codes.h"
#include "sff_output_stream.h"
#include "sff_varint.h"

namespace {

// Appends a varint; values below 128 are their own byte.
inline unsigned char* putVarint(unsigned char* p, uint32_t v)
{
    // This branch also keeps the precondition of sff_put_varint32, which writes at least two
    // bytes.
    if (v < 0x80) {
        *p = static_cast<unsigned char>(v);
        return p + 1;
    }
    return p + sff_put_varint32(p, v);
}

// Lengths are computed in 64 bits and narrowed only here; UINT32_MAX itself still passes.
uint32_t checkedLength(uint64_t length)
{
    if (length > UINT32_MAX)
        throw std::runtime_error("SFF record too large.");
    return static_cast<uint32_t>(length);
}

} // namespace

sff_writer::sff_writer(sff_output_stream* out, bool compress) : m_compress(compress), m_out(out)
{
    // The magic goes to the caller's stream before m_out is redirected, so it stays readable
    // uncompressed in both kinds of file.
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
    if (m_deflater)
        m_deflater->finish();
}

void sff_writer::put(const void* data, uint64_t length)
{
    // An empty payload never reaches the stream, so a null pointer with length 0 is accepted.
    if (length)
        m_out->write(data, length);
}

void sff_writer::group(uint32_t tag, uint64_t value)
{
    unsigned char h[16];
    unsigned char* p = putVarint(h, sff_type_group);
    p = putVarint(p, tag);
    // The value is always encoded as 64 bits, since object ids may exceed 32. The header takes at
    // most 1 + 5 + 9 = 15 bytes of h.
    p += sff_put_varint64(p, value);
    put(h, p - h);
    ++m_depth;
}

// No length is written: a reader derives the payload size from the type, so size must be exactly
// what the type prescribes.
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
    // The length is checked before the first put(), so an oversized record throws without leaving
    // part of itself in the stream.
    p = putVarint(p, checkedLength(length));
    put(h, p - h);
    put(data, length);
}

void sff_writer::packed(uint32_t tag, const uint32_t* values, uint32_t count)
{
    // Five bytes is the longest varint of a 32-bit value, so the loop below needs no bounds check.
    // The block is kept for later calls and grows only when a larger array comes.
    const uint64_t need = uint64_t(5) * count;
    if (m_scratchCapacity < need) {
        void* grown = std::realloc(m_scratch, static_cast<size_t>(need));
        // A failed realloc leaves the old block valid and still owned by m_scratch, so the
        // destructor frees it.
        if (!grown)
            throw std::bad_alloc();
        m_scratch = static_cast<unsigned char*>(grown);
        m_scratchCapacity = need;
    }
    unsigned char* p = m_scratch;
    for (uint32_t i = 0; i < count; ++i)
        p = putVarint(p, values[i]);
    // The record length counts encoded bytes, not values: {5, 300} becomes 05 82 2C with length 3.
    variable(sff_type_packed, tag, p - m_scratch, m_scratch);
}

void sff_writer::string(uint32_t tag, const char* text)
{
    // A null text is written like an empty one, as a record of length 0.
    variable(sff_type_string, tag, text ? std::strlen(text) : 0, text);
}

void sff_writer::begin_model()
{
    group(sff_group_model, 0);
}
void sff_writer::begin_group65()
{
    group(sff_group_65, 0);
}
void sff_writer::begin_object(uint64_t id)
{
    group(sff_group_object, id);
}
void sff_writer::begin_mesh(uint64_t value)
{
    group(sff_group_mesh, value);
}
void sff_writer::begin_material(uint64_t value)
{
    group(sff_group_material, value);
}
void sff_writer::begin_instance(uint64_t value)
{
    group(sff_group_instance, value);
}
void sff_writer::begin_texture(uint8_t slot)
{
    group(sff_group_texture, slot);
}
void sff_writer::begin_spatial_index()
{
    group(sff_group_spatial_index, 0);
}
void sff_writer::begin_group(uint32_t tag, uint64_t value)
{
    group(tag, value);
}

// The end record carries no value, so it cannot go through group(), which would append one and
// raise the depth.
void sff_writer::end_group()
{
    static const unsigned char kEnd[2] = {sff_type_group, sff_group_end}; // both below 128: one byte each
    put(kEnd, 2);
    --m_depth;
}

void sff_writer::write_shininess(float value)
{
    fixed(sff_type_float, sff_tag_shininess, &value, 4);
}
void sff_writer::write_diffuse_color(const float* rgba)
{
    fixed(sff_type_float4, sff_tag_diffuse_color, rgba, 16);
}
void sff_writer::write_ambient_color(const float* rgba)
{
    fixed(sff_type_float4, sff_tag_ambient_color, rgba, 16);
}
void sff_writer::write_specular_color(const float* rgba)
{
    fixed(sff_type_float4, sff_tag_specular_color, rgba, 16);
}
void sff_writer::write_emissive_color(const float* rgba)
{
    fixed(sff_type_float4, sff_tag_emissive_color, rgba, 16);
}
void sff_writer::write_matrix(const float* m16)
{
    fixed(sff_type_matrix, sff_tag_matrix, m16, 64);
}
// Shares its tag with write_matrix; only the type tells a reader whether floats or doubles follow.
void sff_writer::write_matrix_double(const double* m16)
{
    fixed(sff_type_matrix_double, sff_tag_matrix, m16, 128);
}

void sff_writer::write_texture_blend_mode(uint8_t mode)
{
    unsigned char b[9];
    // Computing the size argument also fills b before fixed() runs. A mode of 200 takes two bytes,
    // 81 48.
    fixed(sff_type_varint, sff_tag_texture_blend_mode, b, static_cast<uint32_t>(putVarint(b, mode) - b));
}

void sff_writer::write_texture_address_mode_u(uint8_t mode)
{
    unsigned char b[9];
    fixed(sff_type_varint, sff_tag_texture_address_mode_u, b, static_cast<uint32_t>(putVarint(b, mode) - b));
}

void sff_writer::write_texture_address_mode_v(uint8_t mode)
{
    unsigned char b[9];
    fixed(sff_type_varint, sff_tag_texture_address_mode_v, b, static_cast<uint32_t>(putVarint(b, mode) - b));
}

void sff_writer::write_texcoords(const float* uv, uint32_t count, uint32_t channel)
{
    const uint64_t length = uint64_t(count) * 8;
    unsigned char h[24];
    unsigned char* p = putVarint(h, sff_type_float_pairs);
    p = putVarint(p, sff_tag_texcoords);
    p = putVarint(p, checkedLength(length));
    // The channel sits between the length and the payload and is not counted in the length: 3
    // pairs give length 24 whatever the channel.
    p = putVarint(p, channel);
    put(h, p - h);
    put(uv, length);
}

void sff_writer::write_positions(const float* xyz, uint32_t count)
{
    // count is the number of triples. Widening before the multiplication lets checkedLength see
    // the true size instead of a wrapped one.
    variable(sff_type_float_triples, sff_tag_positions, uint64_t(count) * 12, xyz);
}
void sff_writer::write_normals(const float* xyz, uint32_t count)
{
    variable(sff_type_float_triples, sff_tag_normals, uint64_t(count) * 12, xyz);
}
void sff_writer::write_positions_double(const double* xyz, uint32_t count)
{
    variable(sff_type_double_triples, sff_tag_positions, uint64_t(count) * 24, xyz);
}
void sff_writer::write_indices(const uint32_t* values, uint32_t count)
{
    packed(sff_tag_indices, values, count);
}
void sff_writer::write_bvh_primitives(const uint32_t* values, uint32_t count)
{
    packed(sff_tag_bvh_primitives, values, count);
}
void sff_writer::write_texture_file(const char* path)
{
    string(sff_tag_texture_file, path);
}
void sff_writer::write_effect_name(const char* name)
{
    string(sff_tag_effect_name, name);
}
void sff_writer::write_bytes21(const void* data, uint32_t size)
{
    variable(sff_type_bytes, sff_tag_bytes21, size, data);
}
void sff_writer::write_texture_image(const void* dds, uint32_t size)
{
    variable(sff_type_bytes, sff_tag_texture_image, size, dds);
}
void sff_writer::write_bvh_nodes(const void* nodes, uint32_t size)
{
    variable(sff_type_bytes, sff_tag_bvh_nodes, size, nodes);
}
void sff_writer::write_colors(const void* rgba8, uint32_t count)
{
    variable(sff_type_bytes, sff_tag_colors, uint64_t(count) * 4, rgba8);
}

void sff_writer::write_record(uint32_t type, uint32_t tag, uint32_t length, const void* data)
{
    // The type alone decides whether a length is written. A group record sent this way does not
    // change m_depth; begin_group() and end_group() do.
    if (type > sff_type_last_fixed)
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
    group(sff_group_instance, value);
    if (m16)
        write_matrix(m16);
    if (file)
        string(sff_tag_instance_file, file);
    if (writeId) {
        unsigned char b[16];
        unsigned char* p = putVarint(b, sff_type_varint);
        p = putVarint(p, sff_tag_disjoint_id);
        // Uses the 64-bit encoder directly because putVarint would cut the value to 32 bits.
        p += sff_put_varint64(p, value);
        put(b, p - b);
    }
    // Closes the group opened above, so depth() is the same after the call as before it.
    end_group();
}
