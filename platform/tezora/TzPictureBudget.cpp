#include "TzPictureBudget.h"

namespace tezora {

bool TzPictureBudget::Holds(uint64_t width, uint64_t height)
{
    // Either side alone above the budget would overflow the product.
    return width <= Pixels && height <= Pixels && width * height <= Pixels;
}

std::string TzPictureBudget::Refusal(uint64_t width, uint64_t height)
{
    return "it has " + std::to_string(width) + " x " + std::to_string(height) + " pixels, more than the " +
           std::to_string(Pixels) + " (" + std::to_string(Side) + " x " + std::to_string(Side) + ") a picture may have";
}

} // namespace tezora
