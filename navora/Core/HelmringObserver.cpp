/*
 * Destroying an observer neither deletes its wheel nor unregisters the observer from it.
 */
#include "HelmringObserver.h"

namespace Navora {

HelmringObserver::~HelmringObserver() = default;

} // namespace Navora
