#pragma once

#include <functional>

namespace vlmr {
namespace js {

// Waits, handling the application's events (timers drive the camera and
// the storyboard), while busy() holds, for at most limitMs; ends early
// when the application quits. GUI thread only.
void WaitWhile(const std::function<bool()>& busy, int limitMs);

} // namespace js
} // namespace vlmr
