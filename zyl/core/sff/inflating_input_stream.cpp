#include "inflating_input_stream.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include <zlib.h>

#include "libdeflate_per_thread.h"
#include "sff_buff_is.h"
#include "sff_byte_buffer.h"

namespace {

constexpr unsigned kInflateChunk = 65536;
// A whole body may take this many times its compressed size, and always
// 1 MiB, before it counts as too large to decompress at once. Tiles of
// meshes and DXT textures take 1.5 to 5 times; a stream of one repeated
// byte takes up to 1032 times.
constexpr uint64_t kMaxRatio = 64;
constexpr uint64_t kMinWhole = uint64_t(1) << 20;

// One-shot decompression of the zlib stream in [in, in + inSize) into
// [out, out + room) by libdeflate, which decompresses tiles faster than
// ISA-L and zlib (the reading benchmark compares them on every run): the
// wrapper and its Adler-32 are checked.
enum class Whole { Done, NoRoom, Refused };
Whole inflateStateless(const unsigned char* in, uint64_t inSize, unsigned char* out, uint64_t room, uint64_t* produced)
{
    size_t got = 0;
    const libdeflate_result rc = libdeflate_zlib_decompress(
        sff_libdeflate::Decompressor(), in, static_cast<size_t>(inSize), out, static_cast<size_t>(room), &got);
    if (rc == LIBDEFLATE_SUCCESS) {
        *produced = got;
        return Whole::Done;
    }
    return rc == LIBDEFLATE_INSUFFICIENT_SPACE ? Whole::NoRoom : Whole::Refused;
}

} // namespace

struct inflating_input_stream::state {
    z_stream zs{};
    bool live = false;    // inflateInit succeeded and no inflateEnd since
    bool ended = false;   // the end of the compressed stream was reached
    bool started = false; // bytes were taken from the source
    uint64_t wholeLimit = 0;
    // Compressed bytes taken from the source ahead of zlib: in packed, or
    // borrowed from a memory source. zlib consumes them before reading on.
    sff_byte_buffer packed;
    const unsigned char* pending = nullptr;
    uint64_t pendingSize = 0;
    sff_byte_buffer body; // decompressed whole
    unsigned char in[kInflateChunk];
    unsigned char window[kInflateChunk];
    void end()
    {
        if (live)
            inflateEnd(&zs);
        live = false;
    }
    void init()
    {
        zs = z_stream{};
        ended = false;
        if (inflateInit(&zs) != Z_OK)
            throw std::runtime_error("Inflate init error.");
        live = true;
    }
};

inflating_input_stream::inflating_input_stream(sff_input_stream* source, uint64_t wholeLimit)
    : m_state(new state)
    , m_source(source)
{
    m_state->wholeLimit = wholeLimit;
    m_state->init();
}

inflating_input_stream::~inflating_input_stream()
{
    m_state->end();
}

void inflating_input_stream::rewind()
{
    state& s = *m_state;
    s.end();
    m_windowPos = m_windowFill = 0;
    s.pending = nullptr;
    s.pendingSize = 0;
    s.packed.set_size(0);
    s.body.set_size(0);
    s.started = false;
    s.init();
}

bool inflating_input_stream::finished() const
{
    return m_state->ended;
}

// Takes the rest of the source into pending (borrowed from a memory source,
// read into packed otherwise); false when it is larger than the limit, with
// what was read kept pending.
bool inflating_input_stream::gather()
{
    state& s = *m_state;
    s.started = true;
    if (auto* memory = dynamic_cast<sff_buff_is*>(m_source)) {
        s.pending = memory->take_rest(&s.pendingSize);
        return s.pendingSize <= s.wholeLimit;
    }
    sff_byte_buffer& b = s.packed;
    for (;;) {
        // One byte beyond the limit tells that the rest is too large.
        if (b.size() == b.capacity())
            b.reserve(std::min(std::max<uint64_t>(2 * b.capacity(), 4 * uint64_t(kInflateChunk)), s.wholeLimit + 1));
        const uint64_t got = m_source->read(b.data() + b.size(), b.capacity() - b.size());
        b.set_size(b.size() + got);
        s.pending = b.data();
        s.pendingSize = b.size();
        if (got == 0)
            return true;
        if (b.size() > s.wholeLimit)
            return false;
    }
}

bool inflating_input_stream::inflate_whole(const unsigned char** body, uint64_t* size)
{
    state& s = *m_state;
    if (s.started || !s.live)
        return false;
    if (!gather())
        return false;
    const uint64_t packed = s.pendingSize;
    const uint64_t cap = std::min(s.wholeLimit, std::max(kMinWhole, kMaxRatio * packed));
    // The body size is not stored: start from a generous guess and grow,
    // decompressing again, until it fits or reaches the cap.
    uint64_t room = std::min(cap, std::max<uint64_t>(kInflateChunk, 4 * packed));
    static const unsigned char kNothing = 0;
    for (;;) {
        s.body.reserve(std::max<uint64_t>(room, 1));
        uint64_t produced = 0;
        const Whole r =
            inflateStateless(s.pendingSize ? s.pending : &kNothing, s.pendingSize, s.body.data(), room, &produced);
        if (r == Whole::Done) {
            s.body.set_size(produced);
            s.ended = true;
            s.pending = nullptr;
            s.pendingSize = 0;
            *body = s.body.data();
            *size = s.body.size();
            return true;
        }
        // The inflater may have written all of the room.
        s.body.written(room);
        if (r != Whole::NoRoom || room >= cap)
            break;
        room = std::min(cap, 4 * room);
    }
    // Too large, or data the one-shot decompressor refuses: zlib reads it from the start
    // and reports its failure where it lies.
    if (s.body.capacity() > sff_byte_buffer::keep_limit)
        s.body.release();
    return false;
}

// One inflate step into [out, out + space); returns the bytes produced.
// Throws "Inflate error." for corrupt data.
static uint64_t inflateInto(z_stream& zs, bool& live, bool& ended, unsigned char* out, uInt space)
{
    zs.next_out = out;
    zs.avail_out = space;
    const uInt inBefore = zs.avail_in;
    const int rc = inflate(&zs, Z_NO_FLUSH);
    switch (rc) {
    case Z_NEED_DICT:
    case Z_MEM_ERROR:
    case Z_DATA_ERROR:
        inflateEnd(&zs);
        live = false;
        throw std::runtime_error("Inflate error.");
    case Z_STREAM_ERROR: throw std::runtime_error("Inflate error.");
    case Z_STREAM_END: ended = true; break;
    case Z_BUF_ERROR:
        // No progress with input at hand and free output space cannot
        // happen for a sound stream; never spin on it.
        if (zs.avail_in == inBefore && zs.avail_out == space)
            throw std::runtime_error("Inflate error.");
        break;
    default: break;
    }
    return space - zs.avail_out;
}

uint64_t inflating_input_stream::read(void* destination, uint64_t maxLength)
{
    state& s = *m_state;
    s.started = true;
    unsigned char* out = static_cast<unsigned char*>(destination);
    uint64_t delivered = 0;
    while (delivered < maxLength) {
        if (m_windowPos < m_windowFill) {
            const uint64_t n = std::min<uint64_t>(m_windowFill - m_windowPos, maxLength - delivered);
            std::memcpy(out + delivered, s.window + m_windowPos, static_cast<size_t>(n));
            m_windowPos += static_cast<uint32_t>(n);
            delivered += n;
            continue;
        }
        if (s.ended)
            break;
        if (!s.live)
            throw std::runtime_error("Inflate error.");
        if (s.zs.avail_in == 0) {
            if (s.pendingSize) {
                // Bytes gathered for a whole decompression that declined.
                const uint64_t slice = std::min<uint64_t>(s.pendingSize, 1u << 30);
                s.zs.next_in = const_cast<unsigned char*>(s.pending);
                s.zs.avail_in = static_cast<uInt>(slice);
                s.pending += slice;
                s.pendingSize -= slice;
            } else {
                const uint64_t got = m_source->read(s.in, kInflateChunk);
                if (got == 0)
                    break;
                s.zs.next_in = s.in;
                s.zs.avail_in = static_cast<uInt>(got);
            }
        }
        const uint64_t wanted = maxLength - delivered;
        if (wanted >= kInflateChunk) {
            // Large requests are inflated straight into the caller's memory,
            // saving the copy through the window.
            const uInt space = static_cast<uInt>(std::min<uint64_t>(wanted, 1u << 30));
            delivered += inflateInto(s.zs, s.live, s.ended, out + delivered, space);
        } else {
            m_windowFill = static_cast<uint32_t>(inflateInto(s.zs, s.live, s.ended, s.window, kInflateChunk));
            m_windowPos = 0;
        }
    }
    return delivered;
}
