#include "deflating_output_stream.h"

#include <limits>
#include <stdexcept>

#include <zlib.h>

namespace {
constexpr unsigned kChunk = 65536;
}

struct deflating_output_stream::state {
    z_stream zs{};
    unsigned char out[kChunk];
};

deflating_output_stream::deflating_output_stream(sff_output_stream* sink)
    : m_state(new state), m_sink(sink)
{
    if (deflateInit(&m_state->zs, Z_DEFAULT_COMPRESSION) != Z_OK)
        throw std::runtime_error("Failed to init ZIP stream");
}

deflating_output_stream::~deflating_output_stream()
{
    try {
        finish();
    } catch (...) {
    }
    deflateEnd(&m_state->zs);
}

void deflating_output_stream::pump(int flush)
{
    z_stream& zs = m_state->zs;
    for (;;) {
        zs.next_out = m_state->out;
        zs.avail_out = kChunk;
        if (deflate(&zs, flush) == Z_STREAM_ERROR)
            throw std::runtime_error("Something bad happened during SFZ compression.");
        const unsigned produced = kChunk - zs.avail_out;
        if (produced) m_sink->write(m_state->out, produced);
        if (zs.avail_out != 0) return;
    }
}

void deflating_output_stream::write(const void* data, uint64_t length)
{
    if (m_finished) throw std::runtime_error("Something bad happened during SFZ compression.");
    z_stream& zs = m_state->zs;
    const unsigned char* p = static_cast<const unsigned char*>(data);
    // zlib counts in 32 bits: feed very large blocks in slices.
    while (length > 0) {
        const uint64_t slice = length < (1u << 30) ? length : (1u << 30);
        zs.next_in = const_cast<unsigned char*>(p);
        zs.avail_in = static_cast<uInt>(slice);
        pump(Z_NO_FLUSH);
        p += slice;
        length -= slice;
    }
}

void deflating_output_stream::finish()
{
    if (m_finished) return;
    m_finished = true;
    m_state->zs.avail_in = 0;
    pump(Z_FINISH);
}
