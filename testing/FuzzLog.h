#pragma once

// Fuzz targets run without the project's log: a reader logs every input it
// refuses, and a run gives millions of them. For targets that link pvcore.

#include "Log.h"

namespace fuzztext {

inline void SilenceLog()
{
    static const bool silenced = [] {
        zyl::Log::setSilent(true);
        return true;
    }();
    (void)silenced;
}

} // namespace fuzztext
