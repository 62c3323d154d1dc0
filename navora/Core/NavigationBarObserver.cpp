/*
 * Gives the observer interface its virtual destructor, defined out of line.
 */
#include "NavigationBarObserver.h"

namespace Navora {

NavigationBarObserver::~NavigationBarObserver() = default;

} // namespace Navora
