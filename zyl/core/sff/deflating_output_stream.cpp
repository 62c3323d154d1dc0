#include "deflating_output_stream.h"

#include <algorithm>
#include <stdexcept>

#include <zlib.h>

#include "libdeflate_per_thread.h"
#include "sff_byte_buffer.h"

namespace {

constexpr unsigned kChunk = 65536;
constexpr uint64_t kSmallBody = 64;
// First capacity of the gathered body; it doubles from there.
constexpr uint64_t kFirstBody = uint64_t(256) << 10;

[[noreturn]] void compressionFailed()
{
    throw std::runtime_error("Something bad happened during SFZ compression.");
}

} // namespace

struct deflating_output_stream::state {
    uint64_t wholeLimit;
    sff_byte_buffer body;  // gathered until finish or the limit
    bool zlibLive = false; // streaming: deflateInit done, no deflateEnd yet
    z_stream zs{};
    std::unique_ptr<unsigned char[]> out; // 64 KiB chunk while streaming
};

deflating_output_stream::deflating_output_stream(sff_output_stream* sink, uint64_t wholeLimit)
    : m_state(new state)
    , m_sink(sink)
{
    m_state->wholeLimit = wholeLimit;
}

deflating_output_stream::~deflating_output_stream()
{
    try {
        finish();
    } catch (...) {
    }
    if (m_state->zlibLive)
        deflateEnd(&m_state->zs);
}

bool deflating_output_stream::streaming() const
{
    return m_state->zlibLive;
}

void deflating_output_stream::startStreaming()
{
    state& s = *m_state;
    s.out.reset(new unsigned char[kChunk]);
    if (deflateInit(&s.zs, Z_DEFAULT_COMPRESSION) != Z_OK)
        throw std::runtime_error("Failed to init ZIP stream");
    s.zlibLive = true;
    // What was gathered goes first; the memory is given back at once.
    const unsigned char* p = s.body.data();
    uint64_t left = s.body.size();
    while (left > 0) {
        const uint64_t slice = std::min<uint64_t>(left, 1u << 30);
        s.zs.next_in = const_cast<unsigned char*>(p);
        s.zs.avail_in = static_cast<uInt>(slice);
        pump(Z_NO_FLUSH);
        p += slice;
        left -= slice;
    }
    s.body.release();
}

void deflating_output_stream::pump(int flush)
{
    z_stream& zs = m_state->zs;
    unsigned char* out = m_state->out.get();
    for (;;) {
        zs.next_out = out;
        zs.avail_out = kChunk;
        if (deflate(&zs, flush) == Z_STREAM_ERROR)
            compressionFailed();
        const unsigned produced = kChunk - zs.avail_out;
        if (produced)
            m_sink->write(out, produced);
        if (zs.avail_out != 0)
            return;
    }
}

void deflating_output_stream::write(const void* data, uint64_t length)
{
    if (m_finished)
        compressionFailed();
    if (length == 0)
        return;
    state& s = *m_state;
    const unsigned char* p = static_cast<const unsigned char*>(data);
    if (!s.zlibLive) {
        sff_byte_buffer& b = s.body;
        if (length <= s.wholeLimit - b.size()) { // (the body never exceeds the limit)
            if (b.size() + length > b.capacity())
                b.reserve(std::min(s.wholeLimit, std::max({b.size() + length, 2 * b.capacity(), kFirstBody})));
            b.append(p, length);
            return;
        }
        startStreaming();
    }
    // zlib counts in 32 bits: feed very large blocks in slices.
    while (length > 0) {
        const uint64_t slice = std::min<uint64_t>(length, 1u << 30);
        s.zs.next_in = const_cast<unsigned char*>(p);
        s.zs.avail_in = static_cast<uInt>(slice);
        pump(Z_NO_FLUSH);
        p += slice;
        length -= slice;
    }
}

void deflating_output_stream::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    state& s = *m_state;
    // Bodies of a few dozen bytes (empty tiles) go through zlib as well:
    // its stream is 3 bytes shorter there, and time is nothing.
    if (!s.zlibLive && s.body.size() < kSmallBody)
        startStreaming();
    if (s.zlibLive) {
        s.zs.avail_in = 0;
        pump(Z_FINISH);
        return;
    }
    libdeflate_compressor* compressor = sff_libdeflate::Compressor();
    if (!compressor)
        throw std::runtime_error("Failed to init ZIP stream");
    const size_t bound = libdeflate_zlib_compress_bound(compressor, static_cast<size_t>(s.body.size()));
    sff_byte_buffer out;
    out.reserve(bound);
    const size_t n =
        libdeflate_zlib_compress(compressor, s.body.data(), static_cast<size_t>(s.body.size()), out.data(), bound);
    if (n == 0)
        compressionFailed();
    out.set_size(n);
    m_sink->write(out.data(), n);
}
