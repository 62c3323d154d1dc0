#pragma once

#include "pvxml_export.h"

namespace XML {

// Keeps the XML library initialised while at least one guard lives. Guards
// may be made and dropped on any thread; the first initialises the library,
// the last one terminates it. Every reader of this layer holds one, so code
// that only parses through it needs none of its own.
class PVXML_EXPORT InitializeAndTerminationGuard {
public:
    InitializeAndTerminationGuard();
    ~InitializeAndTerminationGuard();
    InitializeAndTerminationGuard(const InitializeAndTerminationGuard&) = delete;
    InitializeAndTerminationGuard& operator=(const InitializeAndTerminationGuard&) = delete;

    // Guards alive in the process (tests).
    static int activeCount();
};

} // namespace XML
