#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

#include "IDataArray.h"
#include "MemLog.h"

namespace zyl {

// Growable array of T with 16-byte aligned storage, for mesh and image data.
// Elements are copied bytewise when the storage moves, so T must be
// trivially copyable. Growth doubles the capacity (or takes the requested
// size when larger); the storage never shrinks.
template <typename T>
class DynamicBuffer {
    static_assert(std::is_trivially_copyable<T>::value, "DynamicBuffer holds trivially copyable elements");

public:
    static constexpr size_t kAlignment = 16;

    explicit DynamicBuffer(uint64_t initialCapacity = 0) { reserve(initialCapacity); }

    DynamicBuffer(const DynamicBuffer& other) { append(other.data(), other.size()); }
    DynamicBuffer& operator=(const DynamicBuffer& other)
    {
        if (this != &other) {
            clear();
            append(other.data(), other.size());
        }
        return *this;
    }

    DynamicBuffer(DynamicBuffer&& other) noexcept
        : m_count(other.m_count)
        , m_capacity(other.m_capacity)
        , m_data(other.m_data)
    {
        other.m_count = other.m_capacity = 0;
        other.m_data = nullptr;
    }
    DynamicBuffer& operator=(DynamicBuffer&& other) noexcept
    {
        if (this != &other) {
            MemLog::Dealloc(m_data);
            std::free(m_data);
            m_count = other.m_count;
            m_capacity = other.m_capacity;
            m_data = other.m_data;
            other.m_count = other.m_capacity = 0;
            other.m_data = nullptr;
        }
        return *this;
    }

    virtual ~DynamicBuffer()
    {
        MemLog::Dealloc(m_data);
        std::free(m_data);
    }

    // Throws std::bad_alloc when the storage cannot be obtained; the buffer
    // keeps its old contents then.
    void reserve(uint64_t n)
    {
        if (m_capacity >= n)
            return;
        const uint64_t newCapacity = m_capacity * 2 > n ? m_capacity * 2 : n;
        if (newCapacity > SIZE_MAX / sizeof(T) - kAlignment)
            throw std::bad_alloc();
        size_t bytes = static_cast<size_t>(newCapacity) * sizeof(T);
        bytes = (bytes + kAlignment - 1) / kAlignment * kAlignment; // aligned_alloc wants a multiple
        void* fresh = std::aligned_alloc(kAlignment, bytes);
        if (!fresh)
            throw std::bad_alloc();
        if (m_count)
            std::memcpy(fresh, m_data, static_cast<size_t>(m_count) * sizeof(T));
        // The hook sees the old block while it still exists.
        MemLog::Realloc(fresh, m_data, bytes);
        std::free(m_data);
        m_data = static_cast<T*>(fresh);
        m_capacity = newCapacity;
    }

    void push_back(const T& value, uint64_t k = 1)
    {
        const T copy = value; // value may live inside this buffer
        reserve(m_count + k);
        for (uint64_t i = 0; i < k; ++i)
            m_data[m_count + i] = copy;
        m_count += k;
    }

    // Growing fills the new elements with fill; shrinking only lowers the
    // count and keeps the storage.
    void resize(uint64_t n, const T& fill = T())
    {
        if (n > m_count) {
            const T copy = fill;
            reserve(n);
            for (uint64_t i = m_count; i < n; ++i)
                m_data[i] = copy;
        }
        m_count = n;
    }

    void append(const IDataArray<T>& a) { append(a.data, a.count); }
    void append(const IDataArray<const T>& a) { append(a.data, a.count); }

    void clear() { m_count = 0; }

    uint64_t size() const { return m_count; }
    uint64_t capacity() const { return m_capacity; }
    bool empty() const { return m_count == 0; }
    T* data() { return m_data; }
    const T* data() const { return m_data; }
    T& operator[](uint64_t i) { return m_data[i]; }
    const T& operator[](uint64_t i) const { return m_data[i]; }
    T* begin() { return m_data; }
    T* end() { return m_data + m_count; }
    const T* begin() const { return m_data; }
    const T* end() const { return m_data + m_count; }

    // A view of the elements (no copy).
    IDataArray<T> view() { return IDataArray<T>(m_data, m_count); }

private:
    void append(const T* src, uint64_t n)
    {
        if (n == 0)
            return;
        // src may point into this buffer; keep it valid across the move.
        if (src >= m_data && src < m_data + m_capacity && m_count + n > m_capacity) {
            DynamicBuffer<T> copy;
            copy.append(src, n);
            append(copy.data(), n);
            return;
        }
        reserve(m_count + n);
        std::memcpy(m_data + m_count, src, static_cast<size_t>(n) * sizeof(T));
        m_count += n;
    }

    uint64_t m_count = 0;
    uint64_t m_capacity = 0;
    T* m_data = nullptr;
};

} // namespace zyl
