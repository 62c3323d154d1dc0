/*
 * Holds the out-of-line destructor of the stock mesh icon, which frees nothing itself.
 */
#include "ResourceIcon3D.h"

namespace Navora {

ResourceIcon3D::~ResourceIcon3D() = default;

} // namespace Navora
