/*
 * Collects written bytes in one malloc-owned block that grows on demand; a failed growth throws
 * and leaves the earlier bytes, length and capacity as they were.
 */
#include "RS_BufferOutputStream.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace tezora {

RS_BufferOutputStream::RS_BufferOutputStream(size_t initialCapacity)
{
    // At least one byte is asked for, because malloc(0) may return null and would look like a
    // failure.
    m_capacity = initialCapacity > 0 ? initialCapacity : 1;
    m_data = static_cast<unsigned char*>(std::malloc(m_capacity));
    if (!m_data)
        throw std::bad_alloc();
}

RS_BufferOutputStream::~RS_BufferOutputStream()
{
    std::free(m_data);
}

void RS_BufferOutputStream::write(const unsigned char* bytes, size_t count)
{
    if (count == 0)
        return;
    size_t needed = m_length + count;
    if (needed < m_length)
        throw std::bad_alloc();
    if (needed > m_capacity) {
        // With 32 held and 100 needed, doubling gives 64, so 100 wins below; a doubling that wraps
        // falls back to the needed size.
        size_t grown = m_capacity * 2 > m_capacity ? m_capacity * 2 : needed;
        if (grown < needed)
            grown = needed;
        auto* data = static_cast<unsigned char*>(std::realloc(m_data, grown));
        if (!data)
            throw std::bad_alloc();
        m_data = data;
        m_capacity = grown;
    }
    std::memcpy(m_data + m_length, bytes, count);
    m_length = needed;
}

} // namespace tezora
