#include "sff_byte_buffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace {

constexpr int kSpares = 3;

struct Spare {
    unsigned char* data;
    uint64_t capacity;
    uint64_t used; // the most bytes it has held
};

// Trivially destructible, so that the store stays usable while other
// thread-local objects are destroyed at thread exit; the reaper frees what
// it holds then.
thread_local Spare t_spares[kSpares];
thread_local int t_spareCount = 0;
thread_local bool t_exiting = false;

struct Reaper {
    ~Reaper()
    {
        for (int i = 0; i < t_spareCount; ++i)
            std::free(t_spares[i].data);
        t_spareCount = 0;
        t_exiting = true;
    }
};
thread_local Reaper t_reaper;

// Keeps the block in this thread's store (the largest blocks win) or frees it.
void giveBack(unsigned char* data, uint64_t capacity, uint64_t used)
{
    if (!data)
        return;
    if (t_exiting || used > sff_byte_buffer::keep_limit) {
        std::free(data);
        return;
    }
    (void)&t_reaper; // constructed with the thread's first spare
    Spare block{data, capacity, used};
    if (t_spareCount < kSpares) {
        t_spares[t_spareCount++] = block;
        return;
    }
    int smallest = 0;
    for (int i = 1; i < kSpares; ++i)
        if (t_spares[i].capacity < t_spares[smallest].capacity)
            smallest = i;
    if (t_spares[smallest].capacity < block.capacity)
        std::swap(t_spares[smallest], block);
    std::free(block.data);
}

// The largest spare when it holds at least n bytes.
bool takeSpare(uint64_t n, unsigned char** data, uint64_t* capacity, uint64_t* used)
{
    if (t_spareCount == 0)
        return false;
    int largest = 0;
    for (int i = 1; i < t_spareCount; ++i)
        if (t_spares[i].capacity > t_spares[largest].capacity)
            largest = i;
    if (t_spares[largest].capacity < n)
        return false;
    *data = t_spares[largest].data;
    *capacity = t_spares[largest].capacity;
    *used = t_spares[largest].used;
    t_spares[largest] = t_spares[--t_spareCount];
    return true;
}

} // namespace

sff_byte_buffer::~sff_byte_buffer()
{
    giveBack(m_data, m_capacity, m_used);
}

void sff_byte_buffer::reserve(uint64_t n)
{
    if (n <= m_capacity)
        return;
    if (m_size == 0) {
        // Nothing to keep: trade the block for a spare that is large enough.
        giveBack(m_data, m_capacity, m_used);
        m_data = nullptr;
        m_capacity = m_used = 0;
        if (takeSpare(n, &m_data, &m_capacity, &m_used))
            return;
    }
    if (n > SIZE_MAX)
        throw std::bad_alloc();
    unsigned char* fresh = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(n)));
    if (!fresh)
        throw std::bad_alloc();
    if (m_size)
        std::memcpy(fresh, m_data, static_cast<size_t>(m_size));
    giveBack(m_data, m_capacity, m_used);
    m_data = fresh;
    m_capacity = n;
    m_used = m_size;
}

void sff_byte_buffer::append(const void* bytes, uint64_t n)
{
    if (n == 0)
        return;
    if (n > m_capacity - m_size)
        reserve(std::max(m_size + n, 2 * m_capacity));
    std::memcpy(m_data + m_size, bytes, static_cast<size_t>(n));
    set_size(m_size + n);
}

void sff_byte_buffer::release()
{
    std::free(m_data);
    m_data = nullptr;
    m_size = m_capacity = m_used = 0;
}
