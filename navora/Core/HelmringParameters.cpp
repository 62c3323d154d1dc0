/*
 * Defines the settings' virtual destructor; the fields are plain values, so nothing needs
 * releasing.
 */
#include "HelmringParameters.h"

namespace Navora {

HelmringParameters::~HelmringParameters() = default;

} // namespace Navora
