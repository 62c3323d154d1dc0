#pragma once

#include <cstdint>
#include <string>

#include "tezora_export.h"

namespace tezora {

// The one bound of every picture the program decodes from a file it did not
// write itself: a model's thumbnail and icons, the textures of its
// resources, styles, skies and raster tiles, and the textures of the files
// an import reads. A picture file is small for what it holds (a 1 MB PNG can
// hold 20000 x 20000 pixels, 1.6 GB decoded), so every reader takes the
// size from the header first and refuses a picture of more than Pixels
// pixels before it allocates anything; a use that needs fewer (a graphics
// device's texture side, an icon) scales down what it was given. A picture
// within the budget takes at most 256 MB as 32-bit pixels.
//
// Static operations only; any thread.
class TEZORA_EXPORT TzPictureBudget {
public:
    TzPictureBudget() = delete;

    // 8192 x 8192: the largest textures that models carry.
    static constexpr uint64_t Side = 8192;
    static constexpr uint64_t Pixels = Side * Side;
    // The most bytes a picture file within the budget needs (8 bytes a
    // pixel: 16-bit RGBA stored plainly).
    static constexpr uint64_t FileBytes = Pixels * 8;

    // Whether a picture of width x height pixels is within the budget.
    static bool Holds(uint64_t width, uint64_t height);
    // Why a picture of that size is refused, in words that follow a file's
    // name and a colon: "it has 20000 x 20000 pixels, more than the 67108864
    // (8192 x 8192) a picture may have".
    static std::string Refusal(uint64_t width, uint64_t height);
};

} // namespace tezora
