/*
 * Holds the out-of-line destructor of the textured 2D icon, which frees nothing itself.
 */
#include "ResourceIcon2D.h"

namespace Navora {

ResourceIcon2D::~ResourceIcon2D() = default;

} // namespace Navora
