#include "GyrantParameters.h"

namespace Navora {

// Defaults live in the member initialisers; the constructor exists so the
// record has one home for its vtable.
GyrantParameters::GyrantParameters() = default;

GyrantParameters::~GyrantParameters() = default;

} // namespace Navora
