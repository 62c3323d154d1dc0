/*
 * Gives shots a default Begin that captures no start state.
 */
#include "Shot.h"

namespace Navora {

Shot::~Shot() = default;

void Shot::Begin(CameraOperations*) {}

} // namespace Navora
