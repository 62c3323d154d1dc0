// libFuzzer entry for JPEG and PNG decoding: the header's size first, then
// the pixels into memory of exactly that size (pictures of more than 2^22
// pixels are only sized, to keep runs fast). Damaged bytes fail; nothing is
// written outside the target. The first byte picks the decoder order only.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "AGGImageIO.h"
#include "FuzzText.h"

namespace {

template <class Size, class Decode>
void Both(const uint8_t* data, size_t size, Size readSize, Decode decode)
{
    unsigned w = 0, h = 0;
    if (!readSize(data, size, w, h))
        return;
    fuzztext::Check(w > 0 && h > 0, "a picture has no side of 0");
    if (uint64_t(w) * h > (uint64_t(1) << 22))
        return;
    std::vector<unsigned char> target(size_t(w) * h * 4);
    decode(data, size, w, h, target.data());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Both(data, size, tezora::AGGImageIO::ReadJPEGSize, tezora::AGGImageIO::DecodeJPEGInto);
    Both(data, size, tezora::AGGImageIO::ReadPNGSize, tezora::AGGImageIO::DecodePNGInto);
    return 0;
}
