#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace LX {

// An append-only array in blocks of 2^16 elements: growing it never copies
// or moves what it holds (a vector of millions of surface points would copy
// itself again and again while a file streams in), and an element stays at
// its address once appended.
template <typename T>
class ChunkedArray {
public:
    static constexpr size_t BlockBits = 16;
    static constexpr size_t BlockSize = size_t(1) << BlockBits;

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }

    const T& operator[](size_t i) const { return m_blocks[i >> BlockBits][i & (BlockSize - 1)]; }
    T& operator[](size_t i) { return m_blocks[i >> BlockBits][i & (BlockSize - 1)]; }
    const T& front() const { return (*this)[0]; }

    void push_back(const T& value)
    {
        if ((m_size & (BlockSize - 1)) == 0)
            // Default-initialised: plain records are not zeroed first, so
            // each page is touched once, by the write.
            m_blocks.emplace_back(new T[BlockSize]);
        (*this)[m_size++] = value;
    }

private:
    std::vector<std::unique_ptr<T[]>> m_blocks;
    size_t m_size = 0;
};

} // namespace LX
