#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace LX {

// An append-only array in blocks: growing it never copies or moves what it
// holds (a vector of millions of surface points would copy itself again and
// again while a file streams in), and an element stays at its address once
// appended.
//
// Blocks are made by need: the first holds 2^MinBits elements, each next
// one as many as all before it, up to 2^BlockBits elements a block, and
// blocks of that size from there on. A file of thousands of surfaces of a
// few points each so takes a few kilobytes a surface, not the megabytes of
// a full block (which malloc maps whole, touched or not).
template <typename T>
class ChunkedArray {
public:
    static constexpr size_t MinBits = 6;
    static constexpr size_t BlockBits = 16;
    static constexpr size_t BlockSize = size_t(1) << BlockBits;

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }

    const T& operator[](size_t i) const { return at(i); }
    T& operator[](size_t i) { return const_cast<T&>(at(i)); }
    const T& front() const { return (*this)[0]; }

    void push_back(const T& value)
    {
        if (m_size == m_capacity) {
            const size_t block = BlockSizeOf(m_blocks.size());
            // Default-initialised: plain records are not zeroed first, so
            // each page is touched once, by the write.
            m_blocks.emplace_back(new T[block]);
            m_capacity += block;
        }
        (*this)[m_size++] = value;
    }

private:
    // Blocks 0 to GrowingBlocks - 1 grow; every block after holds BlockSize.
    static constexpr size_t GrowingBlocks = BlockBits - MinBits + 1;

    // Block 0 holds [0, 2^MinBits), block b below GrowingBlocks holds
    // [2^(MinBits+b-1), 2^(MinBits+b)), each later block BlockSize more.
    static size_t BlockSizeOf(size_t block)
    {
        if (block == 0)
            return size_t(1) << MinBits;
        return block < GrowingBlocks ? size_t(1) << (MinBits + block - 1) : BlockSize;
    }

    const T& at(size_t i) const
    {
        if (i < (size_t(1) << MinBits))
            return m_blocks[0][i];
        if (i < BlockSize) {
            const size_t bit = size_t(63 - __builtin_clzll(static_cast<unsigned long long>(i)));
            return m_blocks[bit - MinBits + 1][i - (size_t(1) << bit)];
        }
        return m_blocks[GrowingBlocks + (i >> BlockBits) - 1][i & (BlockSize - 1)];
    }

    std::vector<std::unique_ptr<T[]>> m_blocks;
    size_t m_size = 0;
    size_t m_capacity = 0;
};

} // namespace LX
