#include "GitDeflater.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include <isa-l/igzip_lib.h>
#include <libdeflate.h>

namespace zyl {

GitDeflater::GitDeflater() = default;

GitDeflater::~GitDeflater()
{
    if (m_fallback)
        libdeflate_free_compressor(m_fallback);
}

size_t GitDeflater::Bound(size_t size)
{
    // libdeflate's bound (over all its levels) holds ISA-L's stream too,
    // whose stored blocks cost 5 bytes in 64 KB at worst; where ISA-L
    // still runs out of room, libdeflate writes the stream.
    return libdeflate_zlib_compress_bound(nullptr, size);
}

size_t GitDeflater::Compress(const void* data, size_t size, unsigned char* out, size_t room)
{
    constexpr size_t kMost = std::numeric_limits<uint32_t>::max();
    if (size < kMost) {
        isal_zstream stream;
        isal_deflate_stateless_init(&stream);
        stream.next_in = static_cast<uint8_t*>(const_cast<void*>(data));
        stream.avail_in = static_cast<uint32_t>(size);
        stream.next_out = out;
        stream.avail_out = static_cast<uint32_t>(std::min(room, kMost));
        // (Level 1 without a level buffer of its own: a buffer of any of
        // the suggested sizes is no faster on feature files.)
        stream.level = 1;
        stream.gzip_flag = IGZIP_ZLIB;
        stream.end_of_stream = 1;
        stream.flush = NO_FLUSH;
        if (isal_deflate_stateless(&stream) == COMP_OK && stream.avail_in == 0)
            return stream.total_out;
    }
    if (!m_fallback)
        m_fallback = libdeflate_alloc_compressor(1);
    return m_fallback ? libdeflate_zlib_compress(m_fallback, data, size, out, room) : 0;
}

} // namespace zyl
