/*
 * Defines the observer's destructor out of line, giving its vtable one home.
 */
#include "GyrantObserver.h"

namespace Navora {

GyrantObserver::~GyrantObserver() = default;

} // namespace Navora
