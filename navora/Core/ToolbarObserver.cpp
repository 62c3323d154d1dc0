/*
 * Holds the single out-of-line definition of the observer's virtual destructor.
 */
#include "ToolbarObserver.h"

namespace Navora {

ToolbarObserver::~ToolbarObserver() = default;

} // namespace Navora
