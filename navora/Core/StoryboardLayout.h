#pragma once

// Internal to pvnavoraui: where the storyboard strip draws its controls, for
// the drawing and for the hit tests of the pointer, in the strip's pixels.

namespace Navora {

// The bar's buttons, left to right: play, stop, loop, record, import, close.
inline constexpr int kBarButtonX[6] = {100, 121, 142, 167, 188, 215};
inline constexpr int kBarY = 243;

} // namespace Navora
