/*
 * Anchors the interface's virtual destructor in one translation unit.
 */
#include "ShotDialogOwner.h"

namespace Navora {

ShotDialogOwner::~ShotDialogOwner() = default;

} // namespace Navora
