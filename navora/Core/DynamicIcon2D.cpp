/*
 * The defaulted destructor does nothing with textureHandle, a plain integer.
 */
#include "DynamicIcon2D.h"

namespace Navora {

DynamicIcon2D::~DynamicIcon2D() = default;

} // namespace Navora
