/*
 * Translates changes of a 32-bit button mask into button codes, using a product's own table where
 * one exists and bit + 1 otherwise.
 */
#include "SpaceMouseDevice/SpaceMouseButtons.h"

#include <cstddef>

namespace zyl {

namespace {

// The codes by index (button bit + 1) of the two products that number their
// buttons differently from their codes.
constexpr int kCodesC625[] = {0, 13, 14, 15, 16, 17, 18, 3, 4, 5, 6, 23, 24, 25, 26, 2, 1, 30, 31, 29, 27};
// Entry 0 is never read, because the lookup index is bit + 1 and so starts at 1.
constexpr int kCodesC627[] = {0, 13, 14, 3, 4, 5, 6, 23, 24, 25, 26, 2, 1, 30, 31, 27};

struct ProductCodes {
    std::uint32_t productId;
    const int* codes;
    std::size_t length;
};

constexpr ProductCodes kProducts[] = {
    {0xC625, kCodesC625, sizeof kCodesC625 / sizeof kCodesC625[0]},
    {0xC627, kCodesC627, sizeof kCodesC627 / sizeof kCodesC627[0]},
};

} // namespace

int SpaceMouseButtons::Code(std::uint32_t productId, int bit)
{
    if (bit < 0 || bit > 31)
        return 0;
    const std::size_t index = static_cast<std::size_t>(bit) + 1;
    for (const ProductCodes& product : kProducts) {
        // For 0xC627, bit 11 gives index 12 and code 1, while bit 15 gives index 16, past the 16
        // entries, and so 0.
        if (product.productId == productId)
            return index < product.length ? product.codes[index] : 0;
    }
    return static_cast<int>(index);
}

void SpaceMouseButtons::Diff(std::uint32_t productId, std::uint32_t before, std::uint32_t after,
                             const std::function<void(int code, bool pressed)>& changed)
{
    // XOR keeps just the changed bits: 0101 to 0110 gives 0011, so bit 0 is reported released and
    // bit 1 pressed.
    const std::uint32_t differing = before ^ after;
    for (int bit = 0; bit < 32; ++bit) {
        const std::uint32_t flag = std::uint32_t(1) << bit;
        if (!(differing & flag))
            continue;
        const int code = Code(productId, bit);
        if (code != 0 && changed)
            changed(code, (after & flag) != 0);
    }
}

} // namespace zyl
