#include "OperationObserver.h"
#include "ShotObserver.h"

namespace Navora {

// Out-of-line destructors anchor the interfaces' vtables in the library.
OperationObserver::~OperationObserver() = default;
ShotObserver::~ShotObserver() = default;

} // namespace Navora
