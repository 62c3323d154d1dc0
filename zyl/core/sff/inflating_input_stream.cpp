#include "inflating_input_stream.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include <zlib.h>

namespace {
constexpr unsigned kChunk = 65536;
}

struct inflating_input_stream::state {
    z_stream zs{};
    bool live = false;  // inflateInit succeeded and no inflateEnd since
    bool ended = false; // the end of the compressed stream was reached
    unsigned char in[kChunk];
    unsigned char window[kChunk];

    void end()
    {
        if (live) inflateEnd(&zs);
        live = false;
    }
    void init()
    {
        zs = z_stream{};
        ended = false;
        if (inflateInit(&zs) != Z_OK) throw std::runtime_error("Inflate init error.");
        live = true;
    }
};

inflating_input_stream::inflating_input_stream(sff_input_stream* source)
    : m_state(new state), m_source(source)
{
    m_state->init();
}

inflating_input_stream::~inflating_input_stream()
{
    m_state->end();
}

void inflating_input_stream::rewind()
{
    m_state->end();
    m_windowPos = m_windowFill = 0;
    m_state->init();
}

bool inflating_input_stream::finished() const
{
    return m_state->ended;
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
    case Z_STREAM_ERROR:
        throw std::runtime_error("Inflate error.");
    case Z_STREAM_END:
        ended = true;
        break;
    case Z_BUF_ERROR:
        // No progress with input at hand and free output space cannot
        // happen for a sound stream; never spin on it.
        if (zs.avail_in == inBefore && zs.avail_out == space) throw std::runtime_error("Inflate error.");
        break;
    default:
        break;
    }
    return space - zs.avail_out;
}

uint64_t inflating_input_stream::read(void* destination, uint64_t maxLength)
{
    state& s = *m_state;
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
        if (s.ended) break;
        if (!s.live) throw std::runtime_error("Inflate error.");
        if (s.zs.avail_in == 0) {
            const uint64_t got = m_source->read(s.in, kChunk);
            if (got == 0) break;
            s.zs.next_in = s.in;
            s.zs.avail_in = static_cast<uInt>(got);
        }
        const uint64_t wanted = maxLength - delivered;
        if (wanted >= kChunk) {
            // Large requests are inflated straight into the caller's memory,
            // saving the copy through the window.
            const uInt space = static_cast<uInt>(std::min<uint64_t>(wanted, 1u << 30));
            delivered += inflateInto(s.zs, s.live, s.ended, out + delivered, space);
        } else {
            m_windowFill = static_cast<uint32_t>(inflateInto(s.zs, s.live, s.ended, s.window, kChunk));
            m_windowPos = 0;
        }
    }
    return delivered;
}
