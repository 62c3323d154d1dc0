#include "Icon3D.h"

namespace Navora {

Icon3D::~Icon3D() = default;

} // namespace Navora
