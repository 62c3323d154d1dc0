/*
 * Serves reads from a caller's memory block by moving one position through it.
 */
#include "sff_buff_is.h"

#include <algorithm>
#include <cstring>

sff_buff_is::sff_buff_is(const void* data, uint64_t size)
    : m_data(static_cast<const unsigned char*>(data))
    , m_size(data ? size : 0)
{
}

void sff_buff_is::rewind()
{
    m_position = 0;
}

uint64_t sff_buff_is::read(void* destination, uint64_t maxLength)
{
    // The position never exceeds the size, so this cannot wrap: at 8 of 10 bytes, a request for 5
    // gets 2.
    const uint64_t n = std::min(maxLength, m_size - m_position);
    if (n)
        std::memcpy(destination, m_data + m_position, static_cast<size_t>(n));
    m_position += n;
    return n;
}

const unsigned char* sff_buff_is::take_rest(uint64_t* size)
{
    const unsigned char* rest = m_data + m_position;
    *size = m_size - m_position;
    m_position = m_size;
    return rest;
}
