#pragma once

#include "../VexaException.h"

namespace vexadata {

// What a list reader throws when it is asked for a value while it stands on
// no row (before the first ReadNext or after the last).
[[noreturn]] inline void ThrowNoRow()
{
    throw VexaException::Create(L"The reader stands on no row.");
}

} // namespace vexadata
