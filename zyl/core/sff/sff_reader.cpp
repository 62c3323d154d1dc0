#include "sff_reader.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "inflating_input_stream.h"
#include "sff_input_stream.h"
#include "sff_codes.h"
#include "sff_limits.h"
#include "sff_read_callback.h"
#include "sff_varint.h"

namespace {

constexpr uint32_t kBufferSize = 65536;
constexpr uint64_t kAlign = 16;

// What an empty typed array points at.
alignas(kAlign) const unsigned char kEmpty[kAlign] = {};

[[noreturn]] void invalidStream()
{
    throw std::runtime_error("Invalid SFF stream!");
}

unsigned char* alignedAlloc(uint64_t bytes)
{
    const uint64_t rounded = (bytes + kAlign - 1) / kAlign * kAlign;
    void* p = std::aligned_alloc(kAlign, static_cast<size_t>(rounded ? rounded : kAlign));
    if (!p)
        throw std::bad_alloc();
    return static_cast<unsigned char*>(p);
}

} // namespace

void sff_reader::block::reserve(uint64_t n, uint64_t keep)
{
    if (capacity >= n)
        return;
    unsigned char* fresh = alignedAlloc(n);
    if (keep)
        std::memcpy(fresh, data, static_cast<size_t>(keep));
    std::free(data);
    data = fresh;
    capacity = n;
}

sff_reader::block::~block()
{
    std::free(data);
}

sff_reader::sff_reader(sff_input_stream* in, uint64_t wholeLimit)
    : m_data(nullptr)
    , m_in(in)
    ,
    // Offsets into a whole body are 32-bit.
    m_wholeLimit(std::min<uint64_t>(wholeLimit, UINT32_MAX))
{
    m_buffer.reserve(kBufferSize, 0);
    m_data = m_buffer.data;
}

// Out of line: the inflater's type is complete here only.
sff_reader::~sff_reader() = default;

// Reads from the source into the read buffer; a whole body, read in place,
// has no source behind it.
uint64_t sff_reader::pull(unsigned char* to, uint64_t n)
{
    return m_source ? m_source->read(to, n) : 0;
}

void sff_reader::refill()
{
    m_pos = 0;
    m_data = m_buffer.data;
    m_end = static_cast<uint32_t>(pull(m_buffer.data, kBufferSize));
}

unsigned sff_reader::next_byte()
{
    if (m_pos == m_end) {
        refill();
        if (m_end == 0)
            invalidStream();
    }
    return m_data[m_pos++];
}

uint32_t sff_reader::read_varint32()
{
    uint32_t v = 0;
    for (int i = 0; i < 5; ++i) {
        const unsigned b = next_byte();
        v = (v << 7) | (b & 0x7F);
        if (!(b & 0x80))
            return v;
    }
    return 0; // a fifth byte that still continues gives 0
}

uint64_t sff_reader::read_varint64()
{
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) {
        const unsigned b = next_byte();
        v = (v << 7) | (b & 0x7F);
        if (!(b & 0x80))
            return v;
    }
    return (v << 8) | next_byte();
}

const unsigned char* sff_reader::take(uint32_t n)
{
    if (m_end - m_pos >= n) {
        const unsigned char* p = m_data + m_pos;
        m_pos += n;
        return p;
    }
    // The record straddles a refill: gather it. The buffer grows with the
    // bytes that really arrive (at most doubling), never to an unchecked
    // length read from the file.
    uint64_t filled = m_end - m_pos;
    m_gather.reserve(std::min<uint64_t>(n, std::max<uint64_t>(2 * filled, 2 * kBufferSize)), 0);
    std::memcpy(m_gather.data, m_data + m_pos, static_cast<size_t>(filled));
    m_pos = m_end = 0;
    while (filled < n) {
        if (filled == m_gather.capacity)
            m_gather.reserve(std::min<uint64_t>(n, 2 * m_gather.capacity), filled);
        const uint64_t want = std::min<uint64_t>(m_gather.capacity, n) - filled;
        const uint64_t got = pull(m_gather.data + filled, want);
        if (got == 0)
            invalidStream();
        filled += got;
    }
    return m_gather.data;
}

// Typed arrays are handed out aligned for their element type (alignment: a
// power of two up to kAlign), in place where they already are. An empty
// array gets a valid aligned pointer too: callbacks never see null, and no
// copy of nothing to a block that was never allocated happens.
const unsigned char* sff_reader::aligned(const unsigned char* p, uint32_t n, uint32_t alignment)
{
    if (n == 0)
        return kEmpty;
    if ((reinterpret_cast<uintptr_t>(p) & (alignment - 1)) == 0)
        return p;
    m_align.reserve(n, 0);
    std::memcpy(m_align.data, p, n);
    return m_align.data;
}

#if defined(__SSE2__)
namespace {

// Sixteen one-byte values of w as 32-bit values at out.
inline void storeOnes(__m128i w, uint32_t* out)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = _mm_unpacklo_epi8(w, zero), high = _mm_unpackhi_epi8(w, zero);
    __m128i* to = reinterpret_cast<__m128i*>(out);
    _mm_storeu_si128(to, _mm_unpacklo_epi16(low, zero));
    _mm_storeu_si128(to + 1, _mm_unpackhi_epi16(low, zero));
    _mm_storeu_si128(to + 2, _mm_unpacklo_epi16(high, zero));
    _mm_storeu_si128(to + 3, _mm_unpackhi_epi16(high, zero));
}

// Eight two-byte values of w as 32-bit values at out. In memory order each
// is a high then a low 7-bit part: the low, then the high byte of a 16-bit
// lane.
inline void storePairs(__m128i w, uint32_t* out)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i high = _mm_and_si128(w, _mm_set1_epi16(0x7F));
    const __m128i v = _mm_or_si128(_mm_slli_epi16(high, 7), _mm_srli_epi16(w, 8));
    __m128i* to = reinterpret_cast<__m128i*>(out);
    _mm_storeu_si128(to, _mm_unpacklo_epi16(v, zero));
    _mm_storeu_si128(to + 1, _mm_unpackhi_epi16(v, zero));
}

} // namespace
#endif

uint32_t sff_reader::decode_packed(const unsigned char* p, uint32_t length)
{
    // At least one slot, so that an empty array is a valid pointer too.
    // Slots for all of length, one per byte: the wide steps below store a
    // whole window's values before they know how many of them are real.
    m_decode.reserve(std::max<uint64_t>(uint64_t(4) * length, kAlign), 0);
    uint32_t* out = reinterpret_cast<uint32_t*>(m_decode.data);
    const unsigned char* end = p + length;
    uint32_t count = 0;
    while (p < end) {
#if defined(__SSE2__)
        // Sixteen bytes at once. Their continuation bits tell how many of
        // the values at the front have one byte, or two (128..16383, the
        // common case of mesh indices); all sixteen or eight are decoded and
        // stored, and only the ones that are whole values count. Each window
        // stores at most 16 slots past count, and count + 16 <= the bytes
        // read so far + 16 <= length, so they all lie within the slots.
        if (end - p >= 16) {
            const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const unsigned more = static_cast<unsigned>(_mm_movemask_epi8(w));
            // Whole windows of one kind first: the step to the next window
            // then does not wait for this one's bytes.
            if (more == 0x5555u) {
                storePairs(w, out + count);
                count += 8;
                p += 16;
                continue;
            }
            if (more == 0) {
                storeOnes(w, out + count);
                count += 16;
                p += 16;
                continue;
            }
            const unsigned ones = static_cast<unsigned>(__builtin_ctz(more));
            if (ones >= 4) {
                storeOnes(w, out + count);
                count += ones;
                p += ones;
                continue;
            }
            // A two-byte value continues in its first byte only: bits 2i and
            // 2i + 1 of the mask read 1, 0 for each of the leading pairs.
            const unsigned pairs = static_cast<unsigned>(__builtin_ctz(more ^ 0x5555u)) / 2;
            if (pairs >= 2) {
                storePairs(w, out + count);
                count += pairs;
                p += 2 * pairs;
                continue;
            }
        }
#endif
        if (*p < 0x80) {
            out[count++] = *p++;
            continue;
        }
        if (end - p >= 2 && p[1] < 0x80) {
            out[count++] = (uint32_t(p[0] & 0x7F) << 7) | p[1];
            p += 2;
            continue;
        }
        uint64_t v = 0;
        const int used = sff_get_varint64_bounded(p, end, &v);
        if (used == 0)
            invalidStream();
        out[count++] = static_cast<uint32_t>(v);
        p += used;
    }
    return count;
}

void sff_reader::read(sff_read_callback& cb)
{
    m_in->rewind();
    m_pos = m_end = 0;
    unsigned char magic[4];
    uint64_t got = 0;
    while (got < 4) {
        const uint64_t n = m_in->read(magic + got, 4 - got);
        if (n == 0)
            break;
        got += n;
    }
    if (got < 4)
        throw std::runtime_error("Invalid SFF file");
    if (std::memcmp(magic, "SFF0", 4) == 0) {
        m_source = m_in;
    } else if (std::memcmp(magic, "SFZ0", 4) == 0) {
        m_inflater.reset();
        m_inflater = std::make_unique<inflating_input_stream>(m_in, m_wholeLimit);
        m_source = m_inflater.get();
    } else {
        throw std::runtime_error("Invalid SFF file");
    }

    std::vector<std::pair<uint32_t, uint64_t>> groups;
    const unsigned char* body = nullptr;
    uint64_t bodySize = 0;
    const bool compressed = m_source == m_inflater.get();
    if (compressed && m_inflater->inflate_whole(&body, &bodySize)) {
        // Records are handed out from the decompressed body in place.
        m_source = nullptr;
        m_data = body;
        m_pos = 0;
        m_end = static_cast<uint32_t>(bodySize);
    } else {
        refill();
    }
    while (m_pos < m_end) {
        const uint32_t type = read_varint32();
        const uint32_t tag = read_varint32();
        const uint32_t length = type > sff_type_last_fixed ? read_varint32() : 0;
        switch (type) {
        case sff_type_group: {
            if (tag == sff_group_end) {
                if (groups.empty())
                    invalidStream();
                const auto closed = groups.back();
                groups.pop_back();
                cb.end_group(closed.first, closed.second);
                break;
            }
            const uint64_t value = read_varint64();
            if (groups.size() >= sff_max_group_depth)
                invalidStream();
            groups.emplace_back(tag, value);
            switch (tag) {
            case sff_group_model: cb.begin_model(); break;
            case sff_group_65: cb.begin_group65(); break;
            case sff_group_object: cb.begin_object(value); break;
            case sff_group_mesh: cb.begin_mesh(value); break;
            case sff_group_material: cb.begin_material(value); break;
            case sff_group_instance: cb.begin_instance(value); break;
            case sff_group_texture: cb.begin_texture(static_cast<uint8_t>(value)); break;
            case sff_group_spatial_index: cb.begin_spatial_index(); break;
            default: cb.begin_group(value); break;
            }
            break;
        }
        case sff_type_float: {
            const unsigned char* p = take(4);
            if (tag == sff_tag_shininess) {
                float f;
                std::memcpy(&f, p, 4);
                cb.shininess(f);
            } else {
                cb.record(type, tag, p, 4);
            }
            break;
        }
        case sff_type_float4: {
            const float* c = reinterpret_cast<const float*>(aligned(take(16), 16, alignof(float)));
            switch (tag) {
            case sff_tag_diffuse_color: cb.diffuse_color(c); break;
            case sff_tag_ambient_color: cb.ambient_color(c); break;
            case sff_tag_specular_color: cb.specular_color(c); break;
            case sff_tag_emissive_color: cb.emissive_color(c); break;
            default: cb.record(type, tag, c, 16); break;
            }
            break;
        }
        case sff_type_matrix: cb.matrix(reinterpret_cast<const float*>(aligned(take(64), 64, alignof(float)))); break;
        case sff_type_matrix_double:
            cb.matrix_double(reinterpret_cast<const double*>(aligned(take(128), 128, alignof(double))));
            break;
        case sff_type_varint: {
            const uint64_t value = read_varint64();
            switch (tag) {
            case sff_tag_disjoint_id: cb.disjoint_id(value); break;
            case sff_tag_texture_blend_mode: cb.texture_blend_mode(value); break;
            case sff_tag_texture_address_mode_u: cb.texture_address_mode_u(value); break;
            case sff_tag_texture_address_mode_v: cb.texture_address_mode_v(value); break;
            default: cb.record(type, tag, &value, 8); break;
            }
            break;
        }
        case sff_type_float_pairs: {
            if (tag == sff_tag_texcoords) {
                const uint32_t channel = read_varint32();
                const float* uv = reinterpret_cast<const float*>(aligned(take(length), length, alignof(float)));
                cb.texcoords(uv, length / 8, channel);
            } else {
                cb.record(type, tag, take(length), length);
            }
            break;
        }
        case sff_type_float_triples: {
            const unsigned char* p = take(length);
            if (tag == sff_tag_positions || tag == sff_tag_normals) {
                const float* xyz = reinterpret_cast<const float*>(aligned(p, length, alignof(float)));
                if (tag == sff_tag_positions)
                    cb.positions(xyz, length / 12);
                else
                    cb.normals(xyz, length / 12);
            } else {
                cb.record(type, tag, p, length);
            }
            break;
        }
        case sff_type_double_triples: {
            const unsigned char* p = take(length);
            if (tag == sff_tag_positions)
                cb.positions_double(reinterpret_cast<const double*>(aligned(p, length, alignof(double))), length / 24);
            else
                cb.record(type, tag, p, length);
            break;
        }
        case sff_type_packed: {
            const unsigned char* p = take(length);
            if (tag == sff_tag_indices || tag == sff_tag_bvh_primitives) {
                const uint32_t count = decode_packed(p, length);
                const uint32_t* values = reinterpret_cast<const uint32_t*>(m_decode.data);
                if (tag == sff_tag_indices)
                    cb.indices(values, count);
                else
                    cb.bvh_primitives(values, count);
            } else {
                cb.record(type, tag, p, length);
            }
            break;
        }
        case sff_type_string: {
            const unsigned char* p = take(length);
            if (tag == sff_tag_texture_file || tag == sff_tag_instance_file || tag == sff_tag_effect_name) {
                m_decode.reserve(uint64_t(length) + 1, 0);
                std::memcpy(m_decode.data, p, length);
                m_decode.data[length] = 0;
                const char* text = reinterpret_cast<const char*>(m_decode.data);
                if (tag == sff_tag_texture_file)
                    cb.texture_file(text);
                else if (tag == sff_tag_instance_file)
                    cb.instance_file(text);
                else
                    cb.effect_name(text);
            } else {
                cb.record(type, tag, p, length);
            }
            break;
        }
        case sff_type_bytes: {
            const unsigned char* p = take(length);
            switch (tag) {
            case sff_tag_bytes21: cb.bytes21(p, length); break;
            case sff_tag_texture_image: cb.texture_image(p, length); break;
            case sff_tag_bvh_nodes: cb.bvh_nodes(aligned(p, length, alignof(float)), length); break;
            case sff_tag_colors: cb.colors(p, length / 4); break;
            default: cb.record(type, tag, p, length); break;
            }
            break;
        }
        default: cb.record(type, tag, length ? take(length) : nullptr, length); break;
        }
        if (m_pos == m_end)
            refill();
    }
    // A file cut short shows as groups left open or, compressed, as a zlib
    // stream without its end; the writers never leave either.
    if (!groups.empty() || (compressed && !m_inflater->finished()))
        invalidStream();
}
