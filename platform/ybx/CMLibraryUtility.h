#pragma once

#include "pvybx_export.h"

namespace ybx {

class MaterialLibrary;

// Hands out the process-wide material library of model files.
class PVYBX_EXPORT CMLibraryUtility {
public:
    // Never null; made on first use, lives until the process ends.
    static MaterialLibrary* Library();
};

} // namespace ybx
