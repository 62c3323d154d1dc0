/*
 * Keeps bytes in a vector with one position shared by reading and writing, so Reset must come
 * between writing data and reading it back. The position never passes the end of the bytes.
 */
#include "VexaIoMemoryStream.h"

#include "VexaException.h"

#include <algorithm>
#include <cstring>

VexaIoMemoryStream* VexaIoMemoryStream::Create(int64_t capacity)
{
    auto* s = new VexaIoMemoryStream();
    // A capacity outside 1 to 2^30 - 1 is ignored; the vector then grows as needed.
    if (capacity > 0 && capacity < (int64_t{1} << 30))
        s->m_bytes.reserve(static_cast<size_t>(capacity));
    return s;
}

VexaIoMemoryStream::~VexaIoMemoryStream() = default;

int64_t VexaIoMemoryStream::Read(uint8_t* buffer, int64_t count)
{
    if (count <= 0 || m_pos >= m_bytes.size())
        return 0;
    // With 10 bytes and the position at 8, asking for 4 gives 2.
    size_t const n = std::min(static_cast<size_t>(count), m_bytes.size() - m_pos);
    std::memcpy(buffer, m_bytes.data() + m_pos, n);
    m_pos += n;
    return static_cast<int64_t>(n);
}

void VexaIoMemoryStream::Write(uint8_t const* buffer, int64_t count)
{
    if (count < 0 || (count > 0 && !buffer))
        throw VexaException::Create(L"Invalid write to a memory stream.");
    size_t const n = static_cast<size_t>(count);
    // Grows only past the end: after Reset, writing 4 bytes over 10 leaves the length at 10.
    if (m_pos + n > m_bytes.size())
        m_bytes.resize(m_pos + n);
    if (n)
        std::memcpy(m_bytes.data() + m_pos, buffer, n);
    m_pos += n;
}
