#pragma once

#include <cstdint>

#include "pvcore_export.h"

// A growable block of bytes for whole compressed bodies, whose memory is
// recycled through a small store of each thread: a thread that writes or
// reads tile after tile reuses blocks whose pages are already mapped
// instead of mapping and faulting in fresh ones for every tile (a fault
// per 4 KiB page costs as much as compressing it where paging is slow).
// Blocks that held up to sff_byte_buffer::keep_limit bytes are kept, a few
// per thread, whatever their capacity (a block's pages beyond what it held
// were not touched through it, and a fresh block's take no memory); the
// others are freed. A writer that fills data() directly says how far with
// set_size() or written(). Not shared between threads while in use.
class PVCORE_EXPORT sff_byte_buffer {
public:
    static constexpr uint64_t keep_limit = uint64_t(8) << 20;

    sff_byte_buffer() = default;
    // Hands the block to this thread's store, or frees it.
    ~sff_byte_buffer();

    sff_byte_buffer(const sff_byte_buffer&) = delete;
    sff_byte_buffer& operator=(const sff_byte_buffer&) = delete;

    unsigned char* data() { return m_data; }
    const unsigned char* data() const { return m_data; }
    uint64_t size() const { return m_size; }
    uint64_t capacity() const { return m_capacity; }

    // At least n bytes of capacity, keeping the first size() bytes. An
    // empty buffer takes the thread's largest spare block when it is large
    // enough. Throws std::bad_alloc.
    void reserve(uint64_t n);
    // Size n (n <= capacity()).
    void set_size(uint64_t n)
    {
        m_size = n;
        written(n);
    }
    // The first n bytes (n <= capacity()) were written through data(),
    // whatever the size says.
    void written(uint64_t n) { m_used = n > m_used ? n : m_used; }
    // Appends, growing the capacity to at least twice its old value.
    void append(const void* bytes, uint64_t n);
    // Frees the memory now (nothing goes to the store).
    void release();

private:
    unsigned char* m_data = nullptr;
    uint64_t m_size = 0;
    uint64_t m_capacity = 0;
    uint64_t m_used = 0; // the most bytes the block has held
};
