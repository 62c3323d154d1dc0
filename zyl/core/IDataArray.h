#pragma once

#include <cstdint>

namespace zyl {

// A plain view of contiguous elements; it owns nothing. The elements stay
// writable through a const view (transforms modify points in place).
template <typename T>
struct IDataArray {
    T* data = nullptr;
    uint64_t count = 0;

    IDataArray() = default;
    IDataArray(T* first, uint64_t n) : data(first), count(n) {}

    uint64_t size() const { return count; }
    bool empty() const { return count == 0; }
    T& operator[](uint64_t i) const { return data[i]; }
    T* begin() const { return data; }
    T* end() const { return data + count; }
};

} // namespace zyl
