#pragma once

// Picture files that claim more than they hold, for the tests of the
// picture budget: a reader must refuse them from their header, before it
// allocates anything.

#include <cstdint>
#include <string>

namespace plenviatest {

inline uint32_t PngCrc(const std::string& bytes)
{
    uint32_t crc = 0xffffffffu;
    for (const char c : bytes) {
        crc ^= uint8_t(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline std::string BigEndian32(uint32_t v)
{
    std::string b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[size_t(i)] = char(v >> (24 - 8 * i));
    return b;
}

// The start of an 8-bit RGB PNG that says it has width x height pixels, up
// to the first bytes of its image data: all a reader looks at before it
// decodes.
inline std::string PngHeader(uint32_t width, uint32_t height)
{
    const std::string ihdr = "IHDR" + BigEndian32(width) + BigEndian32(height) + std::string("\x08\x02\x00\x00\x00", 5);
    const std::string idat = "IDAT" + std::string("\x78\x9c", 2);
    return std::string("\x89PNG\r\n\x1a\n", 8) + BigEndian32(13) + ihdr + BigEndian32(PngCrc(ihdr)) + BigEndian32(2) +
           idat + BigEndian32(PngCrc(idat));
}

} // namespace plenviatest
