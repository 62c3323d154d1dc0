#pragma once

// Appends the little-endian items of VGF (32-bit integers, 64-bit doubles)
// to a growing byte vector; the writers of every layer put their bytes
// through it, as the readers read through VgfByteCursor.h.

#include <cstdint>
#include <cstring>
#include <vector>

namespace vgf {

class ByteWriter {
public:
    std::vector<uint8_t> bytes;

    void I32(int32_t v)
    {
        uint32_t const u = static_cast<uint32_t>(v);
        uint8_t const b[4] = {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
        bytes.insert(bytes.end(), b, b + 4);
    }

    void F64(double v)
    {
        uint64_t bits;
        std::memcpy(&bits, &v, 8);
        uint8_t b[8];
        for (int k = 0; k < 8; ++k)
            b[k] = uint8_t(bits >> (8 * k));
        bytes.insert(bytes.end(), b, b + 8);
    }

    void F64s(double const* values, size_t count)
    {
        for (size_t i = 0; i < count; ++i)
            F64(values[i]);
    }
};

} // namespace vgf
