/*
 * Hands out a private copy of the bytes in pieces, through a position that moves forward and stops
 * at the end.
 */
#include "TzByteReader.h"

#include <algorithm>
#include <cstring>

namespace tezora {

TzByteReader* TzByteReader::Create(const unsigned char* bytes, size_t length, const wchar_t* mimeType)
{
    auto* r = new TzByteReader();
    if (bytes && length)
        r->m_bytes.assign(bytes, bytes + length);
    r->m_mimeType = mimeType ? mimeType : L"";
    return r;
}

TzByteReader::~TzByteReader() = default;

size_t TzByteReader::Read(unsigned char* out, size_t count)
{
    // With 10 bytes left, a request for 16 gives 10 and the next one 0.
    size_t n = std::min(count, GetLength());
    if (n)
        std::memcpy(out, m_bytes.data() + m_pos, n);
    m_pos += n;
    return n;
}

} // namespace tezora
