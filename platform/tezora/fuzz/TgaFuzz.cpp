// libFuzzer entry for the TGA decoder: the header's size first, then the
// pixels into memory of exactly that size (pictures of more than 2^22
// pixels are only sized, to keep runs fast). Damaged or short bytes fail;
// a decode asked for another size fails; nothing is written outside the
// target.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSeeds.h"
#include "FuzzText.h"
#include "TzTgaDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    unsigned width = 0, height = 0;
    if (!tezora::TzTgaDecoder::ReadSize(data, size, width, height))
        return 0;
    fuzztext::Check(width > 0 && height > 0, "a picture has no side of 0");
    if (uint64_t(width) * height > (uint64_t(1) << 22))
        return 0;
    std::vector<unsigned char> target(size_t(width) * height * 4);
    tezora::TzTgaDecoder::DecodeInto(data, size, width, height, target.data());
    std::vector<unsigned char> wider(size_t(width + 1) * height * 4);
    fuzztext::Check(!tezora::TzTgaDecoder::DecodeInto(data, size, width + 1, height, wider.data()),
                    "a decode asked for another size fails");
    return 0;
}

namespace {

// An 18-byte TGA header.
std::string Header(int imageType, int mapLength, int mapDepth, int width, int height, int depth, int descriptor)
{
    const unsigned char h[18] = {0,
                                 static_cast<unsigned char>(mapLength ? 1 : 0),
                                 static_cast<unsigned char>(imageType),
                                 0,
                                 0,
                                 static_cast<unsigned char>(mapLength & 0xFF),
                                 static_cast<unsigned char>(mapLength >> 8),
                                 static_cast<unsigned char>(mapDepth),
                                 0,
                                 0,
                                 0,
                                 0,
                                 static_cast<unsigned char>(width & 0xFF),
                                 static_cast<unsigned char>(width >> 8),
                                 static_cast<unsigned char>(height & 0xFF),
                                 static_cast<unsigned char>(height >> 8),
                                 static_cast<unsigned char>(depth),
                                 static_cast<unsigned char>(descriptor)};
    return std::string(reinterpret_cast<const char*>(h), sizeof h);
}

} // namespace

// Seeds: one picture of each kind the decoder reads, 2 x 2 pixels.
extern "C" void PlenviaFuzzSeeds(fuzztext::SeedWriter& seeds)
{
    const std::string footer = std::string(8, '\0') + "TRUEVISION-XFILE." + std::string(1, '\0');
    // True colour, 24 bits, bottom-up.
    seeds.Add(Header(2, 0, 0, 2, 2, 24, 0) + std::string("\x10\x20\x30\x40\x50\x60\x70\x80\x90\xA0\xB0\xC0", 12));
    // True colour, 32 bits with alpha, top-down, with the TGA 2.0 footer.
    seeds.Add(Header(2, 0, 0, 2, 2, 32, 0x28) + std::string(16, '\x7F') + footer);
    // 16 bits.
    seeds.Add(Header(2, 0, 0, 2, 2, 16, 0) + std::string("\x1F\x80\xE0\x03\x00\x7C\xFF\xFF", 8));
    // Grey, and grey with alpha.
    seeds.Add(Header(3, 0, 0, 2, 2, 8, 0) + std::string("\x00\x40\x80\xFF", 4));
    seeds.Add(Header(3, 0, 0, 2, 2, 16, 8) + std::string("\x00\xFF\x40\xFF\x80\x00\xFF\x80", 8));
    // Colour-mapped: two entries of 24 bits, then indices.
    seeds.Add(Header(1, 2, 24, 2, 2, 8, 0) + std::string("\x00\x00\xFF\x00\xFF\x00", 6) +
              std::string("\x00\x01\x01\x00", 4));
    // Run-length coded: a run of four, and two raw packets of two.
    seeds.Add(Header(10, 0, 0, 2, 2, 24, 0) + std::string("\x83\x11\x22\x33", 4));
    seeds.Add(Header(10, 0, 0, 2, 2, 32, 8) + std::string("\x01\x01\x02\x03\x04\x05\x06\x07\x08", 9) +
              std::string("\x01\x11\x12\x13\x14\x15\x16\x17\x18", 9));
    seeds.Add(Header(11, 0, 0, 2, 2, 8, 0) + std::string("\x83\x55", 2));
    seeds.Add(Header(9, 2, 24, 2, 2, 8, 0) + std::string("\x00\x00\xFF\x00\xFF\x00", 6) + std::string("\x83\x01", 2));
}
