#include "RewindHistoryListener.h"

namespace Navora {

// Anchors the interface's vtable in the library.
RewindHistoryListener::~RewindHistoryListener() = default;

} // namespace Navora
